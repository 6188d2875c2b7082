#pragma once
// Stand-ins while achievements and save translation are being written: nothing is earned, and a
// save stays in its own language.
// Removed when those land.

#include "progress/Campaign.h"
#include "progress/SaveGame.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace halvane {

class Game;

namespace pending {

std::set<std::string> earned(const Game* game, const Campaign& campaign);
std::vector<std::string> unlock(Campaign& campaign, const std::set<std::string>& ids, Timestamp at);
std::optional<SaveGame> translated(const SaveGame& save, Language language);

}  // namespace pending
}  // namespace halvane
