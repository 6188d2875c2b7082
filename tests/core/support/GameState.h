#pragma once
// Shared by the core tests: compares two games field by field (every stored field, then the
// texts and snapshots the panels read) and names the fields that differ, so a failed replay
// says what drifted instead of only that something did.

#include "engine/Game.h"

#include <string>
#include <vector>

namespace halvane::fixtures {

// The names of the fields in which the two games differ; empty when they are the same.
inline std::vector<std::string> differences(const Game& a, const Game& b)
{
    std::vector<std::string> diff;
#define HALVANE_SAME(expr, name) \
    if (!(a.expr == b.expr)) diff.push_back(name)
    HALVANE_SAME(story, "story");
    HALVANE_SAME(strings.language, "strings.language");
    HALVANE_SAME(strings.table, "strings.table");
    HALVANE_SAME(chapterId, "chapterId");
    HALVANE_SAME(marks, "marks");
    HALVANE_SAME(inherited, "inherited");
    HALVANE_SAME(nodes, "nodes");
    HALVANE_SAME(people, "people");
    HALVANE_SAME(current, "current");
    HALVANE_SAME(clock, "clock");
    HALVANE_SAME(attention, "attention");
    HALVANE_SAME(sentinelAwake, "sentinelAwake");
    HALVANE_SAME(everAwake, "everAwake");
    HALVANE_SAME(purges, "purges");
    HALVANE_SAME(memories, "memories");
    HALVANE_SAME(lastTalk, "lastTalk");
    HALVANE_SAME(confirmingRestart, "confirmingRestart");
    HALVANE_SAME(generic, "generic");
    HALVANE_SAME(objective, "objective");
    HALVANE_SAME(persona, "persona");
    HALVANE_SAME(phase, "phase");
    HALVANE_SAME(prologueStep, "prologueStep");
    HALVANE_SAME(readEver, "readEver");
    HALVANE_SAME(spoken, "spoken");
    HALVANE_SAME(hidden, "hidden");
    HALVANE_SAME(suspicion, "suspicion");
    HALVANE_SAME(grantedBy, "grantedBy");
    HALVANE_SAME(seesHidden, "seesHidden");
    HALVANE_SAME(log, "log");
    HALVANE_SAME(autoHints, "autoHints");
    HALVANE_SAME(idle, "idle");
    HALVANE_SAME(hintLimit, "hintLimit");
    HALVANE_SAME(hintsUsed, "hintsUsed");
    HALVANE_SAME(checkpoint, "checkpoint");
    HALVANE_SAME(heldCheckpoint, "heldCheckpoint");
    HALVANE_SAME(desk, "desk");
    HALVANE_SAME(retained, "retained");
    HALVANE_SAME(pieces, "pieces");
    HALVANE_SAME(echoes, "echoes");
    HALVANE_SAME(pendingAsk, "pendingAsk");
    HALVANE_SAME(sweepStart, "sweepStart");
    HALVANE_SAME(swept, "swept");
    HALVANE_SAME(firedTimeline, "firedTimeline");
    HALVANE_SAME(huntShift, "huntShift");
    HALVANE_SAME(huntFired, "huntFired");
    HALVANE_SAME(closed, "closed");
    HALVANE_SAME(forgiven, "forgiven");
    HALVANE_SAME(baits, "baits");
    HALVANE_SAME(faded, "faded");
    HALVANE_SAME(prologueInLog, "prologueInLog");
    // What the panels read.
    HALVANE_SAME(nodeList(), "nodeList");
    HALVANE_SAME(prompt(), "prompt");
    HALVANE_SAME(clockText(), "clockText");
    HALVANE_SAME(remainingText(), "remainingText");
    HALVANE_SAME(stage(), "stage");
#undef HALVANE_SAME
    return diff;
}

}  // namespace halvane::fixtures
