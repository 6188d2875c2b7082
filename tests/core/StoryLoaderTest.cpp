/*
 * Checks that StoryLoader turns a chapter's JSON into StoryData and refuses a broken document with
 * an error that names the failing place. Some tests load the fixture chapters from disk, while
 * others build a minimal document, change it and decode its text. load reports an absent chapter
 * by ChapterNotFound, and decode reports bad content by DecodeError with a path such as
 * nodes[0].owned. An optional key may be missing or null, but a value of the wrong type in it
 * still fails.
 */
#include "story/StoryLoader.h"

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace halvane;
using Json = nlohmann::json;

namespace {

// The smallest document: the twelve required top-level keys, one node with one file.
Json minimal()
{
    return Json::parse(R"({
        "title": "T", "start": "n1", "clockStart": 0, "deadline": 60,
        "intro": [{"sys": "hello"}], "stageMessages": [], "stageDown": "",
        "people": [], "deadlineBeats": [],
        "nodes": [{"ip": "n1", "name": "one", "x": 0, "y": 1.5, "links": [],
                   "files": [{"name": "f", "text": "t"}]}],
        "sentinel": {"wake": [], "thresholds": [], "purge": [], "riskyPersona": [], "report": []},
        "ending": {"beats": [], "choices": [], "after": {}}
    })");
}

// Goes through text instead of handing over the parsed value, so the loader's own parsing is
// tested as well.
StoryData decodeDoc(const Json& doc)
{
    return StoryLoader::decode(doc.dump());
}

// The coding path of the error that decoding `doc` fails with, or "(decoded)".
std::string failurePath(const Json& doc)
{
    try {
        decodeDoc(doc);
    } catch (const Json::exception&) {
        // A JSON library exception gets its own marker, so a case fails if the loader lets one
        // escape instead of a DecodeError with a path.
        return "(json exception)";
    } catch (const halvane::json::DecodeError& e) {
        return e.path();
    }
    return "(decoded)";
}

// One app with one element is enough to reach the nested paths. The app has no frame, so tests can
// add one of any shape.
const Json minimalDesktop = Json::parse(R"({
    "host": "n1", "owner": "p", "levels": [], "caught": [],
    "apps": [{"id": "a", "name": "A", "process": "pa", "title": "At", "elements": [{"id": "e", "kind": "button"}]}]
})");

}  // namespace

TEST(StoryLoader, LoadsTheFixtureChapterInBothLanguages)
{
    const auto en = fixtures::story("chapter1", Language::en);
    const auto pt = fixtures::story("chapter1", Language::ptBR);
    EXPECT_EQ(en.title, "Fixture Lab");
    EXPECT_EQ(pt.title, "Laboratório de Teste");
    // Both languages must agree in structure, so one set of checks runs on each; only texts and
    // file names differ, and those are compared outside the loop.
    for (const auto* s : {&en, &pt}) {
        EXPECT_FALSE(s->id);
        EXPECT_EQ(s->start, "10.0.0.1");
        EXPECT_EQ(s->clockStart, 1320);
        ASSERT_EQ(s->nodes.size(), 7u);
        EXPECT_EQ(s->people.size(), 3u);
        ASSERT_TRUE(s->prologue);
        EXPECT_EQ(s->prologue->questions.size(), 2u);
        EXPECT_EQ(s->sentinel.thresholds.size(), 3u);
        ASSERT_TRUE(s->sentinel.talk);
        EXPECT_EQ(s->sentinel.talk->topics.size(), 2u);
        // Document order is kept.
        EXPECT_EQ(s->nodes[3].ip, "10.0.0.4");
        EXPECT_EQ(s->nodes[3].defense->anyOf, (std::vector<std::string>{"secret.key", "ledger"}));
        EXPECT_EQ(s->nodes[2].defense->requires_, "access.vault");
        EXPECT_EQ(s->nodes[4].defense->login, true);
        // An empty `when` and an absent one are told apart.
        EXPECT_FALSE(s->ending.choices[0].when);
        ASSERT_TRUE(s->ending.choices[2].when);
        EXPECT_TRUE(s->ending.choices[2].when->empty());
        EXPECT_EQ(s->ending.choices[3].when->at(0).atLeast->at("provas"), 2);
        EXPECT_EQ(s->hints->at(0).tryCommands.has_value(), true);
    }
    EXPECT_EQ(en.nodes[0].files[0].name, "readme.txt");
    EXPECT_EQ(pt.nodes[0].files[0].name, "leiame.txt");
}

// The error carries the resource name, built as name, language and .json, which proves which file
// was looked for. The catch-all gives a different text, so an absent chapter that surfaces as some
// other error fails the comparison.
TEST(StoryLoader, MissingChapterIsNotFoundNotADecodingError)
{
    const auto notFound = [](const std::string& name, Language language) {
        try {
            StoryLoader::load(name, language, fixtures::dir());
        } catch (const ChapterNotFound& e) {
            return e.resource();
        } catch (...) {
            return std::string("(other error)");
        }
        return std::string("(loaded)");
    };
    EXPECT_EQ(notFound("chapter9", Language::ptBR), "chapter9.pt-BR.json");
    // The name is used exactly as given.
    EXPECT_EQ(notFound("Chapter1", Language::en), "Chapter1.en.json");
    EXPECT_EQ(notFound(" chapter1", Language::en), " chapter1.en.json");
    // A chapter present in one language only fails in the other.
    EXPECT_EQ(notFound("desk", Language::ptBR), "desk.pt-BR.json");
    // A name cannot reach outside the bundle's top level.
    EXPECT_EQ(notFound("../fixtures/chapter1", Language::en), "../fixtures/chapter1.en.json");
    // A control: it shows that the helper reports success for a chapter that exists, so the
    // failures above come from the names.
    EXPECT_EQ(notFound("chapter1", Language::en), "(loaded)");
}

TEST(StoryLoader, TwoLoadsGiveEqualIndependentDocuments)
{
    auto a = fixtures::story("chapter1");
    const auto b = fixtures::story("chapter1");
    EXPECT_EQ(a, b);
    // If the two loads shared their data, clearing the files here would change both and they would
    // still compare equal.
    a.nodes[0].files.clear();
    EXPECT_NE(a, b);
}

// Each case makes one change to a fresh minimal document, so the reported path can come only from
// that change. Paths join keys with dots and give list positions in brackets; a missing key is
// reported at the place where it should have stood.
TEST(StoryLoader, BrokenDocumentsFailWholeWithTheirCodingPath)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::string path;
    };
    const std::vector<Case> cases{
        {"missing required key", [](Json& d) { d.erase("title"); }, "title"},
        {"null required key", [](Json& d) { d["deadline"] = nullptr; }, "deadline"},
        {"fraction for an integer", [](Json& d) { d["clockStart"] = 2.5; }, "clockStart"},
        {"string for an integer", [](Json& d) { d["number"] = "1"; }, "number"},
        {"wrong type for an optional key", [](Json& d) { d["next"] = 5; }, "next"},
        {"number for a boolean", [](Json& d) { d["nodes"][0]["owned"] = 1; }, "nodes[0].owned"},
        {"nested required key", [](Json& d) { d["nodes"][0]["files"][0]["name"] = 1; }, "nodes[0].files[0].name"},
        {"unknown feed style",
         [](Json& d) { d["intro"][0]["feed"] = {{"who", "a"}, {"text", "b"}, {"style", "loud"}}; },
         "intro[0].feed.style"},
        {"feed style in other letter case",
         [](Json& d) { d["intro"][0]["feed"] = {{"who", "a"}, {"text", "b"}, {"style", "Venn"}}; },
         "intro[0].feed.style"},
        {"element kind in other letter case",
         [](Json& d) {
             d["desktop"] = minimalDesktop;
             d["desktop"]["apps"][0]["elements"][0]["kind"] = "Button";
         },
         "desktop.apps[0].elements[0].kind"},
        {"element kind missing",
         [](Json& d) {
             d["desktop"] = minimalDesktop;
             d["desktop"]["apps"][0]["elements"][0].erase("kind");
         },
         "desktop.apps[0].elements[0].kind"},
        {"frame of strings",
         [](Json& d) {
             d["desktop"] = minimalDesktop;
             // Four plain strings in braces become a JSON array, unlike the pairs used for feed
             // above, which become an object. The path therefore ends at the first bad element,
             // [0].
             d["desktop"]["apps"][0]["frame"] = {"a", "b", "c", "d"};
         },
         "desktop.apps[0].frame[0]"},
        {"beat that is not an object", [](Json& d) { d["intro"][0] = "hello"; }, "intro[0]"},
        {"hint without condition", [](Json& d) { d["hints"] = Json::parse(R"([{"ravi": "x"}])"); }, "hints[0].when"},
        {"record that is an array", [](Json& d) { d["sentinel"] = Json::array(); }, "sentinel"},
    };
    for (const auto& c : cases) {
        auto doc = minimal();
        c.change(doc);
        EXPECT_EQ(failurePath(doc), c.path) << c.what;
    }
    // An error at the root has an empty path, since no key leads to it.
    EXPECT_EQ(failurePath(Json::array()), "");
    // Text that is not JSON at all must also surface as DecodeError, not as the library's parse
    // error.
    EXPECT_THROW(StoryLoader::decode("{ not json"), halvane::json::DecodeError);
}

// Unknown keys are ignored at each depth tried here, whatever they hold, so a document with
// additional data still loads. Null is accepted only for optional keys; a null deadline fails in
// the test above.
TEST(StoryLoader, OptionalNullsAreAbsentAndUnknownKeysIgnored)
{
    auto doc = minimal();
    doc["next"] = nullptr;
    doc["epigraph"] = nullptr;
    doc["clockStart"] = 30.0;  // an integral float is an integer
    doc["whatever"] = {{"deep", {1, 2, 3}}};
    doc["nodes"][0]["bogus"] = true;
    doc["nodes"][0]["files"][0]["extra"] = {{"x", nullptr}};
    doc["intro"][0]["colour"] = "red";
    doc["intro"][0]["feed"] = {{"who", "a"}, {"text", "b"}, {"style", nullptr}, {"delay", nullptr}};
    const auto s = decodeDoc(doc);
    EXPECT_FALSE(s.next);
    EXPECT_FALSE(s.epigraph);
    EXPECT_EQ(s.clockStart, 30);
    EXPECT_FALSE(s.number);
    EXPECT_FALSE(s.intro[0].feed->style);
    EXPECT_FALSE(s.nodes[0].owned);
    EXPECT_DOUBLE_EQ(s.nodes[0].y, 1.5);
}

// Text is brought to its composed form on loading: e followed by a combining accent, 3 bytes in
// UTF-8, becomes the single 2-byte character. Map keys need it as much as values, or a lookup with
// the composed spelling would miss them.
TEST(StoryLoader, StringsAndMapKeysAreComposed)
{
    auto doc = minimal();
    doc["title"] = "Caf\u0065\u0301";  // e + combining acute
    doc["intro"][0]["setMarks"] = {{"cafe\u0301", "si\u0301m"}};
    const auto s = decodeDoc(doc);
    EXPECT_EQ(s.title, "Caf\u00e9");
    EXPECT_EQ(s.intro[0].setMarks->count("caf\u00e9"), 1u);
    EXPECT_EQ(s.intro[0].setMarks->at("caf\u00e9"), "s\u00edm");
}

TEST(StoryLoader, MechanicsRecordsDecode)
{
    const auto s = fixtures::story("archive");
    EXPECT_EQ(s.id, "archive");
    EXPECT_EQ(s.number, 2);
    EXPECT_EQ(s.memoryLimit, 4);
    EXPECT_EQ(s.costs->at("read"), 1);
    EXPECT_EQ(s.deadlineEnds, true);
    EXPECT_EQ(s.stopAt, 200);
    ASSERT_TRUE(s.sweep);
    // The trigger is present but empty, and decoding keeps it as an empty string.
    EXPECT_EQ(s.sweep->trigger, "");
    EXPECT_EQ(s.sweep->order, (std::vector<std::string>{"10.2.0.2", "10.2.0.1"}));
    EXPECT_EQ(s.sweep->sendsBack, true);
    ASSERT_TRUE(s.hunt);
    EXPECT_EQ(s.hunt->steps.size(), 3u);
    // A hunt step may come without a node, so code that walks the steps must test for one before
    // using it.
    EXPECT_FALSE(s.hunt->steps[1].node);
    EXPECT_EQ(s.hunt->forgiveIf->at(1).at("friend"), "yes");
    EXPECT_EQ(s.echoes->at(0).free->at("hum"), "1");
    EXPECT_EQ(s.timeline->at(1).ifMarks->at("hum"), "1");
    EXPECT_EQ(s.send->targets.at(0).id, "imprensa");
    EXPECT_EQ(s.fade->at(0).part, "stacks");
    EXPECT_TRUE(s.ending.epilogue);
    EXPECT_EQ(s.nodes[1].files[1].bait, "It was a trap.");
    // The hint's commands are read only from "try"; "tryCommands" is an unknown key.
    EXPECT_FALSE(s.hints->at(0).tryCommands);
    EXPECT_EQ(s.hints->at(0).when.minAttention, 10);
}

// A frame needs four numbers: a shorter list, even an empty one, decodes as absent instead of
// failing, and numbers past the fourth are dropped. This leniency covers length only, since a
// string inside a frame is still an error.
TEST(StoryLoader, DesktopRecordsDecodeWithTheDefaultFrameForShortOnes)
{
    const auto s = fixtures::story("desk");
    ASSERT_TRUE(s.desktop);
    const auto& d = *s.desktop;
    EXPECT_FALSE(d.present);
    EXPECT_EQ(d.levels.size(), 3u);
    EXPECT_FALSE(d.levels[1].beats);
    EXPECT_EQ(d.apps[0].frame, (std::array<double, 4>{0.05, 0.1, 0.6, 0.7}));
    EXPECT_FALSE(d.apps[1].frame);  // two numbers: the default rectangle
    EXPECT_EQ(d.apps[2].frame, (std::array<double, 4>{0.2, 0.2, 0.4, 0.4}));  // only the first four count
    EXPECT_EQ(d.apps[0].elements[0].kind, ElementKind::list);
    EXPECT_EQ(d.apps[0].elements[2].kind, ElementKind::text);
    EXPECT_EQ(d.apps[1].elements[0].type->right.calm, true);
    // An entry with only "at" decodes with every part absent.
    EXPECT_EQ(d.schedule->at(2), [] { ScheduleEntry e; e.at = 620; return e; }());

    auto doc = minimal();
    doc["desktop"] = minimalDesktop;
    // An empty object is not the same as a missing key: click is present and equals a default
    // DesktopAction.
    doc["desktop"]["apps"][0]["elements"][0]["click"] = Json::object();
    doc["desktop"]["apps"][0]["frame"] = Json::array();
    const auto m = decodeDoc(doc);
    EXPECT_EQ(m.desktop->apps[0].elements[0].click, DesktopAction{});
    EXPECT_FALSE(m.desktop->apps[0].frame);
    EXPECT_FALSE(m.desktop->schedule);
    EXPECT_FALSE(m.desktop->perception);
    // fromRaw matches the exact spelling and returns no value for anything else, which is why a
    // kind such as "Button" is refused above.
    EXPECT_EQ(fromRaw<ElementKind>("field"), ElementKind::field);
    EXPECT_EQ(fromRaw<ElementKind>("Field"), std::nullopt);
}
