// What the desktop panel draws and which desktop commands are offered as chips: the open
// windows as far as the player's sight goes (process names only below level 2, then titles and
// on-screen elements), both cursors, and the owner's presence.

#include "engine/Game.h"

namespace halvane {

std::optional<DesktopView> Game::desktopView() const
{
    if (!desktop() || !desk) return std::nullopt;
    const bool sharp = desk->vision >= 2;

    DesktopView view;
    view.vision = desk->vision;
    view.perception = desk->perception;
    view.ownerName = ownerName();
    view.ownerHere = desk->ownerHere;
    view.here = atDesktop();
    view.raviAt = desk->raviAt;
    if (desk->ownerHere && !desk->open.empty()) view.ownerAt = desk->open.back();

    for (const auto& id : desk->open) {
        const auto* a = app(id);
        if (!a) continue;
        WindowView window;
        window.id = a->id;
        window.name = a->name;
        window.process = a->process;
        if (sharp) {
            window.title = a->title;
            for (const auto& element : a->elements) window.elements.push_back({element.id, element.kind, element.text});
        }
        window.front = id == desk->open.back();
        const auto frame = a->frame.value_or(AppData::defaultFrame);
        window.x = frame[0];
        window.y = frame[1];
        window.width = frame[2];
        window.height = frame[3];
        view.windows.push_back(std::move(window));
    }
    return view;
}

std::vector<std::string> Game::deskSuggestions() const
{
    if (!desktop() || !atDesktop() || !desk || desk->vision <= 0) return {};
    std::vector<std::string> chips{"windows", "watch"};
    if (desk->vision >= 2 && !desk->open.empty())
        if (const auto* front = app(desk->open.back())) chips.push_back("look " + front->name);
    return chips;
}

}  // namespace halvane
