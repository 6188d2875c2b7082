#pragma once
// VORAVEVI as a chapter scripts it: what plays when it wakes, at each level of its attention
// and at a purge, its blind spots, and the topics of free talk with it.

#include "json/Decode.h"
#include "story/Beat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// Beats that fire once a level (0 to 100) is reached: VORAVEVI's attention, or the desktop
// owner's perception.
struct Threshold {
    std::int64_t at = 0;
    std::vector<Beat> beats;

    bool operator==(const Threshold&) const = default;
};

// A blind spot: a command starting with `prefix` goes unseen once `requires` is known.
struct SentinelException {
    std::string prefix;
    // Key "requires" (a C++ keyword).
    std::string requires_;
    std::optional<std::vector<Beat>> beats;

    bool operator==(const SentinelException&) const = default;
};

// One subject VORAVEVI can be talked into, selected by its keywords.
struct TalkTopic {
    std::string id;
    std::vector<std::string> words;
    // What the topic is about, for the language-model classifier.
    std::string about;
    // The sentence offered to the player for completion.
    std::string say;
    std::string reply;

    bool operator==(const TalkTopic&) const = default;
};

// Free talk with VORAVEVI: open under `ifMarks`, or while it is awake when there are none.
struct TalkData {
    std::optional<std::map<std::string, std::string>> ifMarks;
    std::vector<TalkTopic> topics;
    // Replies, in rotation, for talk that matches no topic.
    std::vector<std::string> fallback;

    bool operator==(const TalkData&) const = default;
};

struct SentinelData {
    std::vector<Beat> wake;
    std::vector<Threshold> thresholds;
    std::vector<Beat> purge;
    std::vector<Beat> riskyPersona;
    std::vector<Beat> report;
    std::optional<std::vector<SentinelException>> exceptions;
    std::optional<TalkData> talk;

    bool operator==(const SentinelData&) const = default;
};

void decode(const json::Value& v, Threshold& out);
void decode(const json::Value& v, SentinelException& out);
void decode(const json::Value& v, TalkTopic& out);
void decode(const json::Value& v, TalkData& out);
void decode(const json::Value& v, SentinelData& out);

}  // namespace halvane
