#!/usr/bin/env python3
"""The game's real X window, driven by keys as a player drives it.

Runs the game on its own X server (Xvfb), with the reader walk's harness (tests/a11y), and:
- plays rounds of a panel opened, closed by Escape and, 20 to 100 ms later while it fades out, a
  change (the text size, the window's size, the panel again or another, the look, the contrast);
  after every round the program must still be running;
- plays chapter 1 to its end at the instant text speed, takes a picture of the transcript 2 s
  after each of its last two commands (the gateway taken, with its glitch, and the answer that
  ends the chapter), then has the whole window drawn again (resized away and back) and takes the
  same area again: the two must match, or the first frame had kept a picture the game no longer
  shows (a torn or frozen frame).

Usage: real_window.py PATH_TO_GAME [FOLDER_FOR_PICTURES]
Exits 0 when every check holds, 1 when one fails, 77 (skipped) when the tools are missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tests", "a11y"))
import reader_walk as harness  # noqa: E402

# A pixel differs when one of its channels moves by more than this.
CHANNEL_TOLERANCE = 48
# The share of the transcript's pixels that may differ between the two pictures: a little room for
# the glass and the backdrop behind it; a kept torn frame differs in whole bands of text.
DIFFERING_SHARE = 0.01

PANELS = [("skills", ["ctrl+j"]), ("achievements", ["ctrl+k"]), ("settings", ["ctrl+comma"]),
          ("new-game question", ["ctrl+n"])]
# What reaches the window while a panel fades out: keys, "resize", or a command typed into the
# terminal (with the one that undoes it once the round is over).
CHANGES = [
    ("the text larger", ["ctrl+equal"], None),
    ("the text smaller", ["ctrl+minus"], None),
    ("the window resized", "resize", None),
    ("the panel opened again, then the text larger", ["<panel>", "ctrl+equal"], None),
    ("another panel, then the text smaller", ["ctrl+k", "ctrl+j", "ctrl+minus"], None),
    ("the light look", "set theme light", "set theme dark"),
    ("high contrast", "set contrast on", "set contrast off"),
]
DELAYS = [0.02, 0.06, 0.1]


def xdotool(session, *args):
    return subprocess.run(["xdotool", *args], env=session.env, capture_output=True, text=True, timeout=10)


def press(session, keys, delay=0.0):
    for name in keys:
        subprocess.run(["xdotool", "key", name], env=session.env, check=True, timeout=5)
        time.sleep(delay)


def geometry(session, window):
    values = dict(line.split("=", 1) for line in xdotool(session, "getwindowgeometry", "--shell", window)
                  .stdout.split() if "=" in line)
    return int(values["WIDTH"]), int(values["HEIGHT"])


def resize(session, window, width, height):
    xdotool(session, "windowsize", "--sync", window, str(width), str(height))


def alive(session):
    return session.game_process.poll() is None


def command(session, line):
    subprocess.run(["xdotool", "type", "--delay", "1", line], env=session.env, check=True, timeout=5)
    press(session, ["Return"])


def panel_rounds(game, session):
    """Every panel against every change, the change 20 to 100 ms after Escape while the panel fades
    out."""
    width, height = geometry(session, game.window)
    number = 0
    for panel, opening in PANELS:
        for change, keys, undo in CHANGES:
            delay = DELAYS[number % len(DELAYS)]
            number += 1
            press(session, opening)
            time.sleep(delay)
            press(session, ["Escape"])
            time.sleep(delay)
            if keys == "resize":
                resize(session, game.window, width - 180, height - 60)
                time.sleep(delay)
                resize(session, game.window, width, height)
            elif isinstance(keys, str):
                command(session, keys)
            else:
                press(session, [k for key in keys for k in (opening if key == "<panel>" else [key])], delay)
            time.sleep(0.4)
            press(session, ["Escape", "Escape"], 0.3)
            harness.check(alive(session), f"round {number}: the {panel} panel going out, {change} "
                                          f"{int(delay * 1000)} ms after Escape: the game is still running")
            if undo:
                command(session, undo)
                time.sleep(0.3)
    # Back to the text size the rounds started from.
    press(session, ["ctrl+0"])
    resize(session, game.window, width, height)
    time.sleep(0.5)


def transcript_area(game):
    """The part of the screen the transcript shows, in the screen's pixels."""
    import pyatspi
    listing = harness.find(game.app, lambda n: n.getRoleName() == "list" and "showing" in harness.states(n))
    if listing is None:
        raise harness.Failure("no transcript on screen")
    area = listing.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The transcript may be taller than the scroll view around it: keep what the view shows.
    view = listing.parent.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) if listing.parent else area
    left, top = max(area.x, view.x), max(area.y, view.y)
    right = min(area.x + area.width, view.x + view.width)
    bottom = min(area.y + area.height, view.y + view.height)
    if right - left < 50 or bottom - top < 50:
        raise harness.Failure(f"the transcript shows too little to compare: {left},{top} to {right},{bottom}")
    return left, top, right - left, bottom - top


def picture(area):
    from gi.repository import Gdk
    root = Gdk.get_default_root_window()
    shot = Gdk.pixbuf_get_from_window(root, *area)
    if shot is None:
        raise harness.Failure(f"no picture of {area}")
    return shot


def differing_share(first, second):
    a, b = first.get_pixels(), second.get_pixels()
    stride, channels = first.get_rowstride(), first.get_n_channels()
    width, height = first.get_width(), first.get_height()
    differing = 0
    for y in range(height):
        row = y * stride
        for x in range(row, row + width * channels, channels):
            if (abs(a[x] - b[x]) > CHANNEL_TOLERANCE or abs(a[x + 1] - b[x + 1]) > CHANNEL_TOLERANCE
                    or abs(a[x + 2] - b[x + 2]) > CHANNEL_TOLERANCE):
                differing += 1
    return differing / float(width * height)


def drawn_as_it_is(game, session, pictures, name, what):
    """The transcript on screen against the same area once the whole window is drawn afresh."""
    area = transcript_area(game)
    before = picture(area)
    width, height = geometry(session, game.window)
    resize(session, game.window, width + 120, height)
    time.sleep(0.5)
    resize(session, game.window, width, height)
    time.sleep(1.0)
    after = picture(area)
    before.savev(os.path.join(pictures, f"{name}.png"), "png", [], [])
    after.savev(os.path.join(pictures, f"{name}-redrawn.png"), "png", [], [])
    share = differing_share(before, after)
    harness.check(share <= DIFFERING_SHARE, f"{what} shows what the window draws afresh: {share:.2%} of the "
                                            f"transcript's pixels differ (pictures {name}*.png in {pictures})")


def chapter_end(game, session, pictures):
    """Chapter 1 at the instant text speed; its last two commands, each against the same area drawn
    again 2 s later: the gateway taken, whose glitch ends after its lines, and the answer that ends
    the chapter."""
    with open(os.path.join(SOURCE, "tests", "walkthroughs", "chapter1.txt")) as script:
        commands = [line.strip() for line in script if line.strip()]
    game.play(commands[3:-2])
    for number, line in enumerate(commands[-2:]):
        game.wait_ready()
        sent = time.monotonic()
        command(session, line)
        # 2 s on, or once the lines are all out on a machine slow enough to take longer.
        time.sleep(0.3)
        game.wait_ready()
        time.sleep(max(0.0, 2.0 - (time.monotonic() - sent)))
        drawn_as_it_is(game, session, pictures, f"chapter1-end-{number + 1}",
                       f"chapter 1's end, 2 s after '{line}',")


def run(session, pictures):
    import pyatspi
    game = harness.Game(session, pyatspi)
    harness.LAST_GAME.append(game)
    game.attach()
    # The first-run form, then the title's first item: chapter 1's prologue.
    harness.wait_for("the first-run form", game.dialog)
    game.keys("End", "Return")
    harness.wait_for("the title screen", lambda: game.dialog() is None)
    time.sleep(1.0)
    game.keys("Return")
    harness.wait_for("the command field", lambda: harness.find(game.app, lambda n: "editable" in harness.states(n)),
                     timeout=30)
    game.wait_ready()
    game.play(["set speed instant", "1", "2", "1"])
    panel_rounds(game, session)
    game.wait_ready()
    chapter_end(game, session, pictures)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    game = os.path.abspath(sys.argv[1])
    if not os.access(game, os.X_OK):
        harness.skip(f"{game} is not built")
    for tool in ("Xvfb", "dbus-daemon", "dbus-send", "xdotool"):
        if shutil.which(tool) is None:
            harness.skip(f"{tool} is missing (scripts/setup.sh installs it)")
    try:
        import gi
        gi.require_version("Gdk", "3.0")
        import pyatspi  # noqa: F401
    except (ImportError, ValueError) as error:
        harness.skip(f"{error} (scripts/setup.sh installs python3-pyatspi and gir1.2-gtk-3.0)")
    pictures = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="halvane-window-")
    os.makedirs(pictures, exist_ok=True)

    return harness.play_session(game, lambda session: run(session, pictures),
                                "the window comes through every panel round and draws chapter 1's end as it is",
                                "the run took too long")


if __name__ == "__main__":
    sys.exit(main())
