#pragma once
// The records of a chapter's memory and time mechanics: beats that fall due on the clock,
// echoes the player can carry in a limited memory space, and the archive's timed sweep with
// its exit.

#include "json/Decode.h"
#include "story/Beat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// Beats due at clock minute `at`; consumed when due even if `ifMarks` fail then.
struct TimedBeat {
    std::int64_t at = 0;
    std::optional<std::map<std::string, std::string>> ifMarks;
    std::vector<Beat> beats;

    bool operator==(const TimedBeat&) const = default;
};

// Something the player can carry once every file naming it as `fragment` has been read.
struct EchoData {
    std::string id;
    std::string title;
    // Memory space it takes while carried.
    std::int64_t size = 0;
    // While these marks hold it takes no space.
    std::optional<std::map<std::string, std::string>> free;
    std::optional<std::vector<std::string>> knowledge;
    std::vector<Beat> onCarry;
    std::vector<Beat> onForget;

    bool operator==(const EchoData&) const = default;
};

// The archive's sweep: from `trigger` on, one node of `order` is wiped every `every` minutes
// until the player escapes through `exit` light enough.
struct SweepData {
    // Knowledge whose learning starts it; empty starts it at the chapter's clockStart.
    std::string trigger;
    std::int64_t every = 0;
    std::vector<std::string> order;
    std::string exit;
    std::int64_t capacity = 0;
    // An echo left behind at the exit when carried.
    std::optional<std::string> sacrifice;
    std::vector<Beat> start;
    std::vector<Beat> swept;
    std::vector<Beat> caught;
    std::vector<Beat> tooHeavy;
    std::vector<Beat> escape;
    // A caught player goes back to the start node instead of losing.
    std::optional<bool> sendsBack;

    bool operator==(const SweepData&) const = default;
};

void decode(const json::Value& v, TimedBeat& out);
void decode(const json::Value& v, EchoData& out);
void decode(const json::Value& v, SweepData& out);

}  // namespace halvane
