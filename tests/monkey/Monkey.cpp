#include "Monkey.h"

#include "support/ViewModelRig.h"

#include "engine/Game.h"
#include "model/SaveStore.h"
#include "platform/AppWindow.h"
#include "progress/Campaign.h"
#include "progress/SaveGame.h"
#include "progress/SaveSlots.h"
#include "progress/Timestamp.h"
#include "title/SplashView.h"
#include "views/RootView.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QKeySequence>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <random>

namespace halvane::monkey {

// The window's motions (fades, zooms, scrolls) run on the monkey's clock, not the wall's: they move
// only when a step lets time pass, so a seed plays the same on a quick machine and a slow one.
class MotionClock final : public QAnimationDriver {
public:
    // Moves the motions on by `ms` milliseconds, a frame at a time.
    void pass(int ms)
    {
        for (int left = ms; left > 0; left -= frame) {
            now_ += std::min(left, frame);
            if (isRunning()) advance();
        }
    }
    qint64 elapsed() const override { return now_ - startedAt_; }

protected:
    void start() override
    {
        startedAt_ = now_;
        QAnimationDriver::start();
    }

private:
    static constexpr int frame = 16;
    qint64 now_ = 0;
    qint64 startedAt_ = 0;
};

namespace {

// Long enough for any fade or zoom of the window to end.
constexpr int settleMs = 1000;

// What a player types: commands of the game, the prologue's answers and its skip, settings words,
// half words for Tab, and nonsense.
constexpr std::array typed{
    "help",           "hint",            "ls",              "status",         "skills",          "achievements",
    "settings",       "restart",         "new",             "clear",          "scan",            "read backup.cron",
    "set text xlarge", "set text medium", "set text small",  "set theme light", "set theme dark",  "set theme night",
    "set lang pt",    "set lang en",     "set contrast on", "set contrast off", "he",             "set t",
    "xyzzy",          "",                "skip",            "1",              "2",               "3",
    "next",           "retry",           "menu",            "memories",       "windows",         "wait",
    "set speed instant", "set speed normal",
};

// The chapters in the order the story plays them.
constexpr std::array chapters{"chapter1", "chapter2", "chapter3", "chapter4", "chapter5"};

// The window's sizes a player drags to; 0 × 0 is the smallest the window allows.
constexpr std::array<std::pair<int, int>, 5> sizes{{{0, 0}, {1000, 662}, {1100, 700}, {1280, 800}, {1440, 900}}};

constexpr std::array waits{5, 20, 40, 80, 120, 250, 400};

Step key(int k, int modifiers = 0)
{
    Step s;
    s.key = k;
    s.modifiers = modifiers;
    return s;
}

// A chapter's walkthrough up to and including `last`.
std::vector<std::string> walkthroughTo(const char* chapter, const std::string& last)
{
    std::vector<std::string> lines = testing::walkthrough(chapter);
    const auto end = std::find(lines.begin(), lines.end(), last);
    if (end != lines.end()) lines.erase(end + 1, lines.end());
    return lines;
}

// The lines that play the story on from `start`: the rest of its chapter's walkthrough (all of it
// when its save is no part of it), then `next` and each chapter after it.
std::vector<std::string> script(const Start& start)
{
    std::vector<std::string> out;
    const auto first = start.chapter.empty() ? chapters.begin() : std::find(chapters.begin(), chapters.end(), start.chapter);
    for (auto chapter = first; chapter != chapters.end(); ++chapter) {
        std::vector<std::string> lines = testing::walkthrough(*chapter);
        if (chapter == first && !start.save.empty() && start.save.size() <= lines.size() &&
            std::equal(start.save.begin(), start.save.end(), lines.begin()))
            lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(start.save.size()));
        if (chapter != first) out.push_back("next");
        out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
}

// What a player who won every chapter before `chapter` along its walkthrough holds: the campaign,
// with those chapters won and unlocked, and the marks the last of them hands on.
struct Before {
    Campaign campaign;
    Game::Marks marks;
};

Before wonBefore(const std::string& chapter, Language language)
{
    Before before;
    for (const char* id : chapters) {
        if (id == chapter) break;
        Game game = Game::chapter(id, language, before.marks, HALVANE_CONTENT_DIR);
        game.intro();
        for (const std::string& line : testing::walkthrough(id)) game.execute(line);
        before.campaign.record(game, *timestamp::parse("2026-01-01T09:00:00Z"));
        before.marks = game.finalMarks();
    }
    return before;
}

// Every line of every walkthrough.
const std::vector<std::string>& everyCommand()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (const char* chapter : chapters)
            for (std::string& line : testing::walkthrough(chapter)) out.push_back(std::move(line));
        return out;
    }();
    return all;
}

// One step drawn from `next`, a source of random numbers, playing `script` on from `played`; the
// weights are out of 100. Panels open less often than Escape closes them, so the keys mostly
// reach the screen beneath.
Step draw(std::mt19937_64& next, const std::vector<std::string>& script, std::size_t& played)
{
    const auto pick = [&](std::uint64_t n) { return next() % n; };
    struct Weighted {
        int weight;
        Step step;
    };
    static const std::vector<Weighted> keys{
        // The panels' and the menu's shortcuts.
        {2, key(Qt::Key_K, Qt::ControlModifier)},
        {2, key(Qt::Key_J, Qt::ControlModifier)},
        {2, key(Qt::Key_Comma, Qt::ControlModifier)},
        {1, key(Qt::Key_N, Qt::ControlModifier)},
        {1, key(Qt::Key_Slash, Qt::ControlModifier)},
        // The text size.
        {3, key(Qt::Key_Equal, Qt::ControlModifier)},
        {3, key(Qt::Key_Minus, Qt::ControlModifier)},
        {1, key(Qt::Key_0, Qt::ControlModifier)},
        // Keys alone: closing, answering, completing, history, stepping through menus and settings.
        {8, key(Qt::Key_Escape)},
        {4, key(Qt::Key_Return)},
        {3, key(Qt::Key_Tab)},
        {1, key(Qt::Key_Backtab, Qt::ShiftModifier)},
        {3, key(Qt::Key_Up)},
        {3, key(Qt::Key_Down)},
        {2, key(Qt::Key_Left)},
        {2, key(Qt::Key_Right)},
        {1, key(Qt::Key_End)},
    };
    std::uint64_t roll = pick(100);
    for (const Weighted& k : keys) {
        if (roll < std::uint64_t(k.weight)) return k.step;
        roll -= k.weight;
    }
    // The 58 left: walkthrough lines, other words, waits, settling and sizes.
    Step s;
    if (roll < 25) {
        s.kind = Step::Kind::play;
        const std::vector<std::string>& lines = played < script.size() ? script : everyCommand();
        s.text = QString::fromStdString(played < script.size() ? lines[played++] : lines[pick(lines.size())]);
        s.enter = true;
    } else if (roll < 39) {
        s.kind = Step::Kind::type;
        s.text = pick(2) ? typed[pick(typed.size())] : QString::fromStdString(everyCommand()[pick(everyCommand().size())]);
        s.enter = pick(3) != 0;
    } else if (roll < 52) {
        s.kind = Step::Kind::wait;
        s.ms = waits[pick(waits.size())];
    } else if (roll < 54) {
        s.kind = Step::Kind::settle;
    } else {
        s.kind = Step::Kind::resize;
        std::tie(s.width, s.height) = sizes[pick(sizes.size())];
    }
    return s;
}

}  // namespace

const std::vector<Start>& starts()
{
    static const std::vector<Start> all = [] {
        std::vector<Start> out;
        out.push_back({"title", "", {}, Language::en, nullptr, ""});
        out.push_back({"chapter1", "chapter1", {"1", "2", "1"}, Language::ptBR, nullptr, ""});
        // A save of one command, as the tests write them.
        out.push_back({"chapter2", "chapter2", {"ls"}, Language::ptBR, nullptr, ""});
        out.push_back({"chapter3-sweep", "chapter3", walkthroughTo("chapter3", "read manifesto.txt"), Language::ptBR,
                       [](const Game& game) { return game.sweepStart.has_value() && game.swept.empty(); },
                       "the archive's sweep running, no shelf swept yet"});
        out.push_back({"chapter4", "chapter4", {"ls"}, Language::ptBR, nullptr, ""});
        out.push_back({"chapter5-fading", "chapter5", walkthroughTo("chapter5", "link 10.0.0.20"), Language::ptBR,
                       [](const Game& game) { return game.faded.empty() && game.clock >= 1000; },
                       "every panel still there, minutes before the first fades"});
        return out;
    }();
    return all;
}

const Start* startNamed(std::string_view name)
{
    for (const Start& start : starts())
        if (start.name == name) return &start;
    return nullptr;
}

QString Step::describe() const
{
    switch (kind) {
    case Kind::key: return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))).toString();
    case Kind::type: return QString("type '%1'%2").arg(text, enter ? " + Return" : "");
    case Kind::play: return QString("play '%1'").arg(text);
    case Kind::wait: return QString("wait %1 ms").arg(ms);
    case Kind::settle: return "settle";
    case Kind::resize: return width ? QString("resize %1x%2").arg(width).arg(height) : QString("resize to the minimum");
    }
    return {};
}

std::vector<Step> steps(std::uint64_t seed, int count, const Start& start)
{
    std::mt19937_64 next(seed);
    const std::vector<std::string> lines = script(start);
    std::size_t played = 0;
    std::vector<Step> out;
    out.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) out.push_back(draw(next, lines, played));
    return out;
}

Player::Player(const Start& start)
    : rig_(std::make_unique<testing::ViewModelRig>(HALVANE_CONTENT_DIR)), motions_(std::make_unique<MotionClock>())
{
    motions_->install();
    // Showing the saves folder would start the desktop's file manager.
    SaveStore::setViewer([](const QString&, const QString&) {});
    rig_->settings->setLanguage(start.language);
    if (!start.chapter.empty()) {
        const SaveSlots saves(rig_->savesFolder());
        const Before before = wonBefore(start.chapter, start.language);
        saves.writeCampaign(before.campaign);
        saves.write(SaveGame(start.chapter, start.language, start.save, 0,
                             before.marks.empty() ? std::nullopt : std::optional(before.marks),
                             *timestamp::parse("2026-01-01T10:00:00Z")));
    }
    rig_->model();
    window_ = std::make_unique<AppWindow>(*rig_->settings, rig_->model());
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("monkey: the window never showed");
    settleEvents();
    if (!start.chapter.empty()) {
        rig_->model().enter(start.chapter, false, std::nullopt);
        rig_->settle();
        motions_->pass(settleMs);
        settleEvents();
    }
}

Player::~Player()
{
    window_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    motions_->uninstall();
    SaveStore::setViewer({});
}

void Player::take(const Step& step)
{
    // The title's quit would end the program the monkey runs in.
    if (auto* title = qobject_cast<SplashView*>(window_->root().screenWidget())) title->setTerminate([] {});
    QWindow* window = window_->windowHandle();
    const auto type = [&] {
        for (QChar c : step.text) QTest::keyClick(window, c.toLatin1());
        if (step.enter) QTest::keyClick(window, Qt::Key_Return);
    };
    switch (step.kind) {
    case Step::Kind::key:
        QTest::keyClick(window, Qt::Key(step.key), Qt::KeyboardModifiers(step.modifiers));
        break;
    case Step::Kind::type:
        type();
        break;
    case Step::Kind::play:
        QTest::keyClick(window, Qt::Key_Escape);
        settleEvents();
        rig_->settle();
        motions_->pass(settleMs);
        settleEvents();
        // Whatever was left half typed goes first.
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        type();
        break;
    case Step::Kind::wait:
        rig_->advance(step.ms);
        motions_->pass(step.ms);
        break;
    case Step::Kind::settle:
        rig_->settle();
        break;
    case Step::Kind::resize:
        window_->resize(step.width ? QSize(step.width, step.height) : window_->minimumSize());
        break;
    }
    settleEvents();
}

Game& Player::game() const
{
    return rig_->model().game();
}

QString Player::place() const
{
    switch (window_->root().screen()) {
    case RootView::Screen::firstRun: return "first run";
    case RootView::Screen::title: return "title";
    case RootView::Screen::game: break;
    }
    const GameViewModel& vm = rig_->model();
    QString where = QString::fromStdString(game().chapterId) + (vm.showBoard() ? " board" : " prologue");
    if (!game().faded.empty()) {
        QStringList gone;
        for (const std::string& part : game().faded) gone << QString::fromStdString(part);
        where += ", " + gone.join(" ") + " faded";
    }
    if (game().phase == Phase::won) where += ", won";
    if (game().phase == Phase::lost) where += ", lost";
    return where;
}

bool Player::panelOpen() const
{
    return rig_->model().showingPanel();
}

void Player::settleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void Route::note(const Player& player)
{
    ++places[player.place()];
    if (player.panelOpen()) ++withPanel;
    ++steps;
}

bool Route::reached(const QString& place) const
{
    return std::any_of(places.begin(), places.end(), [&](const auto& p) { return p.first.startsWith(place); });
}

QString Route::describe() const
{
    std::vector<std::pair<QString, int>> most(places.begin(), places.end());
    std::stable_sort(most.begin(), most.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList parts;
    for (const auto& [place, count] : most) parts << QString("%1 %2").arg(place).arg(count);
    return QString("%1; a panel open after %2 of %3 steps").arg(parts.join(", ")).arg(withPanel).arg(steps);
}

}  // namespace halvane::monkey
