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
#include <QtTest>

using namespace halvane;
using namespace halvane::testing;

namespace {

QString output(const QString& program, const QStringList& arguments, int* code = nullptr, QString* errors = nullptr,
               bool screenless = false)
{
    QProcess process;
    if (screenless) {
        // No window system at all: neither a display nor a stand-in platform.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (code) *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (errors) *errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

class AppInfoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void programCarriesTheVersionAndTheCommitCount()
    {
        int code = -1;
        const QString line = output(HALVANE_PROGRAM, {"--version"}, &code);
        QCOMPARE(code, 0);
        const auto match = QRegularExpression("^Halvane (\\S+) \\((\\d+)\\)$").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(1), QString(HALVANE_VERSION));

        // Inside git the number is the commit count at build time: never more than now, and
        // never 0; outside git it is 0.
        int git = -1;
        const QString count = output("git", {"-C", HALVANE_SOURCE_DIR, "rev-list", "--count", "HEAD"}, &git);
        const qlonglong build = match.captured(2).toLongLong();
        if (git == 0) {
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
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        if (option != "--version") {
            QVERIFY(text.contains("--version"));
            QVERIFY(text.contains("--help"));
        }
    }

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
        qApp->setProperty("applicationBuild", QVariant());
    }
};

QTEST_MAIN(AppInfoTest)
#include "AppInfoTest.moc"
