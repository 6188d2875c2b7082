// The program's version and build number: the build stamps the project's version and the commit
// count into the program (0 outside a git checkout), and the about box shows them as the data tab
// does, "1.4 (52)".

#include "support/ViewModelRig.h"

#include "platform/AppWindow.h"
#include "platform/GameCommands.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"

#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

// Runs a program to its end and returns what it wrote to standard output. It blocks for up to 60
// seconds. The exit code and the error text are handed back only through the pointers that are
// given.
QString output(const QString& program, const QStringList& arguments, int* code = nullptr, QString* errors = nullptr,
               bool screenless = false, const QProcessEnvironment& extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (screenless) {
        // No window system at all: neither a display nor a stand-in platform.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    }
    // This must follow the removals above, so that a caller can start from no window system and
    // then name one of its own, as the ":1999" row below does with DISPLAY.
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(60000);
    // A crash or an abort becomes -1, which no test here accepts as an exit status: the checks ask
    // for 0, for 2 or for more than 0.
    if (code) *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Trimming drops the closing newline, so a one-line message contains no '\n' and can be
    // checked for exactly that.
    if (errors) *errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

class AppInfoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The about box test builds a real window, so the fonts and the shared key router are set
        // up once, before any test runs.
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void programCarriesTheVersionAndTheCommitCount()
    {
        int code = -1;
        const QString line = output(HALVANE_PROGRAM, {"--version"}, &code);
        QCOMPARE(code, 0);
        // For "Halvane 1.4 (52)" the groups are "1.4" and "52". The anchors refuse any further
        // text before or after the line.
        const auto match = QRegularExpression("^Halvane (\\S+) \\((\\d+)\\)$").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(1), QString(HALVANE_VERSION));

        // Inside git the number is the commit count at build time: never more than now, and
        // never 0; outside git it is 0.
        int git = -1;
        const QString count = output("git", {"-C", HALVANE_SOURCE_DIR, "rev-list", "--count", "HEAD"}, &git);
        const qlonglong build = match.captured(2).toLongLong();
        if (git == 0) {
            // A range and not an equality, because commits can be added without building again: a
            // program stamped 52 still passes when the checkout has reached 55.
            QVERIFY2(build >= 1 && build <= count.toLongLong(), qPrintable(line + " / " + count));
        } else {
            QCOMPARE(build, 0);
        }
    }

    void commandLineAnswersWithoutAScreen_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("start");
        QTest::newRow("--help") << "--help" << "Usage: halvane";
        QTest::newRow("-h") << "-h" << "Usage: halvane";
        // The two literals are joined by the compiler, so HALVANE_VERSION has to be a string
        // literal. The build number is left out here, as the test above checks it.
        QTest::newRow("--version") << "--version" << "Halvane " HALVANE_VERSION;
    }

    void commandLineAnswersWithoutAScreen()
    {
        QFETCH(QString, option);
        QFETCH(QString, start);
        int code = -1;
        QString errors;
        const QString text = output(HALVANE_PROGRAM, {option}, &code, &errors, true);
        QCOMPARE(code, 0);
        QVERIFY2(text.startsWith(start), qPrintable(text + " / " + errors));
        // The answer belongs on standard output alone. A warning about the absent display would
        // show up here and fail the row.
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        if (option != "--version") {
            QVERIFY(text.contains("--version"));
            QVERIFY(text.contains("--help"));
        }
    }

    // An option the program does not know is answered with the usage and status 2, whether or
    // not a window system is there.
    void unknownOptionsAnswerWithTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("screenless");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("--bogus") << QStringList{"--bogus"} << false << "--bogus";
        QTest::newRow("--bogus without a screen") << QStringList{"--bogus"} << true << "--bogus";
        QTest::newRow("-x") << QStringList{"-x"} << true << "-x";
        QTest::newRow("a word") << QStringList{"play"} << false << "play";
        // This row and the next show that order doesn't matter: an unknown option wins over a
        // known one before or after it.
        QTest::newRow("before --help") << QStringList{"--bogus", "--help"} << true << "--bogus";
        QTest::newRow("after --version") << QStringList{"--version", "--bogus"} << true << "--bogus";
        // An argument that shows nothing is named in quotes.
        QTest::newRow("an empty argument") << QStringList{""} << true << "\"\"";
        QTest::newRow("blanks") << QStringList{" "} << true << "\" \"";
        QTest::newRow("an empty one after --help") << QStringList{"--help", ""} << true << "\"\"";
    }

    void unknownOptionsAnswerWithTheUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, screenless);
        QFETCH(QString, unknown);
        int code = -1;
        QString errors;
        const QString text = output(HALVANE_PROGRAM, arguments, &code, &errors, screenless);
        QCOMPARE(code, 2);
        // Nothing may reach standard output, so with "--version --bogus" the version must not be
        // printed before the unknown option is noticed.
        QVERIFY2(text.isEmpty(), qPrintable(text));
        QVERIFY2(errors.startsWith("halvane: unknown option " + unknown + "\n"), qPrintable(errors));
        QVERIFY2(errors.contains("Usage: halvane") && errors.contains("--version"), qPrintable(errors));
    }

    // Started without a window system to reach, the game says so in one line and leaves with a
    // failure of its own, not Qt's abort.
    void startingWithoutADisplaySaysSoInOneLine_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        // What the line names of what could not be reached.
        QTest::addColumn<QString>("named");
        QTest::newRow("nothing set") << QString() << QString() << "DISPLAY";
        QTest::newRow("a display nobody answers") << QString(":1999") << QString() << ":1999";
        QTest::newRow("a platform that is not there") << QString() << QString("wayland") << "wayland";
        QTest::newRow("X asked for with no display named") << QString() << QString("xcb") << "DISPLAY";
    }

    void startingWithoutADisplaySaysSoInOneLine()
    {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QString, named);
        // The settings and data folders of this run lie in a temporary directory, which keeps the
        // player's own out of the test. It is deleted when the test returns, after the program has
        // ended.
        QTemporaryDir home;
        QProcessEnvironment extra;
        extra.insert("XDG_CONFIG_HOME", home.filePath("config"));
        extra.insert("XDG_DATA_HOME", home.filePath("data"));
        // An empty column leaves the variable unset, which is not the same as setting it to an
        // empty value.
        if (!display.isEmpty()) extra.insert("DISPLAY", display);
        if (!platform.isEmpty()) extra.insert("QT_QPA_PLATFORM", platform);
        int code = -1;
        QString errors;
        output(HALVANE_PROGRAM, {}, &code, &errors, true, extra);
        // This excludes two outcomes at once: 0, a start that claims success, and -1, the mark for
        // an abort.
        QVERIFY2(code > 0, qPrintable(QString::number(code) + " / " + errors));
        QVERIFY2(errors.startsWith("no display: ") && !errors.contains('\n'), qPrintable(errors));
        QVERIFY2(errors.contains(named), qPrintable(errors));
    }

    // Gives the running test program a known version and build, so that the expected text doesn't
    // depend on the checkout. The version goes in as Qt's application version, the build as a
    // dynamic property of the application object.
    void aboutBoxShowsVersionAndBuild()
    {
        const QString version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion("1.4");
        qApp->setProperty("applicationBuild", QString("52"));

        ViewModelRig rig(HALVANE_CONTENT_DIR);
        AppWindow window(*rig.settings, rig.model());
        window.show();
        window.commands().showAbout();
        QMessageBox* about = window.commands().aboutBox();
        QVERIFY(about);
        QVERIFY2(about->text().contains("1.4 (52)"), qPrintable(about->text()));
        about->close();

        QCoreApplication::setApplicationVersion(version);
        // An invalid QVariant removes a dynamic property, so the application is left without a
        // build number, not with an empty one.
        qApp->setProperty("applicationBuild", QVariant());
    }
};

QTEST_MAIN(AppInfoTest)
#include "AppInfoTest.moc"
