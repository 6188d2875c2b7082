// The game's font as the build makes it: four monospaced files of the family "Halvane Mono",
// registered from the bundle's fonts folder. Only "HalvaneMono*.ttf" files directly in the folder
// are taken, and a file that will not load costs one log line.

#include "platform/GameFont.h"

#include "settings/Theme.h"

#include "story/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <future>

using namespace halvane;

namespace {

QStringList warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("Halvane:"))) warnings << text;
}

const QString builtFonts = QStringLiteral(HALVANE_FONT_DIR);

}  // namespace

class GameFontTest : public QObject {
    Q_OBJECT

private slots:
    void theBuiltFilesAreHalvaneMono()
    {
        const QStringList files = QDir(builtFonts).entryList({"*.ttf"}, QDir::Files, QDir::Name);
        QCOMPARE(files, QStringList({"HalvaneMono-Bold.ttf", "HalvaneMono-Italic.ttf",
                                     "HalvaneMono-Medium.ttf", "HalvaneMono-Regular.ttf"}));
        for (const QString& file : files) {
            const QRawFont raw(QDir(builtFonts).filePath(file), 12);
            QVERIFY2(raw.isValid(), qPrintable(file));
            QCOMPARE(raw.familyName(), QString(GameFont::family));
            // Monospaced: a narrow and a wide letter take the same advance.
            const auto glyphs = raw.glyphIndexesForString("iW");
            const auto advances = raw.advancesForGlyphIndexes(glyphs);
            QCOMPARE(advances.size(), 2);
            QCOMPARE(advances[0].x(), advances[1].x());
        }
        QVERIFY(QFile::exists(QDir(builtFonts).filePath("OFL.txt")));
    }

    void registeringFromTheBundleMakesTheFamilyResolve()
    {
        QVERIFY(!QFontDatabase::families().contains(GameFont::family));
        warnings.clear();
        const auto previous = qInstallMessageHandler(collect);
        setBundleDirectory(QFileInfo(builtFonts).dir().absolutePath().toStdString());
        // From a thread of its own, as the program registers them.
        std::async(std::launch::async, [] { GameFont::registerFonts(); }).get();
        setBundleDirectory({});
        qInstallMessageHandler(previous);

        QVERIFY(warnings.isEmpty());
        QVERIFY(QFontDatabase::families().contains(GameFont::family));
        QVERIFY(QFontDatabase::isFixedPitch(GameFont::family));
        const QStringList styles = QFontDatabase::styles(GameFont::family);
        for (const char* style : {"Regular", "Italic", "Medium", "Bold"})
            QVERIFY2(styles.contains(style), style);

        // Every weight the screens ask for comes from the family itself.
        for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::Bold}) {
            QFont font(GameFont::family);
            font.setWeight(weight);
            QCOMPARE(QFontInfo(font).family(), QString(GameFont::family));
            QCOMPARE(QFontInfo(font).weight(), int(weight));
        }
    }

    // Text is drawn as written: no two characters are joined into one picture, in any style of
    // the game's own face, nor in a system face that has such ligatures.
    void charactersAreNeverJoined()
    {
        QVERIFY(QFontDatabase::families().contains(GameFont::family));
        const QString sample = QStringLiteral("-< -> <- -- => != bkp-<hour> www ::");
        const Theme look;
        std::vector<QFont> fonts;
        for (const QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::Bold}) fonts.push_back(look.monoFont(14, weight));
        fonts.push_back(look.monoFont(14, QFont::Normal, true));
        // The system's face, with the settings' system font: here one known to join "->".
        QFont joining = look.monoFont(14);
        joining.setFamilies({QStringLiteral("JetBrains Mono")});
        QCOMPARE(QFontInfo(joining).family(), QStringLiteral("JetBrains Mono"));
        fonts.push_back(joining);
        for (const QFont& font : fonts) {
            QTextLayout layout(sample, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QCOMPARE(runs.size(), 1);
            // One glyph for each character, and each the character's own.
            QVERIFY2(runs[0].glyphIndexes() == runs[0].rawFont().glyphIndexesForString(sample),
                     qPrintable(QFontInfo(font).family() + " " + QFontInfo(font).styleName()));
        }
    }

    void onlyHalvaneMonoTtfFilesInTheFolderAreTaken()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString regular = QDir(builtFonts).filePath("HalvaneMono-Regular.ttf");
        const auto copy = [&](const QString& name) { QVERIFY(QFile::copy(regular, folder.filePath(name))); };
        copy("HalvaneMono-Regular.ttf");
        copy("Other.ttf");                     // another name
        copy("halvanemono-lower.ttf");         // the prefix in other letters
        copy("HalvaneMono-Regular.otf");       // another extension
        copy("HalvaneMono-Regular.ttf.bak");
        QVERIFY(QDir(folder.path()).mkdir("nested"));
        copy("nested/HalvaneMono-Deep.ttf");   // below the folder
        QFile broken(folder.filePath("HalvaneMono-Broken.ttf"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a font at all");
        broken.close();

        warnings.clear();
        const auto previous = qInstallMessageHandler(collect);
        const QStringList loaded = GameFont::registerFonts(folder.path());
        qInstallMessageHandler(previous);

        QCOMPARE(loaded, QStringList({"HalvaneMono-Regular.ttf"}));
        QCOMPARE(warnings, QStringList({"Halvane: fonte não registrada: HalvaneMono-Broken.ttf"}));
    }

    void noFontsAtAllIsNotAnError()
    {
        warnings.clear();
        const auto previous = qInstallMessageHandler(collect);
        const QStringList loaded = GameFont::registerFonts(QDir::temp().filePath("halvane-no-such-folder"));
        qInstallMessageHandler(previous);
        QVERIFY(loaded.isEmpty());
        QVERIFY(warnings.isEmpty());
    }
};

QTEST_MAIN(GameFontTest)
#include "GameFontTest.moc"
