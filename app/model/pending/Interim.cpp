// Stand-in definitions; removed when the real ones land.
#include "model/pending/Interim.h"

namespace halvane {

std::set<std::string> pending::earned(const Game*, const Campaign&) { return {}; }

std::vector<std::string> pending::unlock(Campaign&, const std::set<std::string>&, Timestamp) { return {}; }

std::optional<SaveGame> pending::translated(const SaveGame& save, Language language)
{
    if (save.language == language) return save;
    return std::nullopt;
}

}  // namespace halvane
