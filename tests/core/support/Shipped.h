#pragma once
// Shared by the core tests: the chapters as shipped in content/, entered fresh and played along
// their written walkthroughs (tests/walkthroughs).

#include "engine/Game.h"
#include "ContentPlay.h"

#include <cstddef>
#include <string>
#include <vector>

namespace halvane::shipped {

// The walkthrough's commands, blank lines left out.
inline std::vector<std::string> walkthrough(const std::string& chapter)
{
    return contentplay::lines(std::string(HALVANE_SOURCE_DIR) + "/tests/walkthroughs/" + chapter + ".txt");
}

// The shipped chapter entered fresh, its opening played and the first `steps` commands of its
// walkthrough typed.
inline Game chapter(const std::string& id, Language language, const Game::Marks& marks = {}, std::size_t steps = 0)
{
    auto game = Game::chapter(id, language, marks, HALVANE_CONTENT_DIR);
    game.intro();
    const auto commands = walkthrough(id);
    for (std::size_t i = 0; i < steps && i < commands.size(); ++i) game.execute(commands[i]);
    return game;
}

// The texts of the line events, in order.
inline std::vector<std::string> texts(const std::vector<Event>& events)
{
    std::vector<std::string> out;
    for (const auto& event : events)
        if (const auto* line = event.as<Line>()) out.push_back(line->text);
    return out;
}

}  // namespace halvane::shipped
