#pragma once
// A beat is the story's smallest step: text in some style, a pause, a glitch, a feed post, a
// blackout, and changes to the game's state. Every list of beats in a chapter is played in
// order by the engine, which decides whether each beat applies and asks it for its events.

#include "engine/Event.h"
#include "json/Decode.h"
#include "text/Strings.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

struct Beat;

// A progress bar with its caption.
struct ProgressBeat {
    std::string label;
    double seconds = 0;

    bool operator==(const ProgressBeat&) const = default;
};

// A message posted to the side feed; an absent style is normal, an absent delay 0.
struct FeedBeat {
    std::string who;
    std::string text;
    std::optional<FeedStyle> style;
    std::optional<double> delay;

    bool operator==(const FeedBeat&) const = default;
};

// One accepted reply to a pending question; ids are written in lower case.
struct AskChoice {
    std::string id;
    std::vector<Beat> beats;

    bool operator==(const AskChoice&) const;
};

// A question a beat puts to the player; it waits for "reply" followed by one choice's id.
struct AskData {
    std::string id;
    std::vector<AskChoice> choices;

    bool operator==(const AskData&) const = default;
};

struct Beat {
    // Events.
    std::optional<double> pause;
    std::optional<double> glitch;
    std::optional<ProgressBeat> progress;
    std::optional<std::string> sys;
    std::optional<std::string> ok;
    std::optional<std::string> err;
    std::optional<std::string> hl;
    std::optional<std::string> big;
    std::optional<std::string> huge;
    std::optional<std::string> ravi;
    std::optional<std::string> sentinel;
    std::optional<std::string> dm;
    std::optional<FeedBeat> feed;
    // State: replaces the current objective.
    std::optional<std::string> objective;
    // A Haptic raw value; an unknown name plays as light.
    std::optional<std::string> haptic;
    // Gate: the beat plays only when these marks hold.
    std::optional<std::map<std::string, std::string>> ifMarks;
    std::optional<std::map<std::string, std::string>> setMarks;
    std::optional<std::string> checkpoint;
    // Gates on knowledge: all of ifKnows known, none of ifLacks.
    std::optional<std::vector<std::string>> ifKnows;
    std::optional<std::vector<std::string>> ifLacks;
    std::optional<AskData> ask;
    std::optional<bool> sentinelAwake;
    std::optional<std::int64_t> hintBonus;
    std::optional<std::vector<std::string>> reveal;
    std::optional<std::vector<std::string>> learn;
    std::optional<std::int64_t> huntShift;
    std::optional<double> blackout;

    // The beat's own events in their fixed order: pause, glitch, haptic, progress, the text
    // lines (sys, ok, err, hl, big, huge, ravi, sentinel, dm; one line per "\n" piece), the
    // feed post, the blackout. Reads nothing but the beat and the table.
    std::vector<Event> events(const Strings& strings) const;

    bool operator==(const Beat&) const = default;
};

inline bool AskChoice::operator==(const AskChoice&) const = default;

void decode(const json::Value& v, ProgressBeat& out);
void decode(const json::Value& v, FeedBeat& out);
void decode(const json::Value& v, AskChoice& out);
void decode(const json::Value& v, AskData& out);
void decode(const json::Value& v, Beat& out);

}  // namespace halvane
