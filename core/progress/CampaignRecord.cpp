// Recording a won chapter into the campaign: the one piece of the campaign that reads a game.

#include "engine/Game.h"
#include "progress/Campaign.h"
#include "text/Text.h"

namespace halvane {

Game::Marks Game::finalMarks() const
{
    Marks out = marks;
    for (const auto& [key, value] : skillMarks()) out.insert_or_assign(key, value);
    return out;
}

bool Campaign::record(const Game& game, Timestamp at)
{
    if (game.phase != Phase::won) return false;
    completed.insert_or_assign(game.chapterId, ChapterResult{game.finalMarks(), at});

    const auto final = game.marks.find("final");
    if (final == game.marks.end()) return true;
    endings.insert(final->second);
    if (final->second != "apagar") return true;

    // A new run after erasing starts with what this one knew, under "legado.".
    Marks carried{{"legado", "sim"}};
    for (const auto& [key, value] : game.marks)
        if (key != "final" && !text::startsWith(key, "legado")) carried.insert_or_assign("legado." + key, value);
    legacy = std::move(carried);
    return true;
}

}  // namespace halvane
