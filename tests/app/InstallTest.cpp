// The game installed like a desktop application, into a staging folder (DESTDIR) under the prefix
// /usr: the program, its content and fonts, the launcher entry, the icon at every size and the
// metainfo are there, the desktop's own validators accept them, and the installed program starts
// from the staged prefix and finds its content there.

#include "support/RunningCopy.h"

#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace halvane::testing;

namespace {

constexpr const char* raisedLine = "Halvane: outra cópia foi aberta; esta janela vem para a frente";

// Runs a program to its end; its exit code and everything it printed.
std::pair<int, QString> run(const QString& program, const QStringList& arguments,
                            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return {-1, "did not finish: " + program};
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAll())};
}

}  // namespace

class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir stage_;
    QString prefix_;
    QString id_ = HALVANE_APP_ID;

    QString at(const QString& relative) const { return prefix_ + "/" + relative; }

private slots:
    void initTestCase()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", stage_.path());
        const auto [code, output] = run(HALVANE_CMAKE, {"--install", HALVANE_BUILD_DIR, "--prefix", "/usr"}, env);
        QVERIFY2(code == 0, qPrintable(output));
        prefix_ = stage_.filePath("usr");
    }

    void everythingLandsUnderThePrefix()
    {
        QVERIFY(QFileInfo(at("bin/halvane")).isExecutable());
        for (const QString& file : QStringList{
             "share/halvane/content/chapter1.en.json", "share/halvane/content/chapter5.pt-BR.json",
              "share/halvane/content/strings.en.json", "share/halvane/content/strings.pt-BR.json",
              "share/halvane/content/fonts/HalvaneMono-Regular.ttf", "share/halvane/content/fonts/HalvaneMono-Bold.ttf",
              "share/applications/" + id_ + ".desktop", "share/metainfo/" + id_ + ".metainfo.xml",
              "share/icons/hicolor/scalable/apps/" + id_ + ".svg", HALVANE_INSTALLED_AUDIO_MODULE})
            QVERIFY2(QFileInfo(at(file)).isFile(), qPrintable(file));

        // The icon theme's fixed sizes, each the size its folder says.
        for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
            const QString file = at(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id_));
            const QImage icon(file);
            QVERIFY2(!icon.isNull(), qPrintable(file));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
        }

        QFile entry(at("share/applications/" + id_ + ".desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString desktop = QString::fromUtf8(entry.readAll());
        QVERIFY(desktop.contains("\nExec=halvane\n"));
        QVERIFY(desktop.contains("\nIcon=" + id_ + "\n"));

        QFile info(at("share/metainfo/" + id_ + ".metainfo.xml"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        const QString metainfo = QString::fromUtf8(info.readAll());
        QVERIFY(metainfo.contains(QString("<release version=\"%1\"").arg(HALVANE_VERSION)));
        QVERIFY(metainfo.contains("<launchable type=\"desktop-id\">" + id_ + ".desktop</launchable>"));
        for (const char* part : {"<summary xml:lang=\"pt-BR\">", "<p xml:lang=\"pt-BR\">", "<content_rating type=\"oars-1.1\""})
            QVERIFY2(metainfo.contains(part), part);
    }

    void desktopEntryPassesItsValidator()
    {
        const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
        if (validator.isEmpty()) QSKIP("desktop-file-validate is not installed (scripts/setup.sh installs desktop-file-utils)");
        const auto [code, output] = run(validator, {at("share/applications/" + id_ + ".desktop")});
        QVERIFY2(code == 0 && !output.contains("error") && !output.contains("warning"), qPrintable(output));
    }

    void metainfoPassesItsValidator()
    {
        const QString validator = QStandardPaths::findExecutable("appstreamcli");
        if (validator.isEmpty()) QSKIP("appstreamcli is not installed (scripts/setup.sh installs appstream)");
        const auto [code, output] = run(validator, {"validate", "--no-net", at("share/metainfo/" + id_ + ".metainfo.xml")});
        QVERIFY2(code == 0, qPrintable(output));
    }

    void installedProgramStartsFromTheStagedPrefix()
    {
        const QString program = at("bin/halvane");
        const auto [code, version] = run(program, {"--version"});
        QCOMPARE(code, 0);
        QVERIFY2(QRegularExpression(QString("^Halvane %1 \\(\\d+\\)\\n$").arg(QRegularExpression::escape(HALVANE_VERSION)))
                     .match(version)
                     .hasMatch(),
                 qPrintable(version));

        // Nothing beside the program, so the content can only come from the prefix.
        QVERIFY(!QFileInfo::exists(at("bin/content")));
        if (QFileInfo::exists(HALVANE_BUILT_IN_CONTENT_DIR))
            qInfo("%s exists on this machine: the program could also have read it", HALVANE_BUILT_IN_CONTENT_DIR);

        // Without its first chapter the program stops at start-up; a copy that has built its
        // window answers a second launch from its event loop.
        PlayerHome home;
        RunningCopy game(program, home);
        QTRY_VERIFY2_WITH_TIMEOUT(game.holdsTheLock(), qPrintable(game.log()), 60000);
        RunningCopy second(program, home);
        QVERIFY(second.process().waitForFinished(60000));
        QCOMPARE(second.process().exitCode(), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(game.log().contains(raisedLine), qPrintable(game.log()), 10000);
        QCOMPARE(game.process().state(), QProcess::Running);
        QVERIFY2(!game.log().contains("não registrada"), qPrintable(game.log()));
    }
};

QTEST_MAIN(InstallTest)
#include "InstallTest.moc"
