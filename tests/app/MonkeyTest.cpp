// The key monkey on fixed seeds: a few hundred random steps of a player from each start (the
// title, each chapter's board, the archive's sweep running, the panels about to fade): panels
// opened and closed mid-fade, text sizes, looks and languages changed through the settings and
// the terminal, typed commands, history, completion, the title's menu, the window dragged to its
// smallest, and the walkthroughs played on between them, driven into the real window, which must
// come through every one, having spent steps on the board of the chapter it started in. A seed
// that fails replays step by step with `halvane_monkey --seed N --from START --steps COUNT`.

#include "Monkey.h"

#include "engine/Game.h"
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

    // Each start is where it says it is before a step is taken.
    void everyStartIsWhereItSays_data() { startsTable(); }
    void everyStartIsWhereItSays()
    {
        QFETCH(QString, start);
        const monkey::Start& from = *monkey::startNamed(start.toStdString());
        monkey::Player player(from);
        const QString board = from.chapter.empty() ? QString("title") : QString::fromStdString(from.chapter) + " board";
        QCOMPARE(player.place(), board);
        if (from.holds) QVERIFY2(from.holds(player.game()), from.holdsWhat);
    }

    void theWindowComesThroughEverySeed_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<quint64>("seed");
        quint64 seed = 0;
        for (const monkey::Start& start : monkey::starts()) {
            ++seed;
            QTest::addRow("%s, seed %llu", start.name.c_str(), static_cast<unsigned long long>(seed))
                << QString::fromStdString(start.name) << seed;
        }
    }

    void theWindowComesThroughEverySeed()
    {
        QFETCH(QString, start);
        QFETCH(quint64, seed);
        const monkey::Start& from = *monkey::startNamed(start.toStdString());
        monkey::Player player(from);
        monkey::Route route;
        for (const monkey::Step& step : monkey::steps(seed, 250, from)) {
            player.take(step);
            route.note(player);
        }
        qInfo("%s", qPrintable(route.describe()));
        QVERIFY(player.window().isVisible());
        // The steps reach the board of the chapter the run started in (from the title, chapter 1's),
        // not only the title, a prologue or a panel.
        const QString board = from.chapter.empty() ? QString("chapter1 board") : QString::fromStdString(from.chapter) + " board";
        QVERIFY2(route.reached(board), qPrintable(route.describe()));
    }

private:
    static void startsTable()
    {
        QTest::addColumn<QString>("start");
        for (const monkey::Start& start : monkey::starts()) QTest::addRow("%s", start.name.c_str()) << QString::fromStdString(start.name);
    }
};

QTEST_MAIN(MonkeyTest)
#include "MonkeyTest.moc"
