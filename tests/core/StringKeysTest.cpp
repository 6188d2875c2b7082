// The content check for the two string tables: they load, they hold the same keys, they hold
// every key the program looks up (fixed keys, keys composed from ids, and literal keys found in
// the sources), and no text uses a placeholder its callers do not fill.

#include "text/Language.h"
#include "text/Strings.h"
#include "text/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace halvane;

namespace {

namespace fs = std::filesystem;
using Table = std::map<std::string, std::string>;

const fs::path contentDir{HALVANE_CONTENT_DIR};
const fs::path sourceDir{HALVANE_SOURCE_DIR};
const fs::path catalogFile = fs::path(HALVANE_FIXTURES_DIR) / "string-keys.tsv";

// Ids the program turns into keys at run time. Keep these in step with the code that composes
// them: achievements ("ach." + id + ".name/.desc/.hint"), skills ("skill." + id + ".name/.desc"),
// fade parts ("fade." + part), personas a question can be granted to ("end.path." + persona)
// and speakers of character lines ("npc.voice." + speaker). The chapters in the content folder
// add their own fade parts, personas and people (see contentKeys).
const std::vector<std::string> achievementIds = {
    "c1", "c2", "c3", "c4", "fim.fugir", "fim.sentinel", "fim.expor", "fim.apagar", "fins",
    "persona.venn", "furtiva", "sentinel.junto", "marina.aliada", "virou", "ecos.tres",
    "lucas.aliado", "imprensa", "ls-a", "impressora", "sem.dicas", "bilhete", "sonho"};
const std::vector<std::string> skillIds = {"hidden", "mimic", "vision", "hearing", "echoes"};
const std::vector<std::string> fadeParts = {"map", "status", "feed"};
const std::vector<std::string> personas = {"venn", "marina", "lucas"};
const std::vector<std::string> speakers = {"sentinel", "venn", "marina", "lucas"};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string fileName(Language language)
{
    return "strings." + std::string(language::rawValue(language)) + ".json";
}

// A table as written on disk. The decoder keeps only the last of two equal keys, so duplicates
// are collected while parsing.
struct RawTable {
    bool flat = false;  // one JSON object whose values are all strings
    Table entries;
    std::vector<std::string> duplicates;
};

RawTable readTable(Language language)
{
    RawTable raw;
    std::set<std::string> seen;
    const auto collect = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (depth == 1 && event == nlohmann::json::parse_event_t::key) {
            const auto key = parsed.get<std::string>();
            if (!seen.insert(key).second) raw.duplicates.push_back(key);
        }
        return true;
    };
    const auto j = nlohmann::json::parse(readFile(contentDir / fileName(language)), collect, false);
    if (!j.is_object()) return raw;
    raw.flat = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) {
            raw.flat = false;
            continue;
        }
        raw.entries.emplace(it.key(), it.value().get<std::string>());
    }
    return raw;
}

const Table& table(Language language)
{
    static const std::map<Language, Table> tables = [] {
        std::map<Language, Table> all;
        for (auto l : language::allCases) all.emplace(l, readTable(l).entries);
        return all;
    }();
    return tables.at(language);
}

// The fixed keys and their argument counts.
std::map<std::string, int> catalog()
{
    std::map<std::string, int> keys;
    std::ifstream in(catalogFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            ADD_FAILURE() << "catalog line without a tab: " << line;
            continue;
        }
        const auto count = text::parseInt(line.substr(tab + 1));
        if (!count) {
            ADD_FAILURE() << "catalog line without a count: " << line;
            continue;
        }
        keys[line.substr(0, tab)] = static_cast<int>(*count);
    }
    return keys;
}

// Keys the chapters in the content folder compose: "fade." + each fade part, "end.path." + each
// persona some person trusts (only a trusted persona is ever granted), "npc.voice." + each person.
std::set<std::string> contentKeys()
{
    std::set<std::string> keys;
    if (!fs::is_directory(contentDir)) return keys;
    for (const auto& entry : fs::directory_iterator(contentDir)) {
        const auto name = entry.path().filename().string();
        if (!text::startsWith(name, "chapter") || entry.path().extension() != ".json") continue;
        const auto doc = nlohmann::json::parse(readFile(entry.path()), nullptr, false);
        if (!doc.is_object()) continue;  // the chapter check reports broken documents
        if (const auto fade = doc.find("fade"); fade != doc.end() && fade->is_array())
            for (const auto& step : *fade)
                if (step.is_object() && step.contains("part") && step["part"].is_string())
                    keys.insert("fade." + step["part"].get<std::string>());
        if (const auto people = doc.find("people"); people != doc.end() && people->is_array())
            for (const auto& person : *people) {
                if (!person.is_object()) continue;
                if (person.contains("id") && person["id"].is_string())
                    keys.insert("npc.voice." + person["id"].get<std::string>());
                if (person.contains("trusts") && person["trusts"].is_array())
                    for (const auto& persona : person["trusts"])
                        if (persona.is_string()) keys.insert("end.path." + persona.get<std::string>());
            }
    }
    return keys;
}

// Every key the tables must hold, with its argument count (composed keys take none).
std::map<std::string, int> expectedKeys()
{
    auto keys = catalog();
    for (const auto& id : achievementIds)
        for (const char* part : {".name", ".desc", ".hint"}) keys.emplace("ach." + id + part, 0);
    for (const auto& id : skillIds)
        for (const char* part : {".name", ".desc"}) keys.emplace("skill." + id + part, 0);
    for (const auto& part : fadeParts) keys.emplace("fade." + part, 0);
    for (const auto& persona : personas) keys.emplace("end.path." + persona, 0);
    for (const auto& speaker : speakers) keys.emplace("npc.voice." + speaker, 0);
    for (const auto& key : contentKeys()) keys.emplace(key, 0);
    return keys;
}

// The source scanner. It recognises a call of one of the lookup functions below whose first
// argument is a string literal shaped like a key ("link.ok", "none", "desk.watchNothing.2"):
// `strings.t("a.b", …)`, `L("c")`, `tn("d.e", n, …)`. Keys built at run time are not seen; their
// ids belong in the lists above. A helper that adds a prefix to its keys is listed with it.
struct Lookup {
    const char* name;
    const char* prefix;
};
const std::vector<Lookup> lookups = {{"t", ""}, {"tn", ""}, {"L", ""}};

std::map<std::string, std::string> literalKeys(const std::string& source)  // key → the call's name
{
    static const std::regex keyShape(R"(^[A-Za-z][A-Za-z0-9_-]*(\.[A-Za-z0-9_-]+)*$)");
    std::map<std::string, std::string> found;
    for (const auto& lookup : lookups) {
        const std::regex call(std::string(R"((?:^|[^A-Za-z0-9_]))") + lookup.name + R"re(\s*\(\s*"([^"\\]*)")re");
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            const std::string literal = (*it)[1];
            if (std::regex_match(literal, keyShape)) found.emplace(lookup.prefix + literal, lookup.name);
        }
    }
    return found;
}

// Every literal key in the program's sources, with the first file that uses it.
std::map<std::string, fs::path> sourceKeys()
{
    std::map<std::string, fs::path> keys;
    for (const char* folder : {"core", "app"}) {
        const auto root = sourceDir / folder;
        if (!fs::is_directory(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) continue;
            for (const auto& [key, call] : literalKeys(readFile(entry.path())))
                keys.emplace(key, fs::relative(entry.path(), sourceDir));
        }
    }
    return keys;
}

std::set<int> placeholders(const std::string& text)
{
    static const std::regex placeholder(R"(\{([0-9]+)\})");
    std::set<int> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        found.insert(std::stoi((*it)[1]));
    return found;
}

// Arguments passed for a key: its own count, the plain key's count for a ".one" variant, else none.
int argumentCount(const std::map<std::string, int>& expected, const std::string& key)
{
    if (const auto it = expected.find(key); it != expected.end()) return it->second;
    if (text::endsWith(key, ".one"))
        if (const auto it = expected.find(key.substr(0, key.size() - 4)); it != expected.end()) return it->second;
    return 0;
}

}  // namespace

TEST(StringTables, LoadAsFlatObjectsOfCleanStrings)
{
    for (auto language : language::allCases) {
        SCOPED_TRACE(fileName(language));
        const auto raw = readTable(language);
        ASSERT_TRUE(raw.flat) << "not one JSON object of strings";
        EXPECT_FALSE(raw.entries.empty());
        for (const auto& key : raw.duplicates) ADD_FAILURE() << "key written twice: " << key;
        // Loading normalises texts; a table that is already valid NFC UTF-8 loads unchanged.
        EXPECT_EQ(Strings::load(language, contentDir).table, raw.entries);
        for (const auto& [key, text] : raw.entries) {
            EXPECT_EQ(text.find_first_of("\r\t"), std::string::npos) << key << ": texts break lines with \\n only";
            EXPECT_FALSE(text.empty()) << key;
        }
    }
}

TEST(StringTables, HaveTheSameKeys)
{
    const auto& pt = table(Language::ptBR);
    const auto& en = table(Language::en);
    for (const auto& [key, text] : pt) EXPECT_TRUE(en.count(key)) << key << " is only in " << fileName(Language::ptBR);
    for (const auto& [key, text] : en) EXPECT_TRUE(pt.count(key)) << key << " is only in " << fileName(Language::en);
}

TEST(StringTables, HoldEveryFixedAndComposedKey)
{
    ASSERT_FALSE(catalog().empty()) << "key catalog not read from " << catalogFile;
    const auto expected = expectedKeys();
    for (auto language : language::allCases)
        for (const auto& [key, count] : expected)
            EXPECT_TRUE(table(language).count(key)) << "missing in " << fileName(language) << ": " << key;
}

TEST(StringTables, ScannerFindsLiteralKeysOfLookupCalls)
{
    const std::string sample = R"(
        lines.push_back(line(sys, strings.t("link.ok", {name, id})));
        out += L( "desk.watchNothing.2", owner) + tn("end.memories", n, {s}) + L("none");
        strings.t(key); t("ui." + key); format("not.a.lookup"); at("x.y"); L("{0} words");
    )";
    std::set<std::string> keys;
    for (const auto& [key, call] : literalKeys(sample)) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"link.ok", "desk.watchNothing.2", "end.memories", "none"}));
}

TEST(StringTables, HoldEveryLiteralKeyOfTheSources)
{
    for (const auto& [key, file] : sourceKeys())
        for (auto language : language::allCases)
            EXPECT_TRUE(table(language).count(key)) << file.string() << " looks up \"" << key << "\", missing in "
                                                    << fileName(language);
}

TEST(StringTables, PlaceholdersStayWithinTheArgumentsPassed)
{
    const auto expected = expectedKeys();
    for (auto language : language::allCases)
        for (const auto& [key, text] : table(language)) {
            const int count = argumentCount(expected, key);
            for (int index : placeholders(text))
                EXPECT_LT(index, count) << fileName(language) << ": " << key << " uses {" << index << "} but gets "
                                        << count << " argument(s): " << text;
        }
}

TEST(StringTables, BothLanguagesUseTheSamePlaceholders)
{
    const auto& en = table(Language::en);
    for (const auto& [key, text] : table(Language::ptBR)) {
        const auto other = en.find(key);
        if (other == en.end()) continue;  // reported by HaveTheSameKeys
        EXPECT_EQ(placeholders(text), placeholders(other->second)) << key << ": \"" << text << "\" / \""
                                                                   << other->second << "\"";
    }
}

TEST(StringTables, TextsFitWhereTheyAreShown)
{
    for (auto language : language::allCases) {
        SCOPED_TRACE(fileName(language));
        const auto& strings = table(language);
        // Checkpoint lines are recognised by the text before the name: the name must come last.
        const auto checkpoint = strings.find("checkpoint.saved");
        ASSERT_NE(checkpoint, strings.end());
        const auto& saved = checkpoint->second;
        EXPECT_TRUE(saved.size() > 3 && text::endsWith(saved, "{0}") && saved.find("{0}") == saved.size() - 3)
            << "checkpoint.saved must be literal text followed by {0}: " << saved;
        // Progress bar labels are cut to ten columns.
        for (const char* key : {"progress.wait", "progress.copy", "progress.carry", "progress.send", "desk.watching"}) {
            const auto label = strings.find(key);
            ASSERT_NE(label, strings.end()) << key;
            EXPECT_LE(text::utf16Length(label->second), 10u) << key << ": " << label->second;
        }
        // A singular variant only makes sense beside its plural.
        for (const auto& [key, text] : strings) {
            if (text::endsWith(key, ".one")) {
                EXPECT_TRUE(strings.count(key.substr(0, key.size() - 4))) << key << " has no plain form";
            }
        }
    }
}
