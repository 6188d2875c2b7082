// Stand-in definitions; removed when the real ones land.
#include "model/pending/Interim.h"

#include "model/GameViewModel.h"

namespace halvane {

std::set<std::string> pending::earned(const Game*, const Campaign&) { return {}; }

std::vector<std::string> pending::unlock(Campaign&, const std::set<std::string>&, Timestamp) { return {}; }

std::optional<SaveGame> pending::translated(const SaveGame& save, Language language)
{
    if (save.language == language) return save;
    return std::nullopt;
}

QCoro::Task<std::vector<Event>> GameViewModel::understood(std::vector<Event> events) { co_return events; }

QCoro::Task<Event> GameViewModel::voiced(Event event) { co_return event; }

}  // namespace halvane
