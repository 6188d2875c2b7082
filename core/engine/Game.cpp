/*
 * Builds a playable chapter from its loaded document, string table and carried marks, and answers
 * simple queries about it. The `chapter` overloads load what the caller did not supply and hand it
 * to the constructor, which derives the starting network, knowledge, phase and desktop. The
 * queries then read that state without changing it.
 */
#include "engine/Game.h"

#include "story/Bundle.h"
#include "story/StoryLoader.h"
#include "text/Text.h"

#include <algorithm>
#include <utility>

namespace halvane {

// Members initialise in the order the header declares them, so `story` must stay ahead of
// `chapterId`, `current` and `clock`, which read it. `marks` copies `startMarks` before
// `inherited` moves from it.
Game::Game(StoryData storyData, Strings table, std::string id, Marks startMarks)
    : story(std::move(storyData)),
      strings(std::move(table)),
      chapterId(story.id ? *story.id : std::move(id)),
      marks(startMarks),
      inherited(std::move(startMarks)),
      current(story.start),
      clock(story.clockStart)
{
    // The network. A later node with the same ip replaces the earlier one.
    for (const auto& node : story.nodes) {
        const bool owned = node.owned.value_or(false);
        // Owning a node implies knowing it, but `unlisted` overrides both: an owned, unlisted node
        // starts undiscovered.
        const bool discovered = (owned || node.known.value_or(false)) && !node.unlisted.value_or(false);
        nodes.insert_or_assign(node.ip, NodeState{node, discovered, owned});
        if (node.closed.value_or(false)) closed.insert(node.ip);
    }

    // Echoes carried out of earlier chapters stay known as "echo." + id.
    if (const auto it = marks.find("ecos"); it != marks.end()) {
        std::size_t start = 0;
        const std::string& value = it->second;
        // Splits on commas and skips empty items: "a,,b" retains "echo.a" and "echo.b". The last
        // item ends at `size()`, so `start` then passes it and the loop stops.
        while (start <= value.size()) {
            const auto end = std::min(value.find(',', start), value.size());
            if (end > start) retained.insert("echo." + value.substr(start, end - start));
            start = end + 1;
        }
    }

    for (const auto& person : story.people) people.insert_or_assign(person.id, person);

    phase = story.prologue ? Phase::prologue : Phase::playing;

    const auto chapterModules = story.modules.value_or(std::vector<std::string>{});
    if (std::find(chapterModules.begin(), chapterModules.end(), "desktop") != chapterModules.end())
        desk = makeDesk(story.desktop);

    // Only the mark's presence counts, not its value.
    seesHidden = marks.count("skill.hidden") != 0;

    // Needs `desk` already made; a value that does not parse leaves the default vision.
    if (const auto it = marks.find("skill.vision"); it != marks.end() && desk)
        if (const auto vision = text::parseInt(it->second)) desk->vision = *vision;
}

Game Game::chapter1(Language language)
{
    return chapter("chapter1", language, {});
}

Game Game::chapter(const std::string& id, Language language, const Marks& marks)
{
    return chapter(id, language, marks, bundleDirectory());
}

Game Game::chapter(const std::string& id, Language language, const Marks& marks, const std::filesystem::path& bundle)
{
    auto story = StoryLoader::load(id, language, bundle);
    return Game(std::move(story), Strings::load(language, bundle), id, marks);
}

Game Game::chapter(const std::string& id, Strings strings, const Marks& marks)
{
    // `strings.language` is read here, before the next statement moves `strings` away.
    auto story = StoryLoader::load(id, strings.language, bundleDirectory());
    return Game(std::move(story), std::move(strings), id, marks);
}

std::int64_t Game::chapterNumber() const
{
    return story.number.value_or(1);
}

std::string Game::chapterTitle() const
{
    return story.title;
}

std::optional<std::string> Game::nextChapter() const
{
    return phase == Phase::won ? story.next : std::nullopt;
}

Language Game::language() const
{
    return strings.language;
}

std::int64_t Game::deadline() const
{
    return story.deadline;
}

std::optional<std::int64_t> Game::hintsLeft() const
{
    if (!hintLimit) return std::nullopt;
    // `hintsUsed` can be negative after a bonus, so a limit of 3 with -1 used leaves 4.
    return std::max<std::int64_t>(*hintLimit - hintsUsed, 0);
}

std::optional<DeskState> Game::makeDesk(const std::optional<DesktopData>& data)
{
    if (!data) return std::nullopt;
    DeskState state;
    for (const auto& app : data->apps)
        if (app.open.value_or(false)) state.open.push_back(app.id);
    state.ownerHere = data->present.value_or(true);
    return state;
}

}  // namespace halvane
