/*
 * Turns a game into a saved command log and converts that record to and from JSON. The saves a
 * game offers, current or at its checkpoint, are built by one helper that differs only in how many
 * logged commands it copies and which clock it notes. Decoding is strict: only marks, hints and
 * edition may be absent.
 */
#include "progress/SaveGame.h"

#include "engine/Game.h"
#include "json/Write.h"
#include "text/Text.h"

#include <algorithm>
#include <utility>

namespace halvane {

SaveGame::SaveGame(std::string chapter, Language language, std::vector<std::string> commands, std::int64_t clock,
                   std::optional<std::map<std::string, std::string>> marks, Timestamp savedAt)
    : chapter(std::move(chapter)),
      language(language),
      commands(std::move(commands)),
      marks(std::move(marks)),
      clock(clock),
      savedAt(savedAt)
{
}

std::optional<std::int64_t> SaveGame::hintLimit() const
{
    if (!hints) return std::nullopt;
    const auto n = text::parseInt(*hints);
    if (!n) return std::nullopt;
    // A stored "250" gives 99.
    return std::clamp<std::int64_t>(*n, 0, maxHints);
}

std::string SaveGame::encoded() const
{
    nlohmann::json j = nlohmann::json::object();
    j["version"] = version;
    j["chapter"] = chapter;
    j["language"] = std::string(language::rawValue(language));
    j["commands"] = commands;
    if (marks) j["marks"] = *marks;
    if (hints) j["hints"] = *hints;
    j["clock"] = clock;
    j["savedAt"] = timestamp::format(savedAt);
    if (edition) j["edition"] = *edition;
    return json::writePretty(j);
}

SaveGame SaveGame::decode(std::string_view bytes)
{
    const auto root = json::parse(bytes);
    SaveGame out;
    halvane::decode(json::Value(root, ""), out);
    return out;
}

namespace {

// The record of `game` replaying its first `count` logged commands, which bring the clock to `clock`.
SaveGame recordOf(const Game& game, std::size_t count, std::int64_t clock)
{
    // Held to the log's length, since an iterator past its end would be invalid: a count of 8 over
    // 5 commands copies 5.
    const auto end = game.log.begin() + static_cast<std::ptrdiff_t>(std::min(count, game.log.size()));
    SaveGame save(game.chapterId, game.strings.language, std::vector<std::string>(game.log.begin(), end), clock,
                  game.inherited.empty() ? std::nullopt : std::optional(game.inherited), timestamp::now());
    // The constructor leaves version 2, which tells the replay to expect prologue answers in the
    // log.
    if (!game.prologueInLog) save.version = 1;
    save.edition = SaveGame::currentEdition;
    // "unlimited" isn't a number, so `hintLimit` reads it back as no limit.
    save.hints = game.hintLimit ? std::to_string(*game.hintLimit) : "unlimited";
    return save;
}

}  // namespace

std::optional<SaveGame> Game::saveGame() const
{
    // A finished game, or one with nothing logged, offers no save; `record` below makes one
    // regardless.
    if (phase == Phase::won || phase == Phase::lost || log.empty()) return std::nullopt;
    return record();
}

SaveGame Game::record() const
{
    return recordOf(*this, log.size(), clock);
}

std::optional<SaveGame> Game::checkpointSave() const
{
    // `at` counts logged commands: at 3 the save replays the first three, and below 1 there is
    // nothing to replay.
    if (!checkpoint || checkpoint->at < 1) return std::nullopt;
    return recordOf(*this, static_cast<std::size_t>(checkpoint->at), checkpoint->clock);
}

void decode(const json::Value& v, SaveGame& out)
{
    v.requireObject();
    out.version = v.req<int>("version");
    out.chapter = v.req<std::string>("chapter");
    const auto lang = language::fromRaw(v.req<std::string>("language"));
    // This call has to throw, because the next line dereferences `lang`.
    if (!lang) v.member("language")->fail("expected \"pt-BR\" or \"en\"");
    out.language = *lang;
    out.commands = v.req<std::vector<std::string>>("commands");
    out.marks = v.opt<std::map<std::string, std::string>>("marks");
    out.hints = v.opt<std::string>("hints");
    out.clock = v.req<std::int64_t>("clock");
    out.savedAt = v.req<Timestamp>("savedAt");
    out.edition = v.opt<int>("edition");
}

}  // namespace halvane
