// The engine as the program creates it. Here (and in CI) there is no sound card: it must start,
// say so once in the log, and take every call silently.

#include "model/Sound.h"
#include "sound/AudioEngine.h"

#include <QtTest>

using namespace halvane;

namespace {

QStringList warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Only our own lines: Qt may add its own about the missing sound server.
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("Halvane:"))) warnings << text;
}

}  // namespace

class AudioEngineTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithOrWithoutADevice()
    {
        warnings.clear();
        const auto previous = qInstallMessageHandler(collect);
        {
            AudioEngine engine;
            const QStringList atStart = warnings;
            if (engine.running()) {
                QVERIFY(atStart.isEmpty());
            } else {
                QCOMPARE(atStart.size(), 1);
                QVERIFY(atStart[0].startsWith(QStringLiteral("Halvane: áudio indisponível: ")));
                QVERIFY(atStart[0].size() > QStringLiteral("Halvane: áudio indisponível: ").size());
            }

            // Everything the game asks of it goes on, and nothing more is logged.
            engine.apply({});
            QCOMPARE(engine.volume(), 0.8f);
            engine.setAmbient(2, 0.5);
            for (Sfx s : sfx::allCases) engine.play(s);
            engine.play(Sfx::key, std::nullopt, 0.025);
            engine.play(Sfx::voice, 9);
            engine.setSilenced(true);
            QVERIFY(engine.silenced());
            engine.apply({true, 0.5, 0.5, 0.5});
            engine.setSilenced(false);
            QCOMPARE(engine.volume(), 0.5f);
            QTest::qWait(50);
            QCOMPARE(warnings, atStart);
        }
        qInstallMessageHandler(previous);
    }

    // The program's sound makes its engine only when the window's first frame is out; what the
    // game asked before that (volumes, a blackout, effects) is handed over then, nothing lost.
    void theProgramsSoundWaitsForItsStart()
    {
        EngineSound sound;
        QVERIFY(!sound.engine());
        sound.apply({true, 0.5, 0.4, 0.3});
        sound.setSilenced(true);
        sound.setAmbient(3, 0.25);
        for (int i = 0; i < 40; ++i) sound.play(Sfx::key, std::nullopt, 0);
        QVERIFY(!sound.engine());
        sound.start();
        QVERIFY(sound.engine());
        QCOMPARE(sound.engine()->volume(), 0.5f);
        QVERIFY(sound.engine()->silenced());
        const AudioEngine* engine = sound.engine();
        sound.start();
        QCOMPARE(sound.engine(), engine);
        sound.setSilenced(false);
        QVERIFY(!sound.engine()->silenced());
    }

    void aSecondEngineStartsAsTheFirstDid()
    {
        const bool first = AudioEngine().running();
        AudioEngine second;
        QCOMPARE(second.running(), first);
    }
};

QTEST_GUILESS_MAIN(AudioEngineTest)
#include "AudioEngineTest.moc"
