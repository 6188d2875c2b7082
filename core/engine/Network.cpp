// The verbs by which the player finds their way through the lab's network: listing and reading
// the files of the node they are on, scanning its neighbours, linking to a known node and going
// back to where the chapter started.

#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace halvane {

namespace {

Event raviLine(const std::string& text)
{
    return Event::line(LineStyle::ravi, "› " + text);
}

// Exactly `width` UTF-16 units, padded with blanks or cut. A character that the cut would split
// in half is left out whole and its place padded, so the text stays valid.
std::string column(std::string_view s, std::size_t width)
{
    std::string out;
    std::size_t used = 0;
    for (const char32_t c : text::toCodePoints(s)) {
        const std::size_t units = c > 0xFFFF ? 2 : 1;
        if (used + units > width) break;
        out += text::fromCodePoint(c);
        used += units;
    }
    return text::padRight(out, width);
}

bool holds(const std::vector<Memory>& memories, const std::string& id)
{
    return std::any_of(memories.begin(), memories.end(), [&](const Memory& m) { return m.id == id; });
}

}  // namespace

Game::Outcome Game::ls(const std::string& rest)
{
    const auto& here = nodes.at(current);
    if (!here.owned) return notOwned();

    bool all = false;
    for (const auto& piece : text::words(rest)) {
        if (piece.front() != '-') continue;
        if (piece == "--all") {
            all = true;
            continue;
        }
        for (const char32_t c : text::toCodePoints(std::string_view(piece).substr(1))) {
            if (c == U'a' || c == U'A')
                all = true;
            else if (c != U'l' && c != U'h' && c != U'1')
                return {{Event::line(LineStyle::err, L("bug.ls.option", {text::fromCodePoint(c)}))}, false};
        }
    }

    readEver.insert("ls:" + current);

    // The first look at hidden entries crashes the listing tool once.
    std::vector<Event> events;
    const bool firstSight = all && !seesHidden;
    if (firstSight) {
        seesHidden = true;
        events.push_back(Event::line(LineStyle::err, L("bug.ls.crash1")));
        events.push_back(Event::line(LineStyle::err, L("bug.ls.crash2")));
        events.push_back(Event::haptic(Haptic::warning));
        events.push_back(Event::glitch(0.9));
        events.push_back(Event::pause(0.6));
        events.push_back(Event::line(LineStyle::sys, L("bug.ls.restart")));
    }

    // Bait files give themselves away once the hunter's sense is known.
    bool senseBait = false;
    if (story.hunt && story.hunt->sense) senseBait = knowledge().count(*story.hunt->sense) != 0;

    std::vector<std::string> fileLines;
    for (const auto& file : here.data.files) {
        if ((file.hidden.value_or(false) && !all) || !found(file)) continue;
        const bool remembered = holds(memories, current + "/" + file.name);
        std::string entry = std::string("  ") + (remembered ? "◆" : "·") + " " + file.name;
        if (file.bait && senseBait) entry += "  " + L("ls.bait");
        fileLines.push_back(std::move(entry));
    }
    if (fileLines.empty()) {
        events.push_back(Event::line(LineStyle::sys, L("ls.empty")));
    } else {
        events.push_back(Event::line(LineStyle::plain, text::join(fileLines, "\n")));
        events.push_back(Event::line(LineStyle::sys, L("ls.legend")));
    }

    if (firstSight) {
        events.push_back(raviLine(L("bug.ls.ravi1")));
        events.push_back(raviLine(L("bug.ls.ravi2")));
    }
    return {std::move(events), true};
}

Game::Outcome Game::read(const std::string& rest)
{
    const auto& here = nodes.at(current);
    if (!here.owned) return notOwned();

    // Names compare exactly, letter case included; hidden files can be read by name.
    const FileData* file = fileNamed(here.data, rest);
    if (!file) return {{Event::line(LineStyle::err, L("read.notFound", {orNone(rest)}))}, false};

    std::vector<Event> events;
    for (auto& piece : text::lines(file->text)) events.push_back(Event::line(LineStyle::file, std::move(piece)));
    const std::string id = current + "/" + file->name;

    if (file->fragment) {
        // A piece of an echo: what it tells is kept, but it is no memory of its own.
        const auto& echo = *file->fragment;
        if (file->knowledge) retained.insert(file->knowledge->begin(), file->knowledge->end());
        if (pieces.count(id)) return {std::move(events), true};
        pieces.insert(id);
        readEver.insert(id);
        append(events, apply(file->beats));
        const auto paths = fragments(echo);
        const auto got = std::count_if(paths.begin(), paths.end(), [&](const std::string& p) { return pieces.count(p) != 0; });
        const auto total = static_cast<std::ptrdiff_t>(paths.size());
        if (got == total)
            events.push_back(Event::line(LineStyle::sys, L("fragment.complete", {echo})));
        else
            events.push_back(Event::line(LineStyle::sys, L("fragment.piece", {echo, std::to_string(got), std::to_string(total)})));
        return {std::move(events), true};
    }

    // A bait counts when first read, even when there is no room to keep it.
    if (file->bait && !readEver.count(id)) ++baits;

    const bool held = holds(memories, id);
    if (!held && story.memoryLimit && *story.memoryLimit < spaceUsed() + 1) {
        append(events, readWithoutRoom(*file, id));
        return {std::move(events), true};
    }
    if (held) return {std::move(events), true};

    memories.push_back(Memory{id, file->memoryTitle.value_or(file->name), current,
                              file->knowledge.value_or(std::vector<std::string>{})});
    if (readEver.count(id)) {
        // Read before, then forgotten or never kept: it comes back without its story.
        events.push_back(Event::line(LineStyle::ravi, L("read.remember")));
    } else {
        readEver.insert(id);
        append(events, apply(file->beats));
    }
    return {std::move(events), true};
}

Game::Outcome Game::scan()
{
    std::vector<Event> events{Event::progress("scan", 1.1)};

    const auto links = nodes.at(current).data.links;
    std::vector<std::string> rows;
    for (const auto& id : links) {
        const auto it = nodes.find(id);
        // A node the archive sweep wiped is gone for good: a scan does not find it again.
        if (it == nodes.end() || isSwept(id)) continue;
        auto& node = it->second;
        node.discovered = true;

        std::string status;
        if (node.owned)
            status = L("scan.here");
        else if (node.data.defense)
            status = L("scan.defense", {node.data.defense->label});
        else
            status = L("scan.noDefense");

        std::string row = "  " + column(id, 12) + " " + column(node.data.name, 12) + " " + status;
        if (node.data.monitored.value_or(false)) row += "  · VORAVEVI";
        rows.push_back(std::move(row));
    }
    events.push_back(Event::line(LineStyle::ok, text::join(rows, "\n")));

    if (!readEver.count("scan")) {
        readEver.insert("scan");
        events.push_back(Event::line(LineStyle::ravi, L("scan.first.ravi")));
        events.push_back(Event::line(LineStyle::sys, L("scan.first.hint")));
    }
    return {std::move(events), true};
}

Game::Outcome Game::link(const std::string& rest)
{
    // The node is named by its id exactly as typed.
    const auto it = nodes.find(rest);
    if (it == nodes.end() || !it->second.discovered)
        return {{Event::line(LineStyle::err, L("link.unknown", {orNone(rest)}))}, false};
    auto& target = it->second;
    const auto& data = target.data;

    if (story.sweep && rest == story.sweep->exit) return tryExit(*story.sweep);
    if (rest == current) return {{Event::line(LineStyle::sys, L("link.already"))}, false};
    if (closed.count(rest)) {
        if (data.closed.value_or(false)) {
            const std::string label = data.defense ? data.defense->label : std::string();
            return {{Event::line(LineStyle::err, L("link.off", {data.name, label}))}, false};
        }
        return {{Event::line(LineStyle::err, L("hunt.isClosed", {data.name}))}, false};
    }

    current = rest;
    std::vector<Event> events{Event::progress("link", 0.6),
                              Event::line(LineStyle::ok, L("link.ok", {data.name, rest}))};
    if (!target.owned) {
        // A login defence opens to whoever arrives knowing the way in.
        if (data.defense && data.defense->login.value_or(false) && accessible(data)) {
            target.owned = true;
            events.push_back(Event::line(LineStyle::ok, L("link.login", {data.name})));
            append(events, apply(data.onSpread));
        } else {
            events.push_back(Event::line(LineStyle::sys, L("link.noFragment")));
        }
    }
    if (data.monitored.value_or(false) && sentinelAwake)
        events.push_back(Event::line(LineStyle::err, L("link.monitored")));
    return {std::move(events), true};
}

Game::Outcome Game::back()
{
    if (current == story.start) return {{Event::line(LineStyle::sys, L("back.already"))}, false};
    current = story.start;
    return {{Event::line(LineStyle::ok, L("back.ok", {currentName()}))}, true};
}

}  // namespace halvane
