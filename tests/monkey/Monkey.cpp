#include "Monkey.h"

#include "support/ViewModelRig.h"

#include "model/SaveStore.h"
#include "platform/AppWindow.h"
#include "title/SplashView.h"
#include "views/RootView.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QKeySequence>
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

// What a player types: commands of the game, settings words, half words for Tab, and nonsense.
constexpr std::array typed{
    "help",           "hint",           "ls",          "status",        "skills",          "achievements",
    "settings",       "restart",        "new",         "clear",         "scan",            "read backup.cron",
    "set text xlarge", "set text medium", "set text small", "set theme light", "set theme dark", "set theme night",
    "set lang pt",    "set lang en",    "set contrast on", "set contrast off", "he",          "set t",
    "xyzzy",          "",
};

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

// One step drawn from `next`, a source of random numbers; the weights are out of 100.
Step draw(std::mt19937_64& next)
{
    const auto pick = [&](std::uint64_t n) { return next() % n; };
    struct Weighted {
        int weight;
        Step step;
    };
    static const std::vector<Weighted> keys{
        // The panels' and the menu's shortcuts.
        {8, key(Qt::Key_K, Qt::ControlModifier)},
        {8, key(Qt::Key_J, Qt::ControlModifier)},
        {5, key(Qt::Key_Comma, Qt::ControlModifier)},
        {4, key(Qt::Key_N, Qt::ControlModifier)},
        {2, key(Qt::Key_Slash, Qt::ControlModifier)},
        // The text size.
        {6, key(Qt::Key_Equal, Qt::ControlModifier)},
        {6, key(Qt::Key_Minus, Qt::ControlModifier)},
        {2, key(Qt::Key_0, Qt::ControlModifier)},
        // Keys alone: closing, answering, completing, history, stepping through menus and settings.
        {12, key(Qt::Key_Escape)},
        {5, key(Qt::Key_Return)},
        {3, key(Qt::Key_Tab)},
        {1, key(Qt::Key_Backtab, Qt::ShiftModifier)},
        {5, key(Qt::Key_Up)},
        {5, key(Qt::Key_Down)},
        {3, key(Qt::Key_Left)},
        {3, key(Qt::Key_Right)},
        {1, key(Qt::Key_End)},
    };
    std::uint64_t roll = pick(100);
    for (const Weighted& k : keys) {
        if (roll < std::uint64_t(k.weight)) return k.step;
        roll -= k.weight;
    }
    Step s;
    if (roll < 8) {
        s.kind = Step::Kind::type;
        s.text = typed[pick(typed.size())];
        s.enter = pick(3) != 0;
    } else if (roll < 18) {
        s.kind = Step::Kind::wait;
        s.ms = waits[pick(waits.size())];
    } else if (roll < 19) {
        s.kind = Step::Kind::settle;
    } else {
        s.kind = Step::Kind::resize;
        std::tie(s.width, s.height) = sizes[pick(sizes.size())];
    }
    return s;
}

}  // namespace

QString Step::describe() const
{
    switch (kind) {
    case Kind::key: return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))).toString();
    case Kind::type: return QString("type '%1'%2").arg(text, enter ? " + Return" : "");
    case Kind::wait: return QString("wait %1 ms").arg(ms);
    case Kind::settle: return "settle";
    case Kind::resize: return width ? QString("resize %1x%2").arg(width).arg(height) : QString("resize to the minimum");
    }
    return {};
}

std::vector<Step> steps(std::uint64_t seed, int count)
{
    std::mt19937_64 next(seed);
    std::vector<Step> out;
    out.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) out.push_back(draw(next));
    return out;
}

Player::Player() : rig_(std::make_unique<testing::ViewModelRig>(HALVANE_CONTENT_DIR)), motions_(std::make_unique<MotionClock>())
{
    motions_->install();
    // Showing the saves folder would start the desktop's file manager.
    SaveStore::setViewer([](const QString&, const QString&) {});
    rig_->model();
    window_ = std::make_unique<AppWindow>(*rig_->settings, rig_->model());
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("monkey: the window never showed");
    settleEvents();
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
    switch (step.kind) {
    case Step::Kind::key:
        QTest::keyClick(window, Qt::Key(step.key), Qt::KeyboardModifiers(step.modifiers));
        break;
    case Step::Kind::type:
        for (QChar c : step.text) QTest::keyClick(window, c.toLatin1());
        if (step.enter) QTest::keyClick(window, Qt::Key_Return);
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

void Player::settleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace halvane::monkey
