// Small services of playback: feed messages that arrive after their delay, lines and desktop
// changes spoken to a screen reader, and the glitch pulse that shakes the screen.

#include "model/GameViewModel.h"

#include "engine/Game.h"
#include "platform/Announcer.h"
#include "platform/Scheduler.h"
#include "platform/ScreenReader.h"
#include "settings/AppSettings.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace halvane {

std::string GameViewModel::feedTime(std::int64_t minutes)
{
    // Past the end of the day the hour stays at 23 while the minutes run on.
    const std::int64_t m = std::max<std::int64_t>(minutes, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(std::min<std::int64_t>(m, 1439) / 60),
                  static_cast<long long>(m % 60));
    return text;
}

void GameViewModel::scheduleFeed(std::string who, std::string text, FeedStyle style, double delay, int gen,
                                 std::string time)
{
    deliverFeed(FeedItem{.time = std::move(time), .who = std::move(who), .text = std::move(text), .style = style},
                delay, gen);
}

QCoro::Task<> GameViewModel::deliverFeed(FeedItem item, double delay, int gen)
{
    // Each message keeps its own delay: the feed lists them in the order they come due.
    co_await platform_.scheduler->sleepSeconds(delay, this);
    if (generation_ != gen) co_return;
    platform_.sound->play(item.style == FeedStyle::normal ? Sfx::tick : Sfx::ping, std::nullopt, 0);
    item.id = QUuid::createUuid();
    animate(Transition::easeOut(0.4), [&] { appendFeed(std::move(item)); });
}

bool GameViewModel::voiceOver() const
{
    return settings_.announce() && platform_.announcer->screenReaderRunning();
}

void GameViewModel::post(const std::string& text)
{
    // The screen keeps its glyphs; the reader hears the words alone.
    platform_.announcer->announce(screenReader::spoken(QString::fromStdString(text)));
}

void GameViewModel::announce(const Line& line)
{
    if (!voiceOver()) return;
    const Strings& strings = settings_.strings();
    std::string speaker;
    switch (line.style) {
    case LineStyle::ravi:
        speaker = strings.t("ui.a11y.ravi");
        break;
    case LineStyle::sentinel:
        speaker = strings.t("ui.a11y.sentinel");
        break;
    case LineStyle::dm:
        speaker = strings.t("ui.a11y.dm");
        break;
    case LineStyle::big:
    case LineStyle::huge:
        break;
    default:
        return;
    }
    if (speaker.empty()) {
        post(line.text);
        return;
    }
    // A line that carries its speaker's tag ("[VORAVEVI] …", a direct message's "[DM] …") is
    // spoken with the speaker once.
    const std::string tag = (line.style == LineStyle::dm ? strings.t("prefix.dm") : "[" + speaker + "]") + " ";
    const bool tagged = line.text.compare(0, tag.size(), tag) == 0;
    post(speaker + ": " + (tagged ? line.text.substr(tag.size()) : line.text));
}

void GameViewModel::announceDesk(const DesktopChange& change)
{
    const std::optional<DesktopView> desk = game_->desktopView();
    const std::string owner = desk ? desk->ownerName : "";
    const auto windowName = [&](const std::string& id) {
        if (desk)
            for (const auto& window : desk->windows)
                if (window.id == id) return window.name;
        return id;
    };

    const Strings& strings = settings_.strings();
    std::string text;
    switch (change.kind()) {
    case DesktopChange::Kind::opened:
        platform_.sound->play(Sfx::tick, std::nullopt, 0.05);
        text = strings.t("ui.a11y.desk.opened", {windowName(change.as<DesktopChange::Opened>()->app)});
        break;
    case DesktopChange::Kind::closed:
        platform_.sound->play(Sfx::tick, std::nullopt, 0.05);
        text = strings.t("ui.a11y.desk.closed", {windowName(change.as<DesktopChange::Closed>()->app)});
        break;
    case DesktopChange::Kind::focused:
        text = strings.t("ui.a11y.desk.focused", {windowName(change.as<DesktopChange::Focused>()->app)});
        break;
    case DesktopChange::Kind::vision:
        platform_.sound->play(Sfx::stageUp, std::nullopt, 0);
        text = strings.t("ui.a11y.desk.vision", {std::to_string(change.as<DesktopChange::Vision>()->level)});
        break;
    case DesktopChange::Kind::away:
        text = change.as<DesktopChange::Away>()->away ? strings.t("ui.a11y.desk.away", {owner})
                                                      : strings.t("ui.a11y.desk.back", {owner});
        break;
    }
    if (voiceOver() && desk && desk->vision > 0) post(text);
}

void GameViewModel::pulseGlitch(double seconds)
{
    animate(Transition::easeIn(0.08), [&] { setGlitch(1.0); });
    calmGlitch(seconds);
}

QCoro::Task<> GameViewModel::calmGlitch(double seconds)
{
    // Pulses carry no generation: the first to end calms the screen, even over a later one.
    co_await platform_.scheduler->sleepSeconds(seconds, this);
    animate(Transition::easeOut(0.4), [&] { setGlitch(0); });
}

}  // namespace halvane
