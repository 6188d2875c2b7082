// Story lines type themselves into the terminal a few characters per 16 ms tick, at the pace of
// who speaks (RAVI and VORAVEVI slowly, system output at once), and progress bars fill over
// their time. Both own the one line they appended and stop when the playback is superseded.

#include "model/GameViewModel.h"

#include "platform/Scheduler.h"
#include "settings/AppSettings.h"
#include "text/Text.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace halvane {

namespace {

using namespace std::chrono_literals;

// Characters per second at the cinematic speed.
double baseSpeed(LineStyle style)
{
    switch (style) {
    case LineStyle::ravi:
    case LineStyle::sentinel:
        return 42;
    case LineStyle::dm:
        return 70;
    case LineStyle::big:
        return 140;
    case LineStyle::huge:
        return 30;
    default:
        return 2400;
    }
}

bool speaks(LineStyle style)
{
    return style == LineStyle::ravi || style == LineStyle::sentinel || style == LineStyle::dm;
}

std::string repeat(const char* piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

// The label as the bar shows it: cut or padded with blanks to ten UTF-16 units. A character
// that would be split by the cut is left out and its room padded.
std::string GameViewModel::barLabel(const std::string& label)
{
    constexpr std::size_t width = 10;
    std::string cut;
    std::size_t units = 0;
    for (const char32_t c : text::toCodePoints(label)) {
        const std::size_t size = c > 0xFFFF ? 2 : 1;
        if (units + size > width) break;
        cut += text::fromCodePoint(c);
        units += size;
    }
    return text::padRight(cut, width);
}

QCoro::Task<> GameViewModel::type(Line line, int gen)
{
    announce(line);
    const TextSpeed speed = settings_.textSpeed();
    if (speed == TextSpeed::instant || skipping_) {
        appendLine(line.style, line.text);
        co_return;
    }

    appendLine(line.style, "");
    const std::size_t idx = lines_.size();
    const QUuid id = lines_.back().id;
    const double factor = speed == TextSpeed::fast ? 4 : 1;
    const std::size_t step = std::max<std::size_t>(1, std::size_t(baseSpeed(line.style) * factor / 60));
    const std::size_t n = text::graphemeCount(line.text);
    std::size_t shown = 0;

    while (shown < n) {
        if (generation_ != gen) co_return;
        // The line is gone (the terminal was cleared): nothing left to type into.
        if (lines_.size() < idx || lines_[idx - 1].id != id) co_return;
        shown = skipping_ ? n : std::min(shown + step, n);
        setLineText(idx - 1, text::graphemePrefix(line.text, shown));
        if (!skipping_ && shown % 6 < step) {
            if (line.style == LineStyle::sentinel)
                platform_.sound->play(Sfx::tick, std::nullopt, 0);
            else if (line.style == LineStyle::ravi)
                platform_.sound->play(Sfx::voice, int(shown / 6), 0);
        }
        co_await platform_.scheduler->sleep(16ms, this);
    }

    if (!skipping_ && speaks(line.style))
        co_await platform_.scheduler->sleepSeconds(speed == TextSpeed::fast ? 0.098 : 0.28, this);
}

QCoro::Task<> GameViewModel::progress(std::string label, double seconds, int gen)
{
    double factor = 1.0;
    switch (settings_.textSpeed()) {
    case TextSpeed::cinematic:
        factor = 1.0;
        break;
    case TextSpeed::fast:
        factor = 0.5;
        break;
    case TextSpeed::instant:
        factor = 0.15;
        break;
    }
    const double duration = std::max(seconds * factor, 0.05);
    appendLine(LineStyle::hl, "");
    const std::size_t idx = lines_.size();
    const QUuid id = lines_.back().id;
    const auto start = platform_.scheduler->now();
    const std::string shownLabel = barLabel(label);

    for (;;) {
        if (generation_ != gen || lines_.size() < idx || lines_[idx - 1].id != id) co_return;
        const double elapsed = std::chrono::duration<double>(platform_.scheduler->now() - start).count();
        const double f = skipping_ ? 1.0 : std::min(elapsed / duration, 1.0);
        const int filled = int(std::lround(f * 24));
        char tail[32];
        std::snprintf(tail, sizeof tail, "] %3d%%  0x%08X", int(f * 100), QRandomGenerator::global()->generate());
        setLineText(idx - 1, shownLabel + " [" + repeat("█", filled) + repeat("░", 24 - filled) + tail);
        if (!skipping_) platform_.sound->play(Sfx::tick, std::nullopt, 0.09);
        if (f < 1) {
            co_await platform_.scheduler->sleep(45ms, this);
            continue;
        }
        platform_.sound->play(Sfx::done, std::nullopt, 0);
        if (voiceOver()) post(settings_.strings().t("ui.a11y.progress", {label}));
        co_return;
    }
}

}  // namespace halvane
