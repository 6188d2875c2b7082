// Small conversations between the story and the player: showing a remembered file to whoever is
// there, and the questions that beats put to the player, answered with "reply <choice>". The
// final choice of a chapter is offered in the same prompt format.

#include "engine/Game.h"
#include "text/Text.h"

namespace halvane {

namespace {

// "reply a  ·  reply b", the answers a prompt offers.
std::string replyEntries(const std::vector<std::string>& ids)
{
    std::vector<std::string> entries;
    for (const auto& id : ids) entries.push_back("reply " + id);
    return text::join(entries, "  \u00B7  ");
}

}  // namespace

Game::Outcome Game::show(const std::string& argument)
{
    const std::string wanted = text::normalized(argument);

    // The file a memory was taken from: the first file of the story whose path is the memory's id.
    const auto fileOf = [&](const Memory& memory) -> const FileData* {
        for (const auto& node : story.nodes)
            for (const auto& file : node.files)
                if (node.ip + "/" + file.name == memory.id) return &file;
        return nullptr;
    };

    const Memory* shown = nullptr;
    for (const auto& memory : memories) {
        const FileData* file = fileOf(memory);
        if ((file && text::normalized(file->name) == wanted) || text::normalized(memory.title) == wanted) {
            shown = &memory;
            break;
        }
    }
    const FileData* file = shown ? fileOf(*shown) : nullptr;
    if (!file) return {{Event::line(LineStyle::err, L("show.unknown", {orNone(argument)}))}, false};

    if (story.shows) {
        for (const auto& entry : *story.shows) {
            if (entry.file != file->name || !marksMatch(entry.ifMarks)) continue;
            if (entry.awake && *entry.awake != sentinelAwake) continue;
            return {apply(entry.beats), true};
        }
    }
    return {{Event::line(LineStyle::sys, L("show.nobody"))}, false};
}

std::optional<std::string> Game::askPrompt() const
{
    if (!pendingAsk) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& choice : pendingAsk->choices) ids.push_back(choice.id);
    return L("reply.prompt", {replyEntries(ids)});
}

std::optional<Game::Outcome> Game::answerAsk(const std::string& answer)
{
    if (!pendingAsk) return std::nullopt;
    // Only lower-cased: a choice is named as the story writes its id.
    const std::string typed = text::lower(answer);
    for (const auto& choice : pendingAsk->choices) {
        if (choice.id != typed) continue;
        // The question is settled before its beats play, and they may put a new one.
        const auto beats = choice.beats;
        pendingAsk.reset();
        return Outcome{apply(beats), true};
    }
    return Outcome{{Event::line(LineStyle::sys, *askPrompt())}, false};
}

std::string Game::replyPrompt() const
{
    std::vector<std::string> ids;
    for (const auto* choice : availableChoices()) ids.push_back(choice->id);
    return L("reply.prompt", {replyEntries(ids)});
}

}  // namespace halvane
