#pragma once
// The owner's computer while the chapter runs: which windows are open, how much of the screen
// the player can see, how much the owner has noticed, whether the owner is there, and which
// timetable entries and perception thresholds have already played. Rebuilt by replay, never saved.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace halvane {

struct DeskState {
    // Open windows, back to front: the last id is the front window.
    std::vector<std::string> open;
    // The player's vision level; it never goes down.
    std::int64_t vision = 0;
    // The owner's perception of the intruder, 0 to 100.
    std::int64_t perception = 0;
    bool ownerHere = true;
    // Positions of the timetable entries already consumed.
    std::set<std::int64_t> fired;
    // The player gave "watch" in the command now being ticked.
    bool watching = false;
    // The app where the player last acted.
    std::optional<std::string> raviAt;
    // The `at` values of the perception thresholds already played.
    std::set<std::int64_t> spokenPerception;
    // The owner has been calmed: perception stays at 0.
    bool aware = false;
    // Watches that saw nothing; picks the next idle line.
    std::int64_t idleWatches = 0;

    bool operator==(const DeskState&) const = default;
};

}  // namespace halvane
