// The title screen's intro: the credit line is typed and fades away, the name comes in as
// flickering glyphs that resolve letter by letter, the tail lights up, the tagline is typed and the
// menu fades in. With effects off it only fades; with the instant text speed, a screen reader (also
// one that comes on while the intro plays), or on the way back from a chapter, the screen is
// finished at once. Every pause runs on the model's
// clock and ends early when the intro is over or the screen has gone.

#include "title/SplashView.h"

#include "model/GameViewModel.h"
#include "platform/Scheduler.h"
#include "settings/AppSettings.h"
#include "text/Text.h"

#include <QRandomGenerator>

namespace halvane {

void SplashView::startIntro()
{
    const Strings& strings = settings_.strings();
    const int presents = int(text::graphemeCount(strings.t("ui.splash.presents")));
    const int tagline = int(text::graphemeCount(strings.t("ui.splash.tagline")));
    playIntro(presents, tagline);
}

void SplashView::skip()
{
    finish(Transition::easeOut(0.25));
}

bool SplashView::goOn(int run)
{
    // A screen reader that comes on while the intro plays (the desktop's accessibility bus answers
    // a moment after the window shows) ends it: the reader gets the finished menu at once.
    if (!done_ && live(run) && instant()) finish(Transition::none());
    return !done_ && live(run);
}

QCoro::Task<bool> SplashView::wait(int ms, int run)
{
    co_await vm_.scheduler().sleep(Scheduler::Duration(ms), this);
    co_return goOn(run);
}

QCoro::Task<> SplashView::playIntro(int presents, int tagline)
{
    const int run = ++introRun_;
    if (instant() || vm_.skipIntro()) {
        finish(Transition::none());
        vm_.setSkipIntro(false);
        co_return;
    }
    if (settings_.reduceEffects()) {
        co_await calmIntro(presents, tagline, run);
        co_return;
    }
    co_await animatedIntro(presents, tagline, run);
}

QCoro::Task<> SplashView::animatedIntro(int presents, int tagline, int run)
{
    Scheduler& clock = vm_.scheduler();
    const int n = int(title.size());

    bool go = co_await wait(700, run);
    if (!go) co_return;
    for (int i = 1; i <= presents; ++i) {
        setPresents(i);
        vm_.sound().play(Sfx::key, std::nullopt, 0.02);
        co_await clock.sleep(Scheduler::Duration(55), this);
        if (!goOn(run)) co_return;
    }
    go = co_await wait(1100, run);
    if (!go) co_return;
    setPresentsGone(true, Transition::easeInOut(0.9));
    go = co_await wait(1000, run);
    if (!go) co_return;

    scramble(run);
    vm_.sound().play(Sfx::stageUp, std::nullopt, 0);
    setTitleIn(true, Transition::easeOut(1.4));
    go = co_await wait(1100, run);
    if (!go) co_return;
    // Every letter but the tail, one at a time; the long pause follows the ghost letter.
    for (int i = 1; i <= n - 2; ++i) {
        setResolved(i);
        vm_.sound().play(Sfx::tick, std::nullopt, 0.03);
        co_await clock.sleep(Scheduler::Duration(i == n - 2 ? 650 : 110), this);
        if (!goOn(run)) co_return;
    }
    setResolved(n);
    vm_.sound().play(Sfx::fragment, std::nullopt, 0);
    setTailGlow(true, Transition::easeInOut(1.6));
    go = co_await wait(900, run);
    if (!go) co_return;

    setPresentsGone(false, Transition::easeInOut(0.4));
    for (int i = 1; i <= tagline; ++i) {
        setTagline(i);
        vm_.sound().play(Sfx::key, std::nullopt, 0.02);
        co_await clock.sleep(Scheduler::Duration(75), this);
        if (!goOn(run)) co_return;
    }
    go = co_await wait(800, run);
    if (go) finish(Transition::easeOut(0.25));
}

QCoro::Task<> SplashView::calmIntro(int presents, int tagline, int run)
{
    // The title comes in already resolved and glowing; no scramble, no typing.
    setResolved(int(title.size()));
    setTailGlow(true, Transition::none());
    bool go = co_await wait(500, run);
    if (!go) co_return;
    setPresents(presents, Transition::easeInOut(1.0));
    go = co_await wait(1600, run);
    if (!go) co_return;
    vm_.sound().play(Sfx::stageUp, std::nullopt, 0);
    setTitleIn(true, Transition::easeInOut(1.4));
    go = co_await wait(1900, run);
    if (!go) co_return;
    setTagline(tagline, Transition::easeInOut(1.0));
    go = co_await wait(1400, run);
    if (go) finish(Transition::easeOut(0.25));
}

QCoro::Task<> SplashView::scramble(int run)
{
    // Every way out of the intro either ends it or belongs to a newer run: the scramble stops with
    // it, at its next glyph change at the latest.
    const int n = int(title.size());
    while (live(run) && !done_) {
        QString next(n, QChar(' '));
        for (int i = 0; i < n; ++i) next[i] = glyphs[int(QRandomGenerator::global()->bounded(glyphs.size()))];
        setNoise(std::move(next));
        co_await vm_.scheduler().sleep(Scheduler::Duration(45), this);
    }
}

}  // namespace halvane
