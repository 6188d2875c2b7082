// The memory space: in some chapters the player can hold only so much. Every memory takes one
// unit, and echoes (pieced together from fragment files spread over the network) take their
// size unless their free marks hold. Carrying, forgetting and reading without room live here.
#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>

namespace halvane {

namespace {

std::string pathOf(const NodeData& node, const FileData& file)
{
    // The same form serves as memory id and as entry in pieces, so a change here would break the
    // lookups that compare the two.
    return node.ip + "/" + file.name;
}

// The first file of the chapter, in document order, whose path is `path`.
const FileData* fileAt(const StoryData& story, const std::string& path)
{
    for (const auto& node : story.nodes)
        for (const auto& file : node.files)
            if (pathOf(node, file) == path) return &file;
    return nullptr;
}

}  // namespace

// An empty result means that the chapter sets no limit, which is not the same as a limit of 0.
std::optional<SpaceView> Game::space() const
{
    if (!story.memoryLimit) return std::nullopt;
    return SpaceView{spaceUsed(), *story.memoryLimit};
}

// Summed afresh on each call rather than stored. Five memories, an echo of size 3 and one of size
// 2 whose free marks hold make 8.
std::int64_t Game::spaceUsed() const
{
    auto used = static_cast<std::int64_t>(memories.size());
    for (const auto* echo : carried()) used += echoSize(*echo);
    return used;
}

// Depends on the marks of the moment, so the space in use can rise or fall without anything being
// carried or forgotten.
std::int64_t Game::echoSize(const EchoData& echo) const
{
    return echo.free && marksMatch(*echo.free) ? 0 : echo.size;
}

// Keeps the order in which the echoes were taken up. An id this chapter has no data for is
// skipped, so it takes no space and gives no knowledge. The pointers lead into the story, not into
// echoes, and so outlive a removal from that list.
std::vector<const EchoData*> Game::carried() const
{
    std::vector<const EchoData*> out;
    for (const auto& id : echoes)
        if (const auto* echo = echoData(id)) out.push_back(echo);
    return out;
}

const EchoData* Game::echoData(const std::string& id) const
{
    if (!story.echoes) return nullptr;
    for (const auto& echo : *story.echoes)
        if (echo.id == id) return &echo;
    return nullptr;
}

std::vector<EchoView> Game::echoList() const
{
    std::vector<EchoView> out;
    for (const auto* echo : carried()) out.push_back(EchoView{echo->id, echo->title, echoSize(*echo)});
    return out;
}

// Each carried echo gives an item of its own, "echo." and its id, besides the knowledge it brings.
// All of it is derived from what is carried now, so it goes when the echo is forgotten.
std::set<std::string> Game::echoKnowledge() const
{
    std::set<std::string> out;
    for (const auto* echo : carried()) {
        out.insert("echo." + echo->id);
        if (echo->knowledge) out.insert(echo->knowledge->begin(), echo->knowledge->end());
    }
    return out;
}

// Lists where the pieces of an echo lie in the whole chapter, found or not; carriable and carry
// compare it with pieces.
std::vector<std::string> Game::fragments(const std::string& id) const
{
    std::vector<std::string> out;
    for (const auto& node : story.nodes)
        for (const auto& file : node.files)
            if (file.fragment == id) out.push_back(pathOf(node, file));
    return out;
}

// Offers the echoes that are complete and not yet carried. Room is not looked at here; carry does
// that.
std::vector<const EchoData*> Game::carriable() const
{
    std::vector<const EchoData*> out;
    if (!story.echoes) return out;
    for (const auto& echo : *story.echoes) {
        if (std::find(echoes.begin(), echoes.end(), echo.id) != echoes.end()) continue;
        const auto paths = fragments(echo.id);
        // Needed because all_of is true for an empty range: an echo without any fragment file
        // would otherwise be offered as complete.
        if (paths.empty()) continue;
        if (std::all_of(paths.begin(), paths.end(), [&](const std::string& p) { return pieces.count(p) != 0; }))
            out.push_back(&echo);
    }
    return out;
}

// The checks run from unknown to already carried, incomplete and too large, and each refusal
// leaves everything unchanged. Only then is the echo added, its beats applied and the space
// reported.
Game::Outcome Game::carry(const std::string& rest)
{
    if (!story.echoes) return {{Event::line(LineStyle::err, L("unknown", {"carry"}))}, false};

    // Echo ids are written in lower case; the argument is lower-cased but not trimmed.
    const std::string id = text::lower(rest);
    const EchoData* echo = echoData(id);
    if (!echo) return {{Event::line(LineStyle::err, L("carry.unknown", {orNone(rest)}))}, false};

    if (std::find(echoes.begin(), echoes.end(), id) != echoes.end())
        return {{Event::line(LineStyle::sys, L("carry.already", {echo->title}))}, false};

    const auto paths = fragments(id);
    const auto have = std::count_if(paths.begin(), paths.end(), [&](const std::string& p) { return pieces.count(p) != 0; });
    if (have != static_cast<std::ptrdiff_t>(paths.size()))
        return {{Event::line(LineStyle::ravi, raviPrefix + L("carry.missing", {id, std::to_string(have),
                                                                                std::to_string(paths.size())}))},
                false};

    const std::int64_t cost = echoSize(*echo);
    // Filling the space exactly is allowed: with a limit of 10 and 7 in use, a cost of 3 passes
    // and 4 is refused. Without a limit the cost does not matter.
    if (story.memoryLimit && spaceUsed() + cost > *story.memoryLimit)
        return {{Event::line(LineStyle::err, L("carry.full", {echo->title, std::to_string(cost)})),
                 Event::line(LineStyle::sys, L("space.forgetHint"))},
                false};

    // Added before its beats run, so they and the space line below already count it as carried.
    echoes.push_back(id);
    std::vector<Event> events{Event::progress(L("progress.carry"), 1.4), Event::haptic(Haptic::light),
                              Event::line(LineStyle::hl, L("carry.ok", {echo->title}))};
    auto beats = apply(echo->onCarry);
    events.insert(events.end(), beats.begin(), beats.end());
    if (story.memoryLimit)
        events.push_back(Event::line(LineStyle::sys, L("space.now", {std::to_string(spaceUsed()),
                                                                      std::to_string(*story.memoryLimit)})));
    return {std::move(events), true};
}

// Frees space by dropping an echo or a memory. The two differ in what remains: a forgotten echo
// takes its knowledge along, while that of a memory moves to retained.
Game::Outcome Game::forget(const std::string& rest)
{
    if (!story.memoryLimit) return {{Event::line(LineStyle::err, L("forget.never"))}, false};

    const std::string needle = text::normalized(rest);
    // An empty word must stop here, or it could match a title that normalizes to nothing.
    if (needle.empty()) return {{Event::line(LineStyle::err, L("forget.usage"))}, false};

    // Calculates when called, not here, so it must be called after the removal and the beats to
    // show the new figure.
    const auto spaceNow = [&] {
        return Event::line(LineStyle::sys, L("space.now", {std::to_string(spaceUsed()), std::to_string(*story.memoryLimit)}));
    };

    // A carried echo first, by id or by title.
    for (const auto* echo : carried()) {
        // The id is compared as written, the title only after being normalized. The loop runs over
        // the list carried() returned, so erasing from echoes inside it does no harm.
        if (echo->id != needle && text::normalized(echo->title) != needle) continue;
        const std::string id = echo->id;
        echoes.erase(std::remove(echoes.begin(), echoes.end(), id), echoes.end());
        std::vector<Event> events{Event::line(LineStyle::err, L("forget.echo", {echo->title}))};
        auto beats = apply(echo->onForget);
        events.insert(events.end(), beats.begin(), beats.end());
        events.push_back(spaceNow());
        return {std::move(events), true};
    }

    // Then a memory, by its title or by the name of the file it came from.
    const auto match = std::find_if(memories.begin(), memories.end(), [&](const Memory& memory) {
        if (text::normalized(memory.title) == needle) return true;
        const FileData* file = fileAt(story, memory.id);
        return file && text::normalized(file->name) == needle;
    });
    if (match == memories.end()) return {{Event::line(LineStyle::err, L("forget.unknown", {rest}))}, false};

    // Copied because the erase below invalidates match, while the id, title and knowledge are
    // still needed afterwards.
    const Memory memory = *match;
    memories.erase(std::remove_if(memories.begin(), memories.end(), [&](const Memory& m) { return m.id == memory.id; }),
                   memories.end());
    // The memory gives up its unit of space but not what it taught.
    retained.insert(memory.knowledge.begin(), memory.knowledge.end());

    std::vector<Event> events{Event::line(LineStyle::err, L("forget.memory", {memory.title})),
                              Event::line(LineStyle::ravi, raviPrefix + L("forget.kept"))};
    if (const FileData* file = fileAt(story, memory.id); file && file->forget)
        events.push_back(Event::line(LineStyle::ravi, raviPrefix + *file->forget));
    events.push_back(spaceNow());
    return {std::move(events), true};
}

// Reading with the space full makes no memory, yet the knowledge is kept in retained. What asks
// for a held memory, such as proofCount, does not see such a reading.
std::vector<Event> Game::readWithoutRoom(const FileData& file, const std::string& id)
{
    if (file.knowledge) retained.insert(file.knowledge->begin(), file.knowledge->end());
    std::vector<Event> events;
    // insert reports true only for a new id, so the beats run on the first reading alone; later
    // ones give just the two lines about space.
    if (readEver.insert(id).second) events = apply(file.beats);
    events.push_back(Event::line(LineStyle::err, L("space.noRoom")));
    events.push_back(Event::line(LineStyle::sys, L("space.forgetHint")));
    return events;
}

}  // namespace halvane
