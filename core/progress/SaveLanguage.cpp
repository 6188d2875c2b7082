#include "progress/SaveLanguage.h"

#include "engine/Game.h"
#include "progress/SaveGame.h"
#include "story/Bundle.h"
#include "story/StoryLoader.h"
#include "text/Text.h"

#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

namespace halvane {

namespace {

using Names = SaveTranslation::Names;

// Lower-cased and composed, as name-map keys are written and looked up.
std::string key(std::string_view text)
{
    return text::lower(text::nfc(text));
}

// A prologue answer as the interview compares replies with it: lower-cased, without the
// punctuation and white space around it.
std::string answerForm(std::string_view s)
{
    return text::trimPunctuation(text::lower(text::nfc(s)));
}

// Pieces between single spaces, empty ones kept, so joining with single spaces gives `s` back.
std::vector<std::string> splitAtSpaces(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto space = s.find(' ', start);
        if (space == std::string::npos) break;
        out.push_back(s.substr(start, space - start));
        start = space + 1;
    }
    out.push_back(s.substr(start));
    return out;
}

std::string phaseName(Phase phase)
{
    switch (phase) {
    case Phase::prologue: return "prologue";
    case Phase::playing: return "playing";
    case Phase::awaitingReply: return "awaitingReply";
    case Phase::won: return "won";
    case Phase::lost: return "lost";
    }
    return "?";
}

// The chapter file as plain JSON, or none.
std::optional<nlohmann::json> document(const std::string& chapter, Language language,
                                       const std::filesystem::path& bundle)
{
    if (chapter.find_first_of(std::string("/\0", 2)) != std::string::npos) return std::nullopt;
    const auto file = bundle / (chapter + "." + std::string(language::rawValue(language)) + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    auto parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

// Every string the document holds under "name", "id" or "expects", lower-cased.
void typedNames(const nlohmann::json& j, std::set<std::string>& out)
{
    if (j.is_object()) {
        for (auto member = j.begin(); member != j.end(); ++member) {
            const auto& name = member.key();
            if ((name == "name" || name == "id" || name == "expects") && member->is_string())
                out.insert(key(member->get_ref<const std::string&>()));
            else
                typedNames(*member, out);
        }
    } else if (j.is_array()) {
        for (const auto& item : j) typedNames(item, out);
    }
}

void walk(const nlohmann::json& a, const nlohmann::json& b, Names& out)
{
    if (a.is_object() && b.is_object()) {
        for (auto member = a.begin(); member != a.end(); ++member) {
            const auto other = b.find(member.key());
            if (other == b.end()) continue;
            const auto& name = member.key();
            if ((name == "name" || name == "id" || name == "expects") && member->is_string() && other->is_string()) {
                const auto& from = member->get_ref<const std::string&>();
                const auto& to = other->get_ref<const std::string&>();
                if (from != to) out.emplace(key(from), to);
                continue;
            }
            walk(*member, *other, out);
        }
    } else if (a.is_array() && b.is_array()) {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) walk(a[i], b[i], out);
    }
}

// A game of the save's chapter in `language`, started as a restore starts it (the idle-hint
// setting aside), its opening played and dropped.
Game started(const SaveGame& save, Language language, const std::filesystem::path& bundle)
{
    Game game(StoryLoader::load(save.chapter, language, bundle), Strings::load(language, bundle), save.chapter,
              save.marks.value_or(Game::Marks{}));
    game.hintLimit = save.hintLimit();
    game.openForReplay(save.version);
    return game;
}

}  // namespace

std::optional<Names> SaveTranslation::names(const std::string& chapter, Language from, Language to)
{
    return names(chapter, from, to, bundleDirectory());
}

std::optional<Names> SaveTranslation::names(const std::string& chapter, Language from, Language to,
                                            const std::filesystem::path& bundle)
{
    const auto source = document(chapter, from, bundle);
    const auto target = document(chapter, to, bundle);
    if (!source || !target) return std::nullopt;
    return names(*source, *target);
}

std::optional<Names> SaveTranslation::formerNames(const std::string& chapter, Language language,
                                                  const std::filesystem::path& bundle)
{
    if (language != Language::en) return Names{};
    const auto source = document(chapter, Language::ptBR, bundle);
    const auto target = document(chapter, language, bundle);
    if (!source || !target) return std::nullopt;
    auto out = names(*source, *target);
    std::set<std::string> current;
    typedNames(*target, current);
    for (auto it = out.begin(); it != out.end();) it = current.count(it->first) ? out.erase(it) : std::next(it);
    return out;
}

Names SaveTranslation::names(const nlohmann::json& from, const nlohmann::json& to)
{
    Names out;
    walk(from, to, out);
    return out;
}

std::string Game::translate(const std::string& line, const std::map<std::string, std::string>& names) const
{
    // Names are looked up in the line as the command cycle will read it: invalid bytes
    // replaced, NULs dropped, accents composed, trimmed.
    const std::string typed = text::trim(text::nfc(text::sanitize(line)));

    if (phase == Phase::prologue && story.prologue && prologueStep >= 0 &&
        prologueStep < static_cast<std::int64_t>(story.prologue->questions.size())) {
        // Answers are accepted by number in either language.
        const auto& answers = story.prologue->questions[static_cast<std::size_t>(prologueStep)].answers;
        const std::string reply = answerForm(typed);
        const std::string lowered = text::lower(typed);
        for (std::size_t i = 0; i < answers.size(); ++i)
            if (answerForm(answers[i].text) == reply || answers[i].id == lowered) return std::to_string(i + 1);
        return typed;
    }

    const auto words = splitAtSpaces(typed);
    if (words.size() < 2) return typed;
    std::string verb = text::lower(words[0]);
    if (const auto alias = aliases.find(verb); alias != aliases.end()) verb = alias->second;
    if (verb == "talk" || verb == "set") return typed;

    const auto swapped = [&](const std::string& word) {
        const auto found = names.find(key(word));
        return found == names.end() ? word : found->second;
    };
    if (verb == "type") {
        // The text to type is one phrase.
        std::string out = words[0] + " " + swapped(words[1]);
        if (words.size() > 2)
            out += " " + swapped(text::join(std::vector<std::string>(words.begin() + 2, words.end()), " "));
        return out;
    }
    std::string out = words[0];
    for (std::size_t i = 1; i < words.size(); ++i) out += " " + swapped(words[i]);
    return out;
}

std::string Game::languageFreeState() const
{
    const auto dump = [](const nlohmann::json& j) {
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    nlohmann::json markList = nlohmann::json::array();
    for (const auto& [k, v] : marks) markList.push_back(nlohmann::json::array({k, v}));
    nlohmann::json knowing = nlohmann::json::array();
    for (const auto& item : knowledge()) knowing.push_back(item);

    return text::join({phaseName(phase), std::to_string(clock), current, std::to_string(attention),
                       sentinelAwake ? "true" : "false", std::to_string(stage()), dump(markList), dump(knowing),
                       std::to_string(memories.size()), std::to_string(hintsUsed), std::to_string(log.size()),
                       persona.value_or("")},
                      "|");
}

std::optional<SaveGame> SaveGame::translated(Language target) const
{
    return translated(target, bundleDirectory());
}

std::optional<SaveGame> SaveGame::translated(Language target, const std::filesystem::path& bundle) const
{
    if (language == target) return *this;
    try {
        Game source = started(*this, language, bundle);
        Game other = started(*this, target, bundle);
        const auto names = SaveTranslation::names(chapter, language, target, bundle);
        const auto former = typedWithFormerNames() ? SaveTranslation::formerNames(chapter, language, bundle)
                                                   : std::optional(Names{});
        if (!names || !former) return std::nullopt;

        std::vector<std::string> rewritten;
        rewritten.reserve(commands.size());
        for (const auto& logged : commands) {
            const std::string command = source.phase == Phase::prologue ? logged : source.translate(logged, *former);
            std::string carried = source.translate(command, *names);
            source.execute(command);
            other.execute(carried);
            if (source.languageFreeState() != other.languageFreeState()) return std::nullopt;
            rewritten.push_back(std::move(carried));
        }
        SaveGame out = *this;
        out.language = target;
        out.commands = std::move(rewritten);
        return out;
    } catch (const std::exception&) {
        // A chapter file that doesn't load: the save stays in its own language.
        return std::nullopt;
    }
}

}  // namespace halvane
