#include "progress/SaveLanguage.h"

#include "engine/Game.h"
#include "progress/SaveGame.h"
#include "story/Bundle.h"
#include "story/StoryLoader.h"
#include "text/Text.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

namespace halvane {

namespace {

using Names = SaveTranslation::Names;

using Compare = SaveNames::Compare;

// Composed, as name-map keys are written and typed lines are read.
std::string key(std::string_view text)
{
    return text::nfc(text);
}

// Carried after a name this game refuses where the other game would take the name as typed:
// there it names nothing either.
constexpr std::string_view refusedMark = "~";

// What a verb's words name: one name (the whole argument), a window of the owner's screen, or a
// window (the first word) and an element in it or a text typed into it.
enum class Argument { name, window, windowThenElement, windowThenText };

struct Takes {
    Argument argument;
    // How the verb compares a name with the story's (windows and elements as the desktop finds them).
    Compare compare = Compare::folded;
};

// The verbs given a story name, each taking it as the verb itself does; any other verb has each
// later word carried on its own.
const std::map<std::string, Takes> verbsTakingNames{
    {"read", {Argument::name, Compare::exact}},    {"inspect", {Argument::name, Compare::exact}},
    {"link", {Argument::name, Compare::exact}},    {"ask", {Argument::name, Compare::exact}},
    {"carry", {Argument::name, Compare::lower}},   {"reply", {Argument::name, Compare::lower}},
    {"impersonate", {Argument::name}},             {"show", {Argument::name}},
    {"forget", {Argument::name}},                  {"send", {Argument::name}},
    {"look", {Argument::window}},                  {"open", {Argument::window}},
    {"focus", {Argument::window}},                 {"close", {Argument::window}},
    {"click", {Argument::windowThenElement}},      {"type", {Argument::windowThenText}},
};

// A copy's name made only of letters, digits, "-", "_" and "." (a name spread takes; one with
// combining marks is left alone).
bool plainCopyName(const std::string& name)
{
    const auto points = text::toCodePoints(name);
    return !points.empty() && std::all_of(points.begin(), points.end(), [](char32_t c) {
        return c == U'-' || c == U'_' || c == U'.' || text::isLetterOrNumber(c);
    });
}

// A prologue answer as the interview compares replies with it: lower-cased, without the
// punctuation and white space around it.
std::string answerForm(std::string_view s)
{
    return text::trimPunctuation(text::lower(text::nfc(s)));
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
                out.insert(text::lower(key(member->get_ref<const std::string&>())));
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
    for (auto it = out.begin(); it != out.end();)
        it = current.count(text::lower(it->first)) ? out.erase(it) : std::next(it);
    return out;
}

Names SaveTranslation::names(const nlohmann::json& from, const nlohmann::json& to)
{
    Names out;
    walk(from, to, out);
    return out;
}

SaveNames::SaveNames(const SaveTranslation::Names& names, Kind kind) : kind_(kind)
{
    for (const auto& [here, there] : names) {
        for (const Compare compare : {Compare::exact, Compare::lower, Compare::folded}) {
            const auto c = static_cast<std::size_t>(compare);
            here_[c].emplace(form(here, compare), there);
            there_[c].push_back(form(there, compare));
        }
    }
}

std::string SaveNames::form(const std::string& text, Compare compare)
{
    switch (compare) {
    case Compare::exact: return text::nfc(text);
    case Compare::lower: return text::lower(text::nfc(text));
    case Compare::folded: return text::normalized(text);
    }
    return text;
}

const std::string* SaveNames::there(const std::string& typed, Compare compare) const
{
    for (const Compare closest : {Compare::exact, Compare::lower, Compare::folded}) {
        const auto& here = here_[static_cast<std::size_t>(closest)];
        if (const auto found = here.find(form(typed, closest)); found != here.end()) return &found->second;
        if (closest == compare) break;
    }
    return nullptr;
}

bool SaveNames::namesThere(const std::string& typed, Compare compare, bool prefix) const
{
    const std::string wanted = form(typed, compare);
    if (wanted.empty()) return false;
    const auto& there = there_[static_cast<std::size_t>(compare)];
    return std::any_of(there.begin(), there.end(), [&](const std::string& name) {
        return name == wanted || (prefix && text::startsWith(name, wanted));
    });
}

const std::string* SaveNames::exactly(const std::string& name) const
{
    return there(name, Compare::exact);
}

std::string Game::translate(const std::string& line, const SaveNames& names) const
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

    // The words as the command cycle splits them, each with where it starts in the line: what
    // lies between them (two blanks, a tab inside a word) is carried as typed.
    struct Word {
        std::string text;
        std::size_t at;
        std::size_t end() const { return at + text.size(); }
    };
    std::vector<Word> words;
    for (std::size_t at = 0; at < typed.size();) {
        const auto end = std::min(typed.find(' ', at), typed.size());
        if (end > at) words.push_back({typed.substr(at, end - at), at});
        at = end + 1;
    }
    if (words.size() < 2) return typed;
    std::string verb = text::lower(words[0].text);
    if (const auto alias = aliases.find(verb); alias != aliases.end()) verb = alias->second;
    // Free talk and settings are the player's own words.
    if (verb == "talk" || verb == "set") return typed;
    const bool otherLanguage = names.kind() == SaveNames::Kind::otherLanguage;
    // The line up to word k, as typed.
    const auto head = [&](std::size_t k) { return typed.substr(0, words[k].at); };
    // The line from word k on, as typed; and as the command cycle reads it (single blanks).
    const auto tail = [&](std::size_t k) { return typed.substr(words[k].at); };
    const auto read = [&](std::size_t k) {
        std::string out = words[k].text;
        for (std::size_t i = k + 1; i < words.size(); ++i) out += " " + words[i].text;
        return out;
    };

    // Two names a copy is given that spread takes alike: plain copy names, hidden by the same
    // blind spot or by none.
    const auto sameCopyName = [&](const std::string& a, const std::string& b) {
        return plainCopyName(a) && plainCopyName(b) && blindSpot(a) == blindSpot(b);
    };

    const auto takes = verbsTakingNames.find(verb);
    if (takes == verbsTakingNames.end()) {
        // No name is looked up: each later word is carried on its own (an English log's former
        // names only ever stood for names looked up).
        if (!otherLanguage) return typed;
        std::string out = head(1);
        for (std::size_t k = 1; k < words.size(); ++k) {
            const std::string* there = names.there(words[k].text, Compare::lower);
            // A copy's name is kept unless the other name hides the copy, or shows it, the same way.
            if (there && verb == "spread" && k == 1 && !sameCopyName(words[k].text, *there)) there = nullptr;
            out += there ? *there : words[k].text;
            if (k + 1 < words.size()) out += typed.substr(words[k].end(), words[k + 1].at - words[k].end());
        }
        return out;
    }

    // A name as the command cycle reads it (`name`) and as it was typed (`typedName`): the other
    // file's text, or as typed, marked when it names nothing here but would name something there.
    const auto swapped = [&](const std::string& name, const std::string& typedName, Compare compare, bool prefix) {
        if (const std::string* there = names.there(name, compare)) return *there;
        const bool takenThere = otherLanguage && names.namesThere(name, compare, prefix);
        return takenThere ? typedName + std::string(refusedMark) : typedName;
    };
    // A story id found here, written as the other file writes it.
    const auto idThere = [&](const std::string& id) {
        const std::string* there = names.exactly(id);
        return there ? *there : id;
    };
    // Windows and their elements are found as the desktop finds them (by place in the list, name,
    // id or process, or the start of a name); one the other file names differently is carried by
    // the id that file gives it. What the desktop doesn't find may still be a name of the map
    // (a log typed with former names).
    const auto window = [&](const std::string& query, const std::string& typedQuery,
                            bool openOnly) -> std::pair<std::string, const AppData*> {
        const AppData* app = findApp(query, openOnly);
        if (!app) return {swapped(query, typedQuery, Compare::folded, true), nullptr};
        const bool same = !names.exactly(app->id) && !names.exactly(app->name) && !names.exactly(app->process);
        if (same || text::parseInt(query)) return {typedQuery, app};
        return {idThere(app->id), app};
    };
    const auto element = [&](const AppData* app, std::size_t k) {
        const ElementData* found = app ? findElement(*app, read(k)) : nullptr;
        if (!found) return swapped(read(k), tail(k), Compare::folded, true);
        return names.exactly(found->id) ? idThere(found->id) : tail(k);
    };

    switch (takes->second.argument) {
    case Argument::name:
        return head(1) + swapped(read(1), tail(1), takes->second.compare, false);
    case Argument::window:
        return head(1) + window(read(1), tail(1), verb != "open").first;
    case Argument::windowThenElement:
    case Argument::windowThenText: {
        const auto [there, app] = window(words[1].text, words[1].text, true);
        std::string out = head(1) + there;
        if (words.size() < 3) return out;
        out += typed.substr(words[1].end(), words[2].at - words[1].end());
        return out + (takes->second.argument == Argument::windowThenText
                          ? swapped(read(2), tail(2), Compare::folded, false)
                          : element(app, 2));
    }
    }
    return typed;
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
        const SaveNames there(*names);
        const SaveNames formerly(*former, SaveNames::Kind::formerNames);

        std::vector<std::string> rewritten;
        rewritten.reserve(commands.size());
        for (const auto& logged : commands) {
            const std::string command = source.phase == Phase::prologue ? logged : source.translate(logged, formerly);
            std::string carried = source.translate(command, there);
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
