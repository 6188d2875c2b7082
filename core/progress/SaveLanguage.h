#pragma once
// Carrying a save into the other interface language. Many typed words are story names of the
// save's language (nodes, people, files, apps, typed texts), so the log is rewritten through
// a map of names paired between the two chapter files, and the rewrite is proved by replaying
// both logs side by side: only a log that keeps the two games in step is accepted.
//
// The translation itself is `SaveGame::translated`; the game's part is `Game::translate` and
// `Game::languageFreeState`.

#include "text/Language.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace halvane {

struct SaveTranslation {
    SaveTranslation() = delete;

    // Lower-cased text of the save's language → the text the other chapter file writes.
    using Names = std::map<std::string, std::string>;

    // The names paired between chapter `chapter` in `from` and in `to`, read as plain JSON from
    // the content bundle (or `bundle`); none when either file is missing or not JSON.
    static std::optional<Names> names(const std::string& chapter, Language from, Language to);
    static std::optional<Names> names(const std::string& chapter, Language from, Language to,
                                      const std::filesystem::path& bundle);

    // The names an older English chapter file wrote in Portuguese (file names, desktop apps and
    // elements), mapped to the English names the file writes now: the Portuguese names of the
    // chapter that no English name, id or expected text uses. Empty for a Portuguese save (its
    // names never changed); none when a chapter file is missing or not JSON. A save of
    // `language` typed before the names were translated (`SaveGame::typedWithFormerNames`) has
    // its commands carried through this map, as the command cycle reads them, before they are
    // replayed, so it replays as it played; a log typed since replays as typed.
    static std::optional<Names> formerNames(const std::string& chapter, Language language,
                                            const std::filesystem::path& bundle);

    // Walks the two documents side by side: wherever both hold different strings under "name",
    // "id" or "expects" at the same place, the first string (lower-cased) maps to the second.
    // A text paired with several others keeps the first pairing met.
    static Names names(const nlohmann::json& from, const nlohmann::json& to);
};

}  // namespace halvane
