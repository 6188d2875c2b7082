#pragma once
// The 22 achievements: a fixed catalogue in three groups. Which ones the player has earned is
// worked out afresh from the campaign (chapters won, endings reached, the marks each win
// recorded) and from the chapter in play; only the unlock dates are kept, in the campaign.

#include "progress/Campaign.h"
#include "text/RawValue.h"

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

class Game;

// How an achievement shows while locked: story ones by name, choice ones by their hint,
// secret ones not at all.
enum class AchievementGroup { story, choice, secret };

template <> inline constexpr std::array<std::string_view, 3> caseNames<AchievementGroup>{"story", "choice", "secret"};

// One entry of the catalogue. Its texts are "ach." + id + ".name", ".desc" and ".hint".
struct Achievement {
    std::string id;
    AchievementGroup group = AchievementGroup::story;

    bool operator==(const Achievement&) const = default;
};

struct Achievements {
    Achievements() = delete;

    // The catalogue, in listing and unlocking order.
    static const std::vector<Achievement> all;

    // The ids earned now by the campaign and, when one is given, the game in play (whose win
    // counts before the campaign records it). May name endings outside the catalogue.
    static std::set<std::string> earned(const Game* game, const Campaign& campaign);
};

}  // namespace halvane
