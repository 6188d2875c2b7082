#include "progress/SaveGame.h"

#include "json/Write.h"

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
    return json::writePretty(j);
}

SaveGame SaveGame::decode(std::string_view bytes)
{
    const auto root = json::parse(bytes);
    SaveGame out;
    halvane::decode(json::Value(root, ""), out);
    return out;
}

void decode(const json::Value& v, SaveGame& out)
{
    v.requireObject();
    out.version = v.req<int>("version");
    out.chapter = v.req<std::string>("chapter");
    const auto lang = language::fromRaw(v.req<std::string>("language"));
    if (!lang) v.member("language")->fail("expected \"pt-BR\" or \"en\"");
    out.language = *lang;
    out.commands = v.req<std::vector<std::string>>("commands");
    out.marks = v.opt<std::map<std::string, std::string>>("marks");
    out.hints = v.opt<std::string>("hints");
    out.clock = v.req<std::int64_t>("clock");
    out.savedAt = v.req<Timestamp>("savedAt");
}

}  // namespace halvane
