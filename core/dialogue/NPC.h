#pragma once
// Characters' lines (VORAVEVI's, and the people's messages and chats) are fixed text in the
// chapter, but a writer may re-voice one while keeping its facts. A request says who speaks, what
// the line says and which tokens a rewrite must keep; the guard shows a rewrite only when it
// passes fixed rules, and the story's own line otherwise.

#include "text/Language.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// One character line offered to a writer for rewording.
struct NPCRequest {
    // "sentinel" for VORAVEVI, otherwise the person's id.
    std::string speaker;
    // The start of the shown line that is not spoken ("[VORAVEVI] ", a handle and ": ", …).
    std::string prefix;
    // The spoken text as the chapter has it.
    std::string canonical;
    // Tokens of the canonical text that a rewrite must contain unchanged.
    std::vector<std::string> keep;
    std::string instructions;
    std::string prompt;
    // Lines of fewer than four words are never rewritten.
    bool fixed = false;
    Language language = Language::ptBR;

    // The line as shown when nothing is rewritten.
    std::string line() const { return prefix + canonical; }

    bool operator==(const NPCRequest&) const = default;
};

// Something that may reword a character line, such as a language model. It may take long and
// answer from another thread; whoever asks decides how long to wait.
class NPCWriter {
public:
    using Reply = std::function<void(std::optional<std::string>)>;

    virtual ~NPCWriter() = default;
    // Calls `reply` exactly once with the reworded spoken text (without the prefix), or with
    // none when the writer has nothing to offer.
    virtual void write(const NPCRequest& request, Reply reply) = 0;
};

// The writer of the story itself: it offers no rewording, so the chapter's line always stands.
class ScriptedWriter final : public NPCWriter {
public:
    void write(const NPCRequest& request, Reply reply) override;
};

// The tokens of a line that carry its facts: code spans, addresses, times, numbers, file names
// and paths, words in capitals, and the handles of the chapter's people.
namespace NPCText {

// In the order found, keeping only the longest of overlapping tokens.
std::vector<std::string> keep(const std::string& text, const std::vector<std::string>& people);

}  // namespace NPCText

// Decides whether a writer's rewrite may be shown in place of a character's line: it must not
// be empty or far longer, must keep the line structure and every kept token, invent no names or
// numbers, add no emoji, keep the speaker's capitalisation and never break the fiction.
namespace NPCGuard {

// The whole line to show, prefix included: the cleaned rewrite when it is accepted, else the
// chapter's line.
std::string accept(const std::optional<std::string>& output, const NPCRequest& request);
// None when the rewrite is acceptable, else the reason ("empty", "long", "lines", "missing:…",
// "new:…", "emoji", "lowercase", "uppercase", "forbidden:…"), for diagnosis only.
std::optional<std::string> rejection(const std::string& text, const NPCRequest& request);
// The spoken text without surrounding quotes or a repeated speaker prefix.
std::string clean(const std::string& text, const NPCRequest& request);
bool hasEmoji(const std::string& text);
// An upper-case letter outside the kept tokens and the names that are always capitalised.
bool hasUpper(const std::string& text, const NPCRequest& request);

}  // namespace NPCGuard

}  // namespace halvane
