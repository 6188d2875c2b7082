#pragma once
// The campaign is the player's progress across chapters: which chapters were won and with
// which marks, the endings reached, the marks a new run inherits after the "apagar" ending,
// and when each achievement was unlocked. It also owns the chapter catalogue, the unlocking
// rule, the marks each chapter starts with and the terminal listing of chapters.

#include "engine/Event.h"
#include "json/Decode.h"
#include "progress/Timestamp.h"
#include "story/StoryData.h"
#include "text/Language.h"
#include "text/Strings.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

class Game;

using Marks = std::map<std::string, std::string>;

// A won chapter: its marks at the win (skill marks included) and when it was won.
struct ChapterResult {
    Marks marks;
    Timestamp finishedAt{};

    bool operator==(const ChapterResult&) const = default;
};

void decode(const json::Value& v, ChapterResult& out);

// One entry of the chapter catalogue, read from the chapter's file; never stored.
struct ChapterInfo {
    std::string id;
    std::int64_t number = 0;
    std::string title;
    std::optional<std::string> next;
    // Outside the main chain: always unlocked, inherits nothing.
    bool extra = false;

    bool operator==(const ChapterInfo&) const = default;
};

struct Campaign {
    int version = 1;
    std::map<std::string, ChapterResult> completed;
    // Every "final" mark a won chapter carried.
    std::set<std::string> endings;
    // Marks the first chapter of the catalogue inherits; absent until an "apagar" win.
    std::optional<Marks> legacy;
    std::map<std::string, Timestamp> achievements;

    // The catalogue, read from the chapter files of the content bundle (or of `bundle`): the
    // chain of "next" ids from `first`, ending at a file that doesn't load or at an id already
    // listed, then the extras that load.
    static std::vector<ChapterInfo> catalog(Language language, const std::string& first,
                                            const std::vector<std::string>& extras);
    static std::vector<ChapterInfo> catalog(Language language, const std::string& first,
                                            const std::vector<std::string>& extras,
                                            const std::filesystem::path& bundle);
    // The same, keeping the chapters of the chain, read whole, in `read` under the ids that named
    // them: a caller about to load one of them needn't read it again.
    static std::vector<ChapterInfo> catalog(Language language, const std::string& first,
                                            const std::vector<std::string>& extras,
                                            const std::filesystem::path& bundle,
                                            std::map<std::string, StoryData>& read);

    // The same chain read from the chapters' headings alone (id, number, title, next): a chapter
    // whose heading reads is listed even when the rest of its file would not load. What a
    // start-up shows while the whole files are still to be read.
    static std::vector<ChapterInfo> headings(Language language, const std::string& first,
                                             const std::vector<std::string>& extras,
                                             const std::filesystem::path& bundle);

    // One chapter's entry (number 0 when the file has none), or none when it doesn't load.
    static std::optional<ChapterInfo> info(const std::string& id, Language language);
    static std::optional<ChapterInfo> info(const std::string& id, Language language,
                                           const std::filesystem::path& bundle);

    bool isCompleted(const std::string& id) const;
    bool isUnlocked(const std::string& id, const std::vector<ChapterInfo>& catalogue) const;
    std::vector<ChapterInfo> unlocked(const std::vector<ChapterInfo>& catalogue) const;

    // The marks a new game of the chapter starts with.
    Marks marks(const std::string& id, const std::vector<ChapterInfo>& catalogue) const;

    // Records a won game: its chapter's result (replacing an earlier one), its ending, and
    // after the "apagar" ending a new legacy for the first chapter. False, changing nothing,
    // when the game isn't won.
    bool record(const Game& game, Timestamp at);

    // The chapter a typed reference names: a number picks a main-chain chapter by number,
    // anything else an id, letter case ignored.
    static std::optional<ChapterInfo> resolve(std::string_view typed, const std::vector<ChapterInfo>& catalogue);

    // The terminal's chapter listing: a title line, one line per catalogue entry (marking the
    // chapter in play, hiding locked titles, tagging won and saved chapters), a how-to line.
    std::vector<Line> listLines(const std::vector<ChapterInfo>& catalogue, const std::set<std::string>& saves,
                                const std::optional<std::string>& current, const Strings& strings) const;

    // Unlocks the achievements of `ids` not yet unlocked, dated `at`, and returns them in
    // catalogue order. Ids outside the catalogue are ignored; an unlocked one keeps its date.
    std::vector<std::string> unlock(const std::set<std::string>& ids, Timestamp at);

    // The terminal's achievement listing: a count line, then every achievement in catalogue
    // order, unlocked ones with their date (short, local time), locked ones as their group
    // shows them.
    std::vector<Line> achievementLines(const Strings& strings) const;

    // The stored JSON: pretty-printed, keys sorted, "legacy" left out while absent.
    std::string encoded() const;

    // Reads stored JSON; missing or null top-level keys take their defaults, anything else
    // malformed throws json::DecodeError.
    static Campaign decode(std::string_view bytes);

    bool operator==(const Campaign&) const = default;

private:
    static std::vector<ChapterInfo> catalogue(Language language, const std::string& first,
                                              const std::vector<std::string>& extras,
                                              const std::filesystem::path& bundle,
                                              std::map<std::string, StoryData>* kept, bool whole = true);
};

void decode(const json::Value& v, Campaign& out);

}  // namespace halvane
