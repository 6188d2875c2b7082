#pragma once
// A saved game is the command log of one chapter, not a snapshot: the chapter, the language
// the log was typed in, the marks the chapter inherited and the hint budget are enough to
// start it again, and replaying the log through the interpreter rebuilds everything else.

#include "json/Decode.h"
#include "progress/Timestamp.h"
#include "text/Language.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

struct SaveGame {
    // 2 when the log holds the prologue's answers, 1 when the prologue was skipped.
    int version = 2;
    // The chapter id, which is also the slot name.
    std::string chapter;
    Language language = Language::ptBR;
    // Oldest first, as the interpreter logged them.
    std::vector<std::string> commands;
    // The marks the chapter started with; absent when it inherited none.
    std::optional<std::map<std::string, std::string>> marks;
    // The hint allowance in decimal, or "unlimited".
    std::optional<std::string> hints;
    // Game minutes when saved; the replay doesn't read it.
    std::int64_t clock = 0;
    Timestamp savedAt{};
    // The edition of the chapters' names the log was typed against. Absent (or below
    // `currentEdition`) for a log typed while the English chapters still named their files and
    // desktop things in Portuguese: its replay maps those former names to today's. A game's own
    // records are of the current edition and replay exactly as typed.
    std::optional<int> edition;
    static constexpr int currentEdition = 2;

    SaveGame() = default;
    // A new record: version 2, no hints.
    SaveGame(std::string chapter, Language language, std::vector<std::string> commands, std::int64_t clock,
             std::optional<std::map<std::string, std::string>> marks, Timestamp savedAt);

    // The hint budget a restore gives: `hints` as a whole decimal number, held to 0…maxHints
    // (a file can't ask for billions of hints, or fewer than none); absent, "unlimited" or any
    // other text gives no limit.
    std::optional<std::int64_t> hintLimit() const;
    static constexpr std::int64_t maxHints = 99;

    // The log was typed before the English chapters had names of their own.
    bool typedWithFormerNames() const { return !edition || *edition < currentEdition; }

    // The same save for a game in `target`: the log rewritten with the names of the other
    // chapter file and replayed beside the original, command by command. None when a chapter
    // file doesn't load or the two replays part; itself when already in `target`. Reads the
    // content bundle (or `bundle`).
    std::optional<SaveGame> translated(Language target) const;
    std::optional<SaveGame> translated(Language target, const std::filesystem::path& bundle) const;

    // The stored JSON: pretty-printed, keys sorted, absent optionals left out.
    std::string encoded() const;

    // Reads stored JSON strictly; throws json::DecodeError on any departure from the form.
    static SaveGame decode(std::string_view bytes);

    bool operator==(const SaveGame&) const = default;
};

void decode(const json::Value& v, SaveGame& out);

}  // namespace halvane
