// Playing one batch of the engine's events: the only place where wall-clock time passes during
// play. A batch belongs to the generation it started in; entering a chapter, retrying or leaving
// for the menu bumps the generation, and the batch then stops at its next check without touching
// the new screen. Return while a batch plays only sets `skipping`.

#include "model/GameViewModel.h"

#include "engine/Game.h"
#include "platform/Scheduler.h"
#include "settings/AppSettings.h"

#include <algorithm>

namespace halvane {

QCoro::Task<> GameViewModel::run(std::vector<Event> events)
{
    // The classifier may take a while: the batch is held busy meanwhile, so Return can't start a
    // second command beside it, and a chapter change during the wait drops it.
    const int gen = generation_;
    setBusy(true);
    std::vector<Event> batch = co_await understood(std::move(events));
    if (generation_ != gen) co_return;
    co_await play(std::move(batch));
}

bool GameViewModel::fastForward()
{
    if (!busy_) return false;
    skipping_ = true;
    return true;
}

double GameViewModel::pauseFactor() const
{
    switch (settings_.textSpeed()) {
    case TextSpeed::cinematic:
        return 1.0;
    case TextSpeed::fast:
        return 0.35;
    case TextSpeed::instant:
        break;
    }
    return 0.0;
}

QCoro::Task<> GameViewModel::play(std::vector<Event> events)
{
    const int gen = generation_;
    skipping_ = false;
    setBusy(true);
    bumpVersion();

    for (Event& raw : events) {
        if (generation_ != gen) co_return;
        const Event event = co_await voiced(std::move(raw));
        if (generation_ != gen) co_return;

        switch (event.kind()) {
        case Event::Kind::line: {
            const Line& line = *event.as<Line>();
            switch (line.style) {
            case LineStyle::err:
                platform_.sound->play(Sfx::error, std::nullopt, 0.15);
                break;
            case LineStyle::dm:
                platform_.sound->play(Sfx::ping, std::nullopt, 0);
                break;
            case LineStyle::big:
                platform_.sound->play(Sfx::fragment, std::nullopt, 0);
                break;
            case LineStyle::huge:
                platform_.sound->play(Sfx::impact, std::nullopt, 0.6);
                break;
            default:
                break;
            }
            co_await type(line, gen);
            break;
        }
        case Event::Kind::progress: {
            const auto& p = *event.as<Event::Progress>();
            co_await progress(p.label, p.seconds, gen);
            break;
        }
        case Event::Kind::pause:
            if (!skipping_)
                co_await platform_.scheduler->sleepSeconds(event.as<Event::Pause>()->seconds * pauseFactor(), this);
            break;
        case Event::Kind::feed: {
            const auto& f = *event.as<Event::Feed>();
            scheduleFeed(f.who, f.text, f.style, f.delay, gen, feedTime(game_->clock));
            break;
        }
        case Event::Kind::glitch:
            platform_.sound->play(Sfx::glitch, std::nullopt, 0.3);
            if (!settings_.reduceEffects()) pulseGlitch(event.as<Event::Glitch>()->seconds);
            break;
        case Event::Kind::haptic:
            switch (*event.as<Haptic>()) {
            case Haptic::light:
                break;
            case Haptic::warning:
                platform_.sound->play(Sfx::alarm, std::nullopt, 0.5);
                break;
            case Haptic::heavy:
                platform_.sound->play(Sfx::impact, std::nullopt, 0.6);
                break;
            case Haptic::success:
                platform_.sound->play(Sfx::win, std::nullopt, 0);
                break;
            }
            bumpHaptic();
            break;
        case Event::Kind::desktop:
            announceDesk(*event.as<DesktopChange>());
            break;
        case Event::Kind::nextChapter: {
            const std::string& id = event.as<Event::NextChapter>()->id;
            const auto it = std::find_if(catalog_.begin(), catalog_.end(),
                                         [&](const ChapterInfo& info) { return info.id == id; });
            if (it != catalog_.end()) goTo(*it);
            break;
        }
        case Event::Kind::openChapter:
            openChapter(event.as<Event::OpenChapter>()->text);
            break;
        case Event::Kind::fade: {
            platform_.sound->play(Sfx::glitch, std::nullopt, 0.3);
            if (voiceOver()) {
                const Strings& strings = settings_.strings();
                post(strings.t("ui.a11y.fade", {strings.t("fade." + event.as<Event::Fade>()->id)}));
            }
            break;
        }
        case Event::Kind::blackout:
            co_await blackoutFor(event.as<Event::Blackout>()->seconds);
            break;
        case Event::Kind::restart:
            enter(game_->chapterId, true, std::nullopt);
            co_return;
        case Event::Kind::chapterStart:
            animate(settings_.reduceEffects() ? Transition::none() : Transition::easeInOut(1.2),
                    [&] { setShowBoard(true); });
            break;
        case Event::Kind::retry:
            retryFromCheckpoint();
            co_return;
        case Event::Kind::chapters:
            listChapters();
            break;
        case Event::Kind::achievements:
            listAchievements();
            break;
        }
        bumpVersion();
    }

    // The end of the batch. A batch superseded while its last event ran has lost the screen to
    // whoever bumped the generation: that one owns `busy` now, and may be playing already.
    const bool current = generation_ == gen;
    if (current) {
        showAchievements();
        showCredits();
        setBusy(false);
    }
    bumpVersion();
    updateAmbient();
}

QCoro::Task<> GameViewModel::blackoutFor(double seconds)
{
    const bool still = settings_.reduceEffects();
    animate(still ? Transition::none() : Transition::easeIn(0.4), [&] { setBlackout(true); });
    platform_.sound->setSilenced(true);
    if (!skipping_) co_await platform_.scheduler->sleepSeconds(seconds, this);
    platform_.sound->setSilenced(false);
    animate(still ? Transition::none() : Transition::easeOut(1.2), [&] { setBlackout(false); });
}

}  // namespace halvane
