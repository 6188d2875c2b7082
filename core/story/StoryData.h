#pragma once
// One chapter of the story, as decoded from its document: the frame (title, clock, deadline,
// intro, stages), the world (nodes, people, VORAVEVI, the ending) and the records of the
// optional mechanics. It is read-only; the engine keeps it whole and copies what it changes.

#include "json/Decode.h"
#include "story/Archive.h"
#include "story/Beat.h"
#include "story/DesktopData.h"
#include "story/Ending.h"
#include "story/Hints.h"
#include "story/Hunt.h"
#include "story/Network.h"
#include "story/People.h"
#include "story/Prologue.h"
#include "story/Sentinel.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

struct StoryData {
    // Takes the place of the requested id when present.
    std::optional<std::string> id;
    // The chapter number; absent reads as 1.
    std::optional<std::int64_t> number;
    // Optional mechanics switched on by name ("desktop").
    std::optional<std::vector<std::string>> modules;
    std::optional<Epigraph> epigraph;
    // The chapter that follows a win; absent ends the campaign.
    std::optional<std::string> next;
    std::optional<PrologueData> prologue;
    std::string title;
    // The ip of the node the player starts on.
    std::string start;
    std::int64_t clockStart = 0;
    std::int64_t deadline = 0;
    std::optional<std::string> deadlineName;
    // Shown instead of the remaining time once the deadline has passed.
    std::optional<std::string> deadlinePast;
    std::vector<Beat> intro;
    // The line for rising to stage n, at index n; empty shows nothing.
    std::vector<std::string> stageMessages;
    std::string stageDown;
    std::vector<PersonData> people;
    std::vector<NodeData> nodes;
    SentinelData sentinel;
    std::vector<Beat> deadlineBeats;
    EndingData ending;
    std::optional<std::vector<HintData>> hints;
    // Used only when `modules` names "desktop".
    std::optional<DesktopData> desktop;
    // Kept with the document; nothing reads it.
    std::optional<std::vector<std::string>> mainPath;
    std::optional<std::int64_t> stageFloor;
    // The size of the memory space; absent means none.
    std::optional<std::int64_t> memoryLimit;
    std::optional<std::vector<EchoData>> echoes;
    std::optional<std::vector<ShowData>> shows;
    std::optional<std::vector<TimedBeat>> timeline;
    std::optional<SweepData> sweep;
    // Game minutes per verb, replacing the engine's minutes (never its attention weight).
    std::optional<std::map<std::string, std::int64_t>> costs;
    std::optional<HuntData> hunt;
    std::optional<SendData> send;
    // Reaching the deadline ends the chapter with the outcome "nenhum" instead of losing it.
    std::optional<bool> deadlineEnds;
    // The clock minute at which play stops as though the player had waited.
    std::optional<std::int64_t> stopAt;
    std::optional<std::vector<FadeStep>> fade;

    bool operator==(const StoryData&) const = default;
};

void decode(const json::Value& v, StoryData& out);

}  // namespace halvane
