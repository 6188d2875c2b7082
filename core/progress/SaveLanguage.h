#pragma once
// Carrying a save into the other interface language. Many typed words are story names of the
// save's language (nodes, people, files, apps, typed texts), so the log is rewritten through
// a map of names paired between the two chapter files, each name looked up as its verb compares
// names, so a line the game took is taken there and a line it refused is refused there too; a verb
// that looks no name up has each later word carried on its own, the blanks between words as typed.
// The rewrite is proved by replaying both logs side by side: only a log that keeps the two games
// in step is accepted.
//
// The translation itself is `SaveGame::translated`; the game's part is `Game::translate` and
// `Game::languageFreeState`.

#include "text/Language.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

struct SaveTranslation {
    SaveTranslation() = delete;

    // Text of the save's language (accents composed) → the text the other chapter file writes.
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
    // "id" or "expects" at the same place, the first string maps to the second. A text paired
    // with several others keeps the first pairing met.
    static Names names(const nlohmann::json& from, const nlohmann::json& to);
};

// A name map made ready to be looked up the ways the verbs compare names: exactly, ignoring
// letter case, or ignoring case and accents (and the blanks around).
class SaveNames {
public:
    enum class Compare { exact, lower, folded };
    // The other language's file, whose names a refused name must not name either; or this
    // language's file as it is now, for names it wrote before (its current names are no refusals).
    enum class Kind { otherLanguage, formerNames };

    SaveNames(const SaveTranslation::Names& names, Kind kind = Kind::otherLanguage);

    Kind kind() const { return kind_; }
    // The other file's text for the name of this file that `typed` names, if any: one written
    // exactly as typed first, then one in other letter case, then one with other accents.
    const std::string* there(const std::string& typed, Compare compare) const;
    // `typed` names a text of the other file, or with `prefix` begins one.
    bool namesThere(const std::string& typed, Compare compare, bool prefix) const;
    // The other file's text for a name of this file, written exactly.
    const std::string* exactly(const std::string& name) const;

private:
    static std::string form(const std::string& text, Compare compare);

    // Per comparison: this file's text in that form → the other file's text, and the other
    // file's texts in that form.
    Kind kind_;
    std::map<std::string, std::string> here_[3];
    std::vector<std::string> there_[3];
};

}  // namespace halvane
