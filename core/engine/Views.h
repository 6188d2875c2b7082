#pragma once
// The read-only snapshots the engine builds for the panels: the memory space and carried
// echoes, the hunter's whereabouts, the skills, and the owner's desktop as far as the player
// can see it. Built fresh on every read; the map's NodeView lives with the events.

#include "story/DesktopData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// How much of the memory space is taken, out of the chapter's limit.
struct SpaceView {
    std::int64_t used = 0;
    std::int64_t limit = 0;

    bool operator==(const SpaceView&) const = default;
};

// One carried echo with the space it takes now (0 while its free marks hold).
struct EchoView {
    std::string id;
    std::string title;
    std::int64_t size = 0;

    bool operator==(const EchoView&) const = default;
};

// The hunter as the status panel shows it: who, where it is now, and its next step when foreseen.
struct HuntView {
    std::string who;
    std::string now;
    std::optional<std::string> next;

    bool operator==(const HuntView&) const = default;
};

// One skill with its texts already looked up; a locked skill shows the locked texts.
struct SkillView {
    std::string id;
    std::string name;
    std::string detail;
    std::int64_t level = 0;
    std::int64_t max = 0;
    bool locked = false;

    bool operator==(const SkillView&) const = default;
};

struct ElementView {
    std::string id;
    ElementKind kind = ElementKind::button;
    std::optional<std::string> text;

    bool operator==(const ElementView&) const = default;
};

// One open window; its title and elements show only from vision 2.
struct WindowView {
    std::string id;
    std::string name;
    std::string process;
    std::optional<std::string> title;
    std::vector<ElementView> elements;
    bool front = false;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const WindowView&) const = default;
};

// The owner's desktop as the player may see it; windows back to front.
struct DesktopView {
    std::int64_t vision = 0;
    std::int64_t perception = 0;
    std::string ownerName;
    bool ownerHere = false;
    // The player is at the desktop.
    bool here = false;
    std::vector<WindowView> windows;
    // The app under the player's cursor, and under the owner's.
    std::optional<std::string> raviAt;
    std::optional<std::string> ownerAt;

    bool operator==(const DesktopView&) const = default;
};

}  // namespace halvane
