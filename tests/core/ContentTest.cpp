// The shipped story, checked as content: every chapter exists in both languages, the two
// languages are one document but for display texts, typed ids are plain, references resolve,
// every knowledge item a chapter asks for can be learnt in it, and the clock cannot run past
// the end of the day.

#include "engine/Game.h"
#include "json/Decode.h"
#include "story/StoryLoader.h"
#include "text/Language.h"
#include "text/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace halvane {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path contentDir{HALVANE_CONTENT_DIR};
const std::vector<std::string> languages{"pt-BR", "en"};

Language languageOf(const std::string& raw) { return *language::fromRaw(raw); }

json readJson(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    return json::parse(in);
}

// Chapter ids with at least one file in the content folder, sorted.
std::vector<std::string> chapterIds()
{
    std::set<std::string> ids;
    const std::regex pattern(R"((chapter[0-9]+)\.(pt-BR|en)\.json)");
    for (const auto& entry : fs::directory_iterator(contentDir)) {
        std::smatch m;
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, m, pattern)) ids.insert(m[1]);
    }
    return {ids.begin(), ids.end()};
}

fs::path chapterFile(const std::string& id, const std::string& language)
{
    return contentDir / (id + "." + language + ".json");
}

// Keys whose string values are texts for the player, translated between the languages.
const std::set<std::string> displayKeys{
    "text", "title", "name", "handle", "label", "expects", "source", "prompt",
    "sys", "ok", "err", "hl", "big", "huge", "ravi", "sentinel", "dm", "who",
    "objective", "checkpoint", "memoryTitle", "forget", "hint", "bait", "file",
    "pitch", "stiff", "noPersona", "badStyle", "already", "report", "success",
    "words", "about", "say", "reply", "fallback", "try", "stageMessages", "stageDown",
    "deadlineName", "deadlinePast", "idle", "status", "process"};

// The desktop's apps and elements are typed by their ids, which each language writes in its own
// words (save translation carries them, as it carries file names): those ids, and the timetable's
// and the buttons' references to apps, may differ too.
bool typedDesktopName(const std::string& path, const std::string& key)
{
    static const std::regex pattern(
        R"(.*\.desktop\.(apps\[\d+\]\.id|apps\[\d+\]\.elements\[\d+\]\.id|schedule\[\d+\]\.(open|focus|close)))");
    return key == "opens" || std::regex_match(path, pattern);
}

// Walks the two languages of one chapter side by side; only display strings may differ.
void compareStructure(const json& a, const json& b, const std::string& path, const std::string& key,
                      bool displayParent, std::vector<std::string>& faults)
{
    const bool display = displayKeys.count(key) > 0 || displayParent || typedDesktopName(path, key);
    if (a.type() != b.type()) {
        faults.push_back(path + ": different JSON types");
        return;
    }
    if (a.is_object()) {
        for (const auto& [k, v] : a.items()) {
            if (!b.contains(k)) {
                faults.push_back(path + "." + k + ": only in the first language");
                continue;
            }
            compareStructure(v, b.at(k), path + "." + k, k, key == "success", faults);
        }
        for (const auto& [k, v] : b.items())
            if (!a.contains(k)) faults.push_back(path + "." + k + ": only in the second language");
    } else if (a.is_array()) {
        if (a.size() != b.size()) {
            faults.push_back(path + ": " + std::to_string(a.size()) + " entries against " +
                             std::to_string(b.size()));
            return;
        }
        for (std::size_t i = 0; i < a.size(); ++i)
            compareStructure(a[i], b[i], path + "[" + std::to_string(i) + "]", key, displayParent, faults);
    } else if (a.is_string()) {
        if (!display && a != b)
            faults.push_back(path + ": " + a.get<std::string>() + " against " + b.get<std::string>());
    } else if (a != b) {
        faults.push_back(path + ": " + a.dump() + " against " + b.dump());
    }
}

// Calls `visit` for every value of the document with its path and the key that holds it.
void walk(const json& j, const std::string& path, const std::string& key,
          const std::function<void(const json&, const std::string&, const std::string&)>& visit)
{
    visit(j, path, key);
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) walk(v, path + "." + k, k, visit);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], path + "[" + std::to_string(i) + "]", key, visit);
    }
}

std::vector<std::string> strings(const json& j)
{
    std::vector<std::string> out;
    if (j.is_string()) out.push_back(j.get<std::string>());
    if (j.is_array())
        for (const auto& v : j)
            if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

std::vector<std::string> ids(const json& records)
{
    std::vector<std::string> out;
    if (records.is_array())
        for (const auto& r : records)
            if (r.is_object() && r.contains("id") && r.at("id").is_string()) out.push_back(r.at("id"));
    return out;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::ostringstream out;
    for (const auto& line : lines) out << "\n  " << line;
    return out.str();
}

class ChapterContent : public ::testing::TestWithParam<std::string> {
protected:
    json doc(const std::string& language) const { return readJson(chapterFile(GetParam(), language)); }
};

TEST(Content, FirstChapterIsShipped)
{
    for (const auto& language : languages)
        EXPECT_TRUE(fs::exists(chapterFile("chapter1", language))) << language;
}

TEST_P(ChapterContent, ExistsInBothLanguagesWithItsOwnId)
{
    for (const auto& language : languages) {
        const auto file = chapterFile(GetParam(), language);
        ASSERT_TRUE(fs::exists(file)) << file;
        const json j = readJson(file);
        EXPECT_EQ(j.value("id", std::string{}), GetParam()) << file;
    }
}

// The loader reads the chapter whole in both languages, and a game starts from it.
TEST_P(ChapterContent, LoadsAndStartsInBothLanguages)
{
    for (const auto& raw : languages) {
        try {
            const StoryData story = StoryLoader::load(GetParam(), languageOf(raw), contentDir);
            EXPECT_EQ(story.id, GetParam()) << raw;
            const Game game = Game::chapter(GetParam(), languageOf(raw), {}, contentDir);
            EXPECT_EQ(game.chapterId, GetParam()) << raw;
            EXPECT_EQ(game.current, story.start) << raw;
            EXPECT_EQ(game.phase, story.prologue ? Phase::prologue : Phase::playing) << raw;
        } catch (const halvane::json::DecodeError& e) {
            ADD_FAILURE() << raw << ": " << e.path() << ": " << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << raw << ": " << e.what();
        }
    }
}

TEST_P(ChapterContent, LanguagesDifferOnlyInDisplayTexts)
{
    std::vector<std::string> faults;
    compareStructure(doc("pt-BR"), doc("en"), GetParam(), "", false, faults);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST_P(ChapterContent, TextsUseNewlinesOnly)
{
    for (const auto& language : languages) {
        std::vector<std::string> faults;
        walk(doc(language), GetParam(), "", [&](const json& v, const std::string& path, const std::string&) {
            if (v.is_string() && v.get<std::string>().find('\r') != std::string::npos) faults.push_back(path);
        });
        EXPECT_TRUE(faults.empty()) << language << joined(faults);
    }
}

// A progress bar shows ten characters of its label: a longer label would be cut mid-word.
TEST_P(ChapterContent, ProgressLabelsFitTheBar)
{
    for (const auto& language : languages) {
        std::vector<std::string> faults;
        walk(doc(language), GetParam(), "", [&](const json& v, const std::string& path, const std::string& key) {
            if (key != "progress" || !v.is_object() || !v.contains("label")) return;
            const auto label = v.at("label").get<std::string>();
            if (text::toCodePoints(label).size() > 10) faults.push_back(path + ": " + label);
        });
        EXPECT_TRUE(faults.empty()) << GetParam() << " " << language << joined(faults);
    }
}

TEST_P(ChapterContent, TypedIdsArePlainAndUnique)
{
    const std::regex plain("[a-z0-9][a-z0-9._-]*");
    for (const auto& language : languages) {
        const json j = doc(language);
        std::vector<std::string> faults;
        auto checkPlain = [&](const std::string& what, const std::vector<std::string>& list) {
            for (const auto& id : list)
                if (!std::regex_match(id, plain)) faults.push_back(what + " \"" + id + "\" is not lower-case ASCII");
        };
        auto checkUnique = [&](const std::string& what, std::vector<std::string> list) {
            std::sort(list.begin(), list.end());
            for (std::size_t i = 1; i < list.size(); ++i)
                if (list[i] == list[i - 1]) faults.push_back(what + " \"" + list[i] + "\" appears twice");
        };

        std::vector<std::string> ips;
        for (const auto& n : j.value("nodes", json::array())) ips.push_back(n.value("ip", std::string{}));
        checkPlain("node ip", ips);
        checkUnique("node ip", ips);

        const auto people = ids(j.value("people", json::array()));
        checkPlain("person id", people);
        checkUnique("person id", people);

        const auto echoes = ids(j.value("echoes", json::array()));
        checkPlain("echo id", echoes);
        checkUnique("echo id", echoes);

        if (j.contains("desktop")) {
            const auto apps = ids(j["desktop"].value("apps", json::array()));
            checkUnique("app id", apps);
        }
        if (j.contains("send")) {
            const auto targets = ids(j["send"].value("targets", json::array()));
            checkPlain("send target", targets);
            checkUnique("send target", targets);
        }

        const auto choices = ids(j.at("ending").value("choices", json::array()));
        checkPlain("final choice", choices);
        checkUnique("final choice", choices);

        if (j.contains("prologue"))
            for (const auto& q : j["prologue"].value("questions", json::array())) {
                const auto answers = ids(q.value("answers", json::array()));
                checkPlain("prologue answer", answers);
                checkUnique("prologue answer", answers);
            }

        walk(j, GetParam(), "", [&](const json& v, const std::string& path, const std::string& key) {
            if (key == "ask" && v.is_object() && v.contains("choices")) {
                const auto asked = ids(v.at("choices"));
                checkPlain("reply at " + path, asked);
                checkUnique("reply at " + path, asked);
            }
        });
        EXPECT_TRUE(faults.empty()) << language << joined(faults);
    }
}

TEST_P(ChapterContent, EveryFinalChoiceSetHasAnUnconditionalChoice)
{
    for (const auto& language : languages) {
        const json choices = doc(language).at("ending").at("choices");
        ASSERT_FALSE(choices.empty()) << language;
        const bool open = std::any_of(choices.begin(), choices.end(), [](const json& c) {
            return !c.contains("when") || c.at("when").is_null();
        });
        EXPECT_TRUE(open) << language;
    }
}

// The clock only moves while playing, and play stops at the deadline (or at stopAt when that
// comes first); one command can overshoot by its own charge at most.
TEST_P(ChapterContent, ClockStaysBeforeMidnight)
{
    const json j = doc("pt-BR");
    const long long start = j.at("clockStart");
    long long last = j.at("deadline");
    if (j.contains("stopAt") && !j.at("stopAt").is_null()) last = std::min<long long>(last, j.at("stopAt"));

    long long charge = 30;  // ask, the dearest verb
    charge = std::max<long long>(charge, 10);  // a hint
    const json costs = j.value("costs", json::object());
    for (const auto& [verb, minutes] : costs.items())
        charge = std::max<long long>(charge, minutes.get<long long>());
    walk(j, GetParam(), "", [&](const json& v, const std::string&, const std::string& key) {
        if (key == "minutes" && v.is_number_integer()) charge = std::max<long long>(charge, v.get<long long>());
    });

    EXPECT_LT(start, last);
    EXPECT_LT(last - 1 + charge, 23 * 60 + 59) << "last minute " << last << ", largest charge " << charge;
}

// Ids that name other records point at records of the same chapter.
TEST_P(ChapterContent, ReferencesResolve)
{
    const json j = doc("pt-BR");
    std::set<std::string> ips, people, echoes, apps;
    for (const auto& n : j.at("nodes")) ips.insert(n.at("ip").get<std::string>());
    for (const auto& id : ids(j.at("people"))) people.insert(id);
    for (const auto& id : ids(j.value("echoes", json::array()))) echoes.insert(id);
    if (j.contains("desktop"))
        for (const auto& id : ids(j["desktop"].value("apps", json::array()))) apps.insert(id);

    std::vector<std::string> faults;
    auto need = [&](const std::set<std::string>& known, const std::string& what, const std::string& id,
                    const std::string& where) {
        if (!known.count(id)) faults.push_back(where + ": no " + what + " \"" + id + "\"");
    };

    need(ips, "node", j.at("start"), "start");
    for (const auto& n : j.at("nodes"))
        for (const auto& l : n.at("links")) need(ips, "node", l, "links of " + n.at("ip").get<std::string>());

    const std::set<std::string> nodeKeys{"reveal", "owns", "notOwns", "discovered", "notDiscovered", "at",
                                         "notAt", "order", "exit", "host"};
    walk(j, GetParam(), "", [&](const json& v, const std::string& path, const std::string& key) {
        // "at" is also the minute of thresholds and timed beats; only its strings are node ips.
        if (nodeKeys.count(key) && (v.is_string() || v.is_array()))
            for (const auto& ip : strings(v)) need(ips, "node", ip, path);
        if (key == "fragment" || key == "sacrifice")
            for (const auto& id : strings(v)) need(echoes, "echo", id, path);
        if (key == "opens")
            for (const auto& id : strings(v)) need(apps, "app", id, path);
    });

    for (const auto& p : j.at("people")) {
        for (const auto& t : p.value("trusts", json::array())) need(people, "person", t, "trusts of " + p.value("id", ""));
        for (const auto& c : p.value("catches", json::array()))
            need(people, "person", c.at("persona"), "catches of " + p.value("id", ""));
    }
    for (const auto& [persona, beats] : j.at("ending").at("after").items())
        if (persona != "marina") need(people, "person", persona, "ending.after");
    if (j.contains("hunt"))
        for (const auto& step : j["hunt"].value("steps", json::array()))
            if (step.contains("node")) need(ips, "node", step.at("node"), "hunt step");
    if (j.contains("send")) need(ips, "node", j["send"].at("at"), "send.at");
    if (j.contains("desktop")) {
        need(people, "person", j["desktop"].at("owner"), "desktop.owner");
        for (const auto& entry : j["desktop"].value("schedule", json::array()))
            for (const char* k : {"open", "close", "focus"})
                if (entry.contains(k)) need(apps, "app", entry.at(k), std::string("schedule ") + k);
    }
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A knowledge item the chapter tests for must be learnable in the chapter: from a file, a beat,
// a grant, an echo or the desktop. Echo items ("echo." and an id) may also come from the echoes
// carried out of earlier chapters.
TEST_P(ChapterContent, KnowledgeAskedForCanBeLearnt)
{
    const json j = doc("pt-BR");
    std::set<std::string> learnable;
    walk(j, GetParam(), "", [&](const json& v, const std::string&, const std::string& key) {
        if (key == "knowledge" || key == "learn" || key == "grants")
            for (const auto& item : strings(v)) learnable.insert(item);
    });
    for (const auto& id : ids(j.value("echoes", json::array()))) learnable.insert("echo." + id);

    const std::set<std::string> askingKeys{"requires", "anyOf", "ifKnows", "ifLacks", "knows", "has", "lacks",
                                           "trigger", "sense", "foresee", "unless"};
    std::vector<std::string> faults;
    auto check = [&](const std::string& item, const std::string& where) {
        if (item.empty() || learnable.count(item) || item.rfind("echo.", 0) == 0) return;
        faults.push_back(where + ": \"" + item + "\" is never learnt");
    };
    walk(j, GetParam(), "", [&](const json& v, const std::string& path, const std::string& key) {
        if (askingKeys.count(key) && (v.is_string() || v.is_array()))
            for (const auto& item : strings(v)) check(item, path);
    });
    for (const auto& p : j.at("people"))
        if (p.contains("style")) check(p.at("style"), "style of " + p.value("id", ""));
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Where the story tells the player what to type (a hint's "try", a line that lists the replies),
// each name is written as its verb takes it: a file after read and inspect, a node after link, a
// person after ask exactly; an echo after carry and a reply in lower case, as the id is written.
// A gloss that explains the replies ("cafe: the coffee · …") names each reply by its id.
TEST_P(ChapterContent, NamesToTypeAreWrittenAsTheirVerbTakesThem)
{
    for (const auto& language : languages) {
        const json j = doc(language);
        std::map<std::string, std::set<std::string>> taken;  // verb → the names it takes
        for (const auto& n : j.at("nodes")) {
            taken["link"].insert(n.at("ip").get<std::string>());
            for (const auto& f : n.value("files", json::array())) taken["read"].insert(f.at("name").get<std::string>());
        }
        taken["inspect"] = taken["read"];
        for (const auto& id : ids(j.at("people"))) taken["ask"].insert(id);
        for (const auto& id : ids(j.value("echoes", json::array()))) taken["carry"].insert(id);
        for (const auto& id : ids(j.at("ending").value("choices", json::array()))) taken["reply"].insert(id);
        walk(j, GetParam(), "", [&](const json& v, const std::string&, const std::string& key) {
            if (key == "ask" && v.is_object() && v.contains("choices"))
                for (const auto& id : ids(v.at("choices"))) taken["reply"].insert(id);
        });

        std::vector<std::string> faults;
        const auto command = [&](const std::string& typed, const std::string& where) {
            const auto words = text::words(typed);
            if (words.size() < 2 || !taken.count(words[0]) || words[1].front() == '<') return;
            if (!taken[words[0]].count(words[1])) faults.push_back(where + ": \"" + typed + "\"");
        };
        const std::regex gloss(R"(([^\s:]+): .*)");
        walk(j, GetParam(), "", [&](const json& v, const std::string& path, const std::string& key) {
            if (!v.is_string()) return;
            const auto value = v.get<std::string>();
            if (key != "try" && !(key == "sys" && (text::startsWith(value, "reply ") || value.find(": ") != std::string::npos)))
                return;
            std::vector<std::string> pieces;
            for (std::size_t at = 0;;) {
                const auto next = value.find(" \u00B7 ", at);
                pieces.push_back(value.substr(at, next == std::string::npos ? std::string::npos : next - at));
                if (next == std::string::npos) break;
                at = next + std::string(" \u00B7 ").size();
            }
            if (key == "try") {
                for (const auto& piece : pieces) command(piece, path);
                return;
            }
            if (text::startsWith(value, "reply ")) {  // "reply junto · ask her to come with you"
                command(pieces.front(), path);
                return;
            }
            std::smatch m;
            std::vector<std::string> glossed;
            for (const auto& piece : pieces)
                if (std::regex_match(piece, m, gloss)) glossed.push_back(m[1]);
            if (glossed.size() < 2 || glossed.size() != pieces.size()) return;  // not a list of replies
            for (const auto& id : glossed) command("reply " + id, path);
        });
        EXPECT_TRUE(faults.empty()) << language << joined(faults);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ChapterContent, ::testing::ValuesIn(chapterIds()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Checkpoint announcements are told apart by the text before the name, so that text must exist.
TEST(Content, CheckpointAnnouncementStartsWithText)
{
    for (const auto& language : languages) {
        const auto file = contentDir / ("strings." + language + ".json");
        if (!fs::exists(file)) GTEST_SKIP() << "no string table yet: " << file;
        const json table = readJson(file);
        ASSERT_TRUE(table.contains("checkpoint.saved")) << language;
        const std::string text = table.at("checkpoint.saved");
        const auto at = text.find("{0}");
        ASSERT_NE(at, std::string::npos) << language;
        EXPECT_GT(at, 0u) << language << ": \"" << text << "\"";
    }
}

// The Portuguese texts name VORAVEVI's act by one word, "purga" (and "purgar"), in the chapters
// and in the engine's own table alike: no line calls it "expurgo".
TEST(Content, PortugueseNamesThePurgeByOneWord)
{
    std::vector<fs::path> files{contentDir / "strings.pt-BR.json"};
    for (const auto& id : chapterIds()) files.push_back(chapterFile(id, "pt-BR"));
    for (const auto& file : files) {
        std::vector<std::string> faults;
        walk(readJson(file), "", "", [&](const json& value, const std::string& path, const std::string&) {
            if (!value.is_string()) return;
            const auto said = value.get<std::string>();
            if (said.find("xpurg") != std::string::npos || said.find("XPURG") != std::string::npos)
                faults.push_back(path + ": " + said);
        });
        EXPECT_TRUE(faults.empty()) << file.filename().string() << joined(faults);
    }
}

}  // namespace
}  // namespace halvane
