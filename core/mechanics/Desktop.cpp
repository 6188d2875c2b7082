// The owner's computer as the rest of the game sees it: whether the chapter has one, its apps,
// whether the player sits at it, the owner's name, the window order, and the tables that price
// and gate the eight desktop verbs.

#include "engine/Game.h"

#include <algorithm>

namespace halvane {

const std::map<std::string, Game::Cost> Game::deskCosts{
    {"windows", {1, 0}}, {"look", {2, 0}},  {"open", {3, 0}},  {"focus", {1, 0}},
    {"click", {2, 0}},   {"type", {3, 0}},  {"close", {1, 0}}, {"watch", {10, 0}},
};

const std::map<std::string, std::int64_t> Game::deskLevel{
    {"windows", 1}, {"look", 2}, {"open", 3}, {"focus", 3}, {"click", 3}, {"type", 3}, {"close", 3}, {"watch", 1},
};

const DesktopData* Game::desktop() const
{
    if (!story.modules || !story.desktop) return nullptr;
    const auto& list = *story.modules;
    if (std::find(list.begin(), list.end(), "desktop") == list.end()) return nullptr;
    return &*story.desktop;
}

const AppData* Game::app(const std::string& id) const
{
    const auto* data = desktop();
    if (!data) return nullptr;
    const auto it = std::find_if(data->apps.begin(), data->apps.end(), [&](const AppData& a) { return a.id == id; });
    return it == data->apps.end() ? nullptr : &*it;
}

bool Game::atDesktop() const
{
    const auto* data = desktop();
    if (!data || current != data->host) return false;
    const auto node = nodes.find(current);
    return node != nodes.end() && node->second.owned;
}

std::string Game::ownerName() const
{
    const auto* data = desktop();
    if (!data) return "?";
    const auto person = people.find(data->owner);
    if (person == people.end()) return "?";
    return firstName(person->second);
}

void Game::bringFront(const std::string& id)
{
    if (!desk) return;
    auto& open = desk->open;
    open.erase(std::remove(open.begin(), open.end(), id), open.end());
    open.push_back(id);
}

}  // namespace halvane
