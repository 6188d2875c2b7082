#!/usr/bin/env python3
"""Builds the game's monospaced font, "Halvane Mono", from Debian's JetBrains Mono.

The glyphs are JetBrains Mono's, unchanged. The names change, so the program can ask for its own
family whatever else is installed, and the programming ligatures go: the game's text is drawn as
written, so "bkp-<hour>" never turns into an arrow. The copyright and licence records stay in
every file, and content/fonts/OFL.txt travels beside them. The output is the same bytes on every
run.

usage: make-fonts.py SOURCE_DIR OUTPUT_DIR STYLE...   (styles such as Regular, Italic, Medium, Bold)
"""

import os
import sys

FAMILY = "Halvane Mono"
FILE_PREFIX = "HalvaneMono"
SOURCE_PREFIX = "JetBrainsMono"

# name table records: 1 family, 2 subfamily, 3 unique id, 4 full name, 6 PostScript name,
# 16 typographic family, 17 typographic subfamily.
FAMILY_ID, SUBFAMILY_ID, UNIQUE_ID, FULL_ID, POSTSCRIPT_ID = 1, 2, 3, 4, 6
TYPO_FAMILY_ID, TYPO_SUBFAMILY_ID = 16, 17

# The substitutions that join characters into one picture (JetBrains Mono draws its programming
# ligatures through contextual alternates): a shaper never applies a feature no script lists.
JOINING_FEATURES = ("calt", "liga", "dlig", "clig")


def fail(message):
    sys.stderr.write("make-fonts: " + message + "\n")
    sys.exit(1)


try:
    from fontTools.ttLib import TTFont
except ImportError:
    fail("fontTools is missing; install the Debian package python3-fonttools "
         "(scripts/setup.sh does) and build again")


def rename(font, style):
    """Gives one file of the given style the game's names."""
    name = font["name"]
    old = name.getDebugName(UNIQUE_ID) or ""
    version = old.split(";")[0] if ";" in old else "1.0"
    postscript = FILE_PREFIX + "-" + style

    # The four styles of a classic family keep the family record; other weights carry their
    # weight in the legacy family and name the shared family in the typographic records.
    ribbi = style in ("Regular", "Italic", "Bold", "Bold Italic")
    legacy_family = FAMILY if ribbi else FAMILY + " " + style
    legacy_style = style if ribbi else "Regular"

    # Every platform's copy of a record is replaced, so no old name survives anywhere.
    for record in list(name.names):
        if record.nameID in (FAMILY_ID, SUBFAMILY_ID, UNIQUE_ID, FULL_ID, POSTSCRIPT_ID,
                             TYPO_FAMILY_ID, TYPO_SUBFAMILY_ID):
            name.removeNames(nameID=record.nameID)
    name.setName(legacy_family, FAMILY_ID, 3, 1, 0x409)
    name.setName(legacy_style, SUBFAMILY_ID, 3, 1, 0x409)
    name.setName(version + ";HALVANE;" + postscript, UNIQUE_ID, 3, 1, 0x409)
    name.setName(FAMILY + " " + style, FULL_ID, 3, 1, 0x409)
    name.setName(postscript, POSTSCRIPT_ID, 3, 1, 0x409)
    if not ribbi:
        name.setName(FAMILY, TYPO_FAMILY_ID, 3, 1, 0x409)
        name.setName(style, TYPO_SUBFAMILY_ID, 3, 1, 0x409)

    # A signature of the original bytes no longer holds after renaming.
    if "DSIG" in font:
        del font["DSIG"]


def drop_joining_features(font):
    """Takes the joining features out of the substitution table; every other feature stays."""
    if "GSUB" not in font:
        return
    table = font["GSUB"].table
    if getattr(table, "FeatureVariations", None):
        fail("variable substitutions are not handled")
    records = table.FeatureList.FeatureRecord
    kept = [i for i, record in enumerate(records) if record.FeatureTag not in JOINING_FEATURES]
    new_index = {old: new for new, old in enumerate(kept)}
    table.FeatureList.FeatureRecord = [records[i] for i in kept]
    table.FeatureList.FeatureCount = len(kept)
    for script in table.ScriptList.ScriptRecord:
        systems = [script.Script.DefaultLangSys] + [r.LangSys for r in script.Script.LangSysRecord]
        for system in systems:
            if system is None:
                continue
            system.FeatureIndex = [new_index[i] for i in system.FeatureIndex if i in new_index]
            system.FeatureCount = len(system.FeatureIndex)
            if system.ReqFeatureIndex != 0xFFFF:
                system.ReqFeatureIndex = new_index.get(system.ReqFeatureIndex, 0xFFFF)


def main(argv):
    if len(argv) < 4:
        fail("usage: make-fonts.py SOURCE_DIR OUTPUT_DIR STYLE...")
    source_dir, output_dir, styles = argv[1], argv[2], argv[3:]
    os.makedirs(output_dir, exist_ok=True)
    for style in styles:
        source = os.path.join(source_dir, SOURCE_PREFIX + "-" + style + ".ttf")
        if not os.path.isfile(source):
            fail("missing " + source + "; install the Debian package fonts-jetbrains-mono "
                 "(scripts/setup.sh does) and build again")
        # The modification date stays the original's so the output is reproducible.
        font = TTFont(source, recalcTimestamp=False)
        if not font["post"].isFixedPitch:
            fail(source + " is not a monospaced font")
        rename(font, style)
        drop_joining_features(font)
        target = os.path.join(output_dir, FILE_PREFIX + "-" + style + ".ttf")
        temporary = target + ".part"
        font.save(temporary, reorderTables=True)
        os.replace(temporary, target)


if __name__ == "__main__":
    main(sys.argv)
