#pragma once
// The records of a chapter's hunt: the hunter's timetable of nodes it reaches and closes, and
// the send verb's targets, where the player's proofs can be sent to end the chapter.

#include "json/Decode.h"
#include "story/Beat.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// One step of the hunter's timetable; it belongs to the timetable only while `ifMarks` hold.
struct HuntStep {
    // Clock minute, plus the game's hunt shift.
    std::int64_t at = 0;
    std::optional<std::map<std::string, std::string>> ifMarks;
    // The node the hunter reaches and closes.
    std::optional<std::string> node;
    // Knowledge items any one of which keeps that node open.
    std::optional<std::vector<std::string>> unless;
    std::string status;
    std::vector<Beat> beats;

    bool operator==(const HuntStep&) const = default;
};

struct HuntData {
    std::string who;
    // The hunter's status before any step has fired.
    std::string idle;
    std::vector<HuntStep> steps;
    // While known, listings tag bait files.
    std::optional<std::string> sense;
    // While known, the hunter's status shows its next step.
    std::optional<std::string> foresee;
    // Mark conditions any one of which forgives a caught player, once.
    std::optional<std::vector<std::map<std::string, std::string>>> forgiveIf;
    std::vector<Beat> forgiven;
    std::vector<Beat> caught;

    bool operator==(const HuntData&) const = default;
};

// Where the proofs can go; the id is typed after "send" and becomes the outcome ("destino").
struct SendTarget {
    std::string id;
    std::string label;
    std::vector<Beat> beats;

    bool operator==(const SendTarget&) const = default;
};

struct SendData {
    // The node from which sending works.
    std::string at;
    std::vector<SendTarget> targets;
    // Played when the player sends holding no proof.
    std::vector<Beat> nothing;

    bool operator==(const SendData&) const = default;
};

void decode(const json::Value& v, HuntStep& out);
void decode(const json::Value& v, HuntData& out);
void decode(const json::Value& v, SendTarget& out);
void decode(const json::Value& v, SendData& out);

}  // namespace halvane
