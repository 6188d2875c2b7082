// The command chips under the terminal: whole commands that make sense right now, chosen from
// the phase, the node the player is on and what has been done there; and a shorter list of bare
// verbs for beginners. Chips that end in a blank still need their argument.
#include "engine/Game.h"

#include "text/Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace halvane {

namespace {

// Chips are gathered in order of priority and cut to a fixed number at the end, so what is added
// last is lost first. Restart confirmation, an open question and the phases outside play each
// return their own short list early; only in play do the node's state, the player's memories and
// the story add to it. basicSuggestions() then reduces that finished list to verbs and adds a few
// of its own.
constexpr std::size_t maxChips = 10;
// Reads and links have limits of their own, so a node with eight unread files yields three read
// chips and leaves room for the kinds that follow.
constexpr std::size_t maxReads = 3;
constexpr std::size_t maxLinks = 3;

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::vector<std::string> Game::suggestions() const
{
    // Comes before the phase is looked at, since a restart waiting for its answer takes precedence
    // in every phase.
    if (confirmingRestart) return {"y", "n"};

    std::vector<std::string> chips;
    // A question still open, even at the final choice, is what a reply answers.
    if (pendingAsk && (phase == Phase::playing || phase == Phase::awaitingReply)) {
        for (const auto& choice : pendingAsk->choices) chips.push_back("reply " + choice.id);
        return chips;
    }
    switch (phase) {
    case Phase::awaitingReply:
        for (const auto* choice : availableChoices()) chips.push_back("reply " + choice->id);
        return chips;
    case Phase::won:
        if (story.next) return {"next", "restart"};
        return {"restart"};
    case Phase::lost:
        if (checkpoint) return {"retry", "restart"};
        return {"restart"};
    case Phase::prologue:
        // A step below zero or past the last question gives an empty list instead of an index out
        // of range.
        if (story.prologue && prologueStep >= 0 &&
            prologueStep < static_cast<std::int64_t>(story.prologue->questions.size()))
            for (const auto& answer : story.prologue->questions[static_cast<std::size_t>(prologueStep)].answers)
                chips.push_back(answer.text);
        return chips;
    case Phase::playing:
        break;
    }

    const auto here = nodes.find(current);
    if (here == nodes.end()) return chips;
    const NodeState& node = here->second;
    const NodeData& data = node.data;
    const auto known = knowledge();

    if (!node.owned) {
        chips.push_back("inspect");
        if (accessible(data)) chips.push_back("spread");
    } else {
        if (!readEver.count("ls:" + current)) chips.push_back("ls");

        std::size_t reads = 0;
        for (const auto& file : data.files) {
            if (reads == maxReads) break;
            // Skipped files do not use up the limit: of five readable files with the first two
            // already held, the other three are offered.
            if (file.hidden.value_or(false) && !seesHidden) continue;
            if (!found(file)) continue;
            // The node's address and the file name form the memory's id, which is how a file
            // already taken is recognised.
            const auto path = current + "/" + file.name;
            const bool held = std::any_of(memories.begin(), memories.end(),
                                          [&](const Memory& memory) { return memory.id == path; });
            if (held) continue;
            chips.push_back("read " + file.name);
            ++reads;
        }

        chips.push_back("scan");

        if (data.chat.value_or(false)) {
            const auto askable = targets();
            // Only the first target counts. Once what that person grants is known, the chat chips
            // disappear; until then the player is offered personas first, and the question itself
            // only after taking one.
            if (!askable.empty() && !known.count(askable.front()->grants.value_or(""))) {
                if (!persona) {
                    for (const auto& person : story.people)
                        if (person.style || person.own.value_or(false)) chips.push_back("impersonate " + person.id);
                } else {
                    chips.push_back("ask " + askable.front()->id);
                }
            }
        }

        if (sentinelAwake && data.monitored.value_or(false) && !hidden.count(current)) chips.push_back("hide");

        for (auto& chip : deskSuggestions()) chips.push_back(std::move(chip));
    }

    std::size_t links = 0;
    for (const auto& other : story.nodes) {
        if (links == maxLinks) break;
        if (other.ip == current) continue;
        const auto it = nodes.find(other.ip);
        // The hunter's closed nodes only answer that they are closed.
        if (it == nodes.end() || !it->second.discovered || closed.count(other.ip)) continue;
        chips.push_back("link " + other.ip);
        ++links;
    }

    if (current != story.start) chips.push_back("back");
    if (!memories.empty() || story.memoryLimit) chips.push_back("memories");
    for (const auto* echo : carriable()) chips.push_back("carry " + echo->id);
    if (story.send && current == story.send->at && node.owned)
        for (const auto& target : story.send->targets) chips.push_back("send " + target.id);

    // Twelve gathered chips lose their last two, so the send and carry chips are the first to go
    // on a busy node.
    if (chips.size() > maxChips) chips.resize(maxChips);
    return chips;
}

// In play, a verb that needs an argument is cut to the verb and a blank, so "read a" and "read b"
// become one "read " chip. Verbs in neither list, such as hide or ask, are dropped, and the order
// of first appearance is kept. The chips appended at the end are not subject to the limit of ten.
std::vector<std::string> Game::basicSuggestions() const
{
    if (phase != Phase::playing || confirmingRestart) return suggestions();

    static const std::vector<std::string> whole{"ls", "scan", "memories", "back", "inspect", "windows", "watch"};
    static const std::vector<std::string> prefixed{"read", "link", "look", "carry"};

    std::vector<std::string> chips;
    for (const auto& chip : suggestions()) {
        const auto pieces = text::words(chip);
        const auto verb = pieces.empty() ? chip : pieces.front();
        std::string shown;
        if (contains(whole, verb))
            shown = chip;
        else if (contains(prefixed, verb))
            shown = verb + " ";
        else
            continue;
        if (!contains(chips, shown)) chips.push_back(std::move(shown));
    }

    if (story.hunt) chips.push_back("trace");
    if (sentinelListens()) chips.push_back("talk");
    // No limit means the hint is offered throughout; with a limit of 3 it shows after two hints
    // and is gone after the third.
    if (!hintLimit || *hintLimit - hintsUsed >= 1) chips.push_back("hint");
    return chips;
}

}  // namespace halvane
