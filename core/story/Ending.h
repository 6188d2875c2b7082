#pragma once
// How a chapter closes: the final choice with its conditions, the endings each choice plays,
// and the parts of the world that fade away at set times before the end.

#include "json/Decode.h"
#include "story/Beat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// Holds when all of its present parts hold.
struct ChoiceCondition {
    std::optional<std::map<std::string, std::string>> marks;
    // No key may be a mark with exactly the given value.
    std::optional<std::map<std::string, std::string>> notMarks;
    std::optional<std::vector<std::string>> knows;
    // Each mark, read as a whole number, must be at least the given value.
    std::optional<std::map<std::string, std::int64_t>> atLeast;

    bool operator==(const ChoiceCondition&) const = default;
};

// One option of the final choice. Offered when `when` is absent or any of it holds, so an
// empty `when` is never offered.
struct Choice {
    // What the player replies; replies are lower-cased, so ids are written in lower case.
    std::string id;
    std::vector<Beat> beats;
    std::optional<std::vector<ChoiceCondition>> when;

    bool operator==(const Choice&) const = default;
};

struct EndingData {
    // Played when the end is reached and the choice is posed.
    std::vector<Beat> beats;
    std::vector<Choice> choices;
    // Played after the ending, by the person whose grant let the player in ("marina" otherwise).
    std::map<std::string, std::vector<Beat>> after;
    // Played instead of the choice when VORAVEVI never woke.
    std::optional<std::vector<Beat>> unseen;
    std::optional<std::vector<Beat>> before;
    std::optional<std::vector<Beat>> epilogue;

    bool operator==(const EndingData&) const = default;
};

// A part of the world that fades from clock minute `at`, once.
struct FadeStep {
    std::int64_t at = 0;
    std::string part;
    std::vector<Beat> beats;

    bool operator==(const FadeStep&) const = default;
};

void decode(const json::Value& v, ChoiceCondition& out);
void decode(const json::Value& v, Choice& out);
void decode(const json::Value& v, EndingData& out);
void decode(const json::Value& v, FadeStep& out);

}  // namespace halvane
