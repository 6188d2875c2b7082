#pragma once
// Shared by the desktop tests: the desk fixture chapter with the player seated at the owner's
// computer, a desktop record written inline as JSON, and a string table whose desktop texts show
// their key and arguments ("desk.opened(Mail)"), so answers can be checked word for word.

#include "engine/Game.h"
#include "json/Decode.h"
#include "Fixtures.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace halvane::desk {

// The fixture table plus the desktop texts, each shown as its key with its arguments.
inline Strings strings()
{
    auto table = fixtures::strings();
    const std::vector<std::pair<const char*, int>> keys{
        {"desk.noWindow", 1}, {"desk.noApp", 2},       {"desk.noElement", 3},   {"desk.noField", 1},
        {"desk.opened", 1},   {"desk.focused", 1},     {"desk.closed", 1},      {"desk.clicked", 2},
        {"desk.typed", 2},    {"desk.watch", 1},       {"desk.ownerAway", 1},   {"desk.tag.owner", 1},
        {"desk.windows", 1},  {"desk.windows.one", 1}, {"desk.vision", 1},      {"desk.watchMemory", 1},
        {"unknown", 1},       {"desk.watchNothing", 1}, {"desk.watchNothing.2", 1}, {"desk.watchNothing.3", 1},
        {"desk.watchNothing.4", 1}
    };
    for (const auto& [key, count] : keys) {
        std::string text = std::string(key) + "(";
        for (int i = 0; i < count; ++i) text += (i ? "; {" : "{") + std::to_string(i) + "}";
        table.table[key] = text + ")";
    }
    return table;
}

// A desktop record from its JSON text.
inline DesktopData record(const std::string& text)
{
    const auto j = nlohmann::json::parse(text);
    return json::Value(j, "desktop").as<DesktopData>();
}

// A fresh game of the desk fixture ("desk.en.json"), its desktop replaced by `desktop` when
// given. The player is not moved: the game starts on the edge node, away from the screen.
inline Game game(const std::optional<std::string>& desktop = std::nullopt, const Game::Marks& marks = {})
{
    auto story = fixtures::story("desk");
    if (desktop) story.desktop = record(*desktop);
    return Game(std::move(story), strings(), "desk", marks);
}

// Puts the player on the host node, owning it.
inline void sit(Game& g)
{
    g.current = g.story.desktop->host;
    g.nodes.at(g.current).owned = true;
}

inline Game seated(const std::optional<std::string>& desktop = std::nullopt, const Game::Marks& marks = {})
{
    auto g = game(desktop, marks);
    sit(g);
    return g;
}

inline Event line(LineStyle style, std::string text)
{
    return Event::line(style, std::move(text));
}

inline Event change(DesktopChange c)
{
    return Event::desktop(std::move(c));
}

}  // namespace halvane::desk
