// The key monkey on fixed seeds: a few hundred random steps of a player each (panels opened and
// closed mid-fade, text sizes, looks and languages changed through the settings and the terminal,
// typed commands, history, completion, the title's menu, the window dragged to its smallest),
// driven into the real window, which must come through every one. A seed that fails replays
// step by step with `halvane_monkey --seed N --steps COUNT`.

#include "Monkey.h"

#include "platform/AppWindow.h"
#include "platform/GameFont.h"
#include "platform/KeyRouter.h"

#include <QtTest>

using namespace halvane;

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        GameFont::registerFonts(HALVANE_FONT_DIR);
        KeyRouter::shared();
    }

    void theWindowComesThroughEverySeed_data()
    {
        QTest::addColumn<quint64>("seed");
        for (quint64 seed : {1, 2, 3, 4}) QTest::addRow("seed %llu", static_cast<unsigned long long>(seed)) << seed;
    }

    void theWindowComesThroughEverySeed()
    {
        QFETCH(quint64, seed);
        monkey::Player player;
        for (const monkey::Step& step : monkey::steps(seed, 250)) player.take(step);
        QVERIFY(player.window().isVisible());
    }
};

QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
