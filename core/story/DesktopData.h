#pragma once
// The owner's computer in a desktop chapter: the node that hosts it, whose it is, its apps with
// their windows and on-screen elements, what clicking and typing do, the owner's timetable,
// the levels of the player's vision and the thresholds of the owner's growing perception.

#include "json/Decode.h"
#include "story/Beat.h"
#include "story/Sentinel.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

// Buttons and lists are clicked, fields typed into, text only read. Raw values are the names.
enum class ElementKind { button, field, text, list };

template <> inline constexpr std::array<std::string_view, 4> caseNames<ElementKind>{"button", "field", "text", "list"};

// One level of the player's sight on the desktop, reached once `requires` is known (and every
// earlier level's).
struct VisionLevel {
    // Key "requires" (a C++ keyword).
    std::string requires_;
    std::optional<std::vector<Beat>> beats;

    bool operator==(const VisionLevel&) const = default;
};

// What an element does when clicked, or when the right text is typed into it. Every part may
// be absent.
struct DesktopAction {
    // Knowledge that must all be known (key "requires"); else the action is locked.
    std::optional<std::vector<std::string>> requires_;
    std::optional<std::vector<Beat>> locked;
    // An app whose window the action opens.
    std::optional<std::string> opens;
    // Knowledge the action grants as a new memory, with its title.
    std::optional<std::vector<std::string>> knowledge;
    std::optional<std::string> memoryTitle;
    std::optional<std::vector<Beat>> beats;
    // Extra perception the action causes.
    std::optional<std::int64_t> noise;
    std::optional<bool> ends;
    std::optional<std::int64_t> minutes;
    // Calms the owner: perception drops to 0 and stays there.
    std::optional<bool> calm;
    // Played instead of the whole action while the owner is away.
    std::optional<std::vector<Beat>> ifAway;

    bool operator==(const DesktopAction&) const = default;
};

// What typing into a field does; without `expects` any text is accepted.
struct TypeAction {
    std::optional<std::string> expects;
    DesktopAction right;
    std::optional<std::vector<Beat>> wrong;

    bool operator==(const TypeAction&) const = default;
};

// One on-screen element of a window; `id` is the name the player clicks it by.
struct ElementData {
    std::string id;
    ElementKind kind = ElementKind::button;
    std::optional<std::string> text;
    std::optional<DesktopAction> click;
    std::optional<TypeAction> type;

    bool operator==(const ElementData&) const = default;
};

// One app of the computer, with its window.
struct AppData {
    // The rectangle of a window without a usable frame: x, y, width, height.
    static constexpr std::array<double, 4> defaultFrame{0.1, 0.1, 0.5, 0.5};

    std::string id;
    std::string name;
    // The window's label while vision is below 2.
    std::string process;
    // The window's title, shown from vision 2.
    std::string title;
    std::optional<bool> open;
    // The window's rectangle as fractions of the desktop area (x, y, width, height): the first
    // four numbers of the document's "frame". A frame of fewer than four numbers is treated as
    // absent, so the window takes `defaultFrame`.
    std::optional<std::array<double, 4>> frame;
    std::vector<ElementData> elements;

    bool operator==(const AppData&) const = default;
};

// One step of the owner's timetable, identified by its position in the schedule.
struct ScheduleEntry {
    std::int64_t at = 0;
    std::optional<std::string> open;
    std::optional<std::string> close;
    std::optional<std::string> focus;
    // True: the owner leaves; false: the owner comes back.
    std::optional<bool> away;
    // Played when the player is at the desktop.
    std::optional<std::vector<Beat>> beats;
    // Played at the desktop with vision 2 or more.
    std::optional<std::vector<Beat>> seen;
    // Played to a watching player with vision between minVision (1) and maxVision (3).
    std::optional<std::vector<Beat>> watched;
    std::optional<std::int64_t> minVision;
    std::optional<std::int64_t> maxVision;
    // Perception added to the owner's.
    std::optional<std::int64_t> alert;
    // Knowledge a watching player receives as a new memory, with its title.
    std::optional<std::vector<std::string>> knowledge;
    std::optional<std::string> memoryTitle;
    std::optional<std::map<std::string, std::string>> ifMarks;

    bool operator==(const ScheduleEntry&) const = default;
};

struct DesktopData {
    // The node whose computer this is.
    std::string host;
    // The person who uses it; the first word of their name is the owner's display name.
    std::string owner;
    std::vector<VisionLevel> levels;
    std::vector<AppData> apps;
    std::optional<std::vector<ScheduleEntry>> schedule;
    // Beats played once each when the owner's perception first reaches `at`.
    std::optional<std::vector<Threshold>> perception;
    // Played when perception reaches 100 and the chapter is lost.
    std::vector<Beat> caught;
    // The owner sits at the computer when the chapter starts; absent means true.
    std::optional<bool> present;

    bool operator==(const DesktopData&) const = default;
};

void decode(const json::Value& v, VisionLevel& out);
void decode(const json::Value& v, DesktopAction& out);
void decode(const json::Value& v, TypeAction& out);
void decode(const json::Value& v, ElementData& out);
void decode(const json::Value& v, AppData& out);
void decode(const json::Value& v, ScheduleEntry& out);
void decode(const json::Value& v, DesktopData& out);

}  // namespace halvane
