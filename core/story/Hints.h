#pragma once
// The chapter's hints, in order: the current hint is the first whose condition holds on the
// game's state. Each is told by RAVI, or by VORAVEVI when its voice says so.

#include "json/Decode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// Holds when all of its present parts hold; an empty condition always holds.
struct HintCondition {
    std::optional<std::vector<std::string>> has;
    std::optional<std::vector<std::string>> lacks;
    std::optional<std::vector<std::string>> owns;
    std::optional<std::vector<std::string>> notOwns;
    std::optional<std::vector<std::string>> discovered;
    std::optional<std::vector<std::string>> notDiscovered;
    std::optional<std::string> at;
    std::optional<std::string> notAt;
    std::optional<bool> awake;
    std::optional<std::int64_t> minAttention;
    std::optional<std::map<std::string, std::string>> marks;
    // The desktop's vision level; without a desktop only 0 holds.
    std::optional<std::int64_t> vision;
    std::optional<bool> ownerHere;

    bool operator==(const HintCondition&) const = default;
};

struct HintData {
    HintCondition when;
    std::string ravi;
    // Commands to try; written under the key "try".
    std::optional<std::string> tryCommands;
    // "sentinel" has VORAVEVI say it; anything else, or none, RAVI.
    std::optional<std::string> voice;

    bool operator==(const HintData&) const = default;
};

void decode(const json::Value& v, HintCondition& out);
void decode(const json::Value& v, HintData& out);

}  // namespace halvane
