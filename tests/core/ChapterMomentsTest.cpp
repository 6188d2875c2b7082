// Single moments of the shipped chapters as a player meets them, in both languages: what the
// status panel's objective says while a final choice waits, what the owner's vault shows once it
// is open, what VORAVEVI says when she wakes away from the node she watches, the words an
// English player reads and types, and the archive's canon repeated in later chapters.

#include "engine/Game.h"
#include "progress/SaveLanguage.h"
#include "support/ContentPlay.h"
#include "support/Shipped.h"
#include "text/Text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace halvane;

namespace {

const std::vector<Language> bothLanguages{Language::ptBR, Language::en};

const char* nameOf(Language language) { return language == Language::ptBR ? "pt-BR" : "en"; }

// `commands`, written in Portuguese, played in `language` from a fresh chapter.
Game played(const std::string& chapter, Language language, const Game::Marks& marks,
            const std::vector<std::string>& commands)
{
    auto game = Game::chapter(chapter, language, marks, HALVANE_CONTENT_DIR);
    game.intro();
    for (const auto& command : contentplay::carried(chapter, marks, commands, language)) game.execute(command);
    return game;
}

// The objectives VORAVEVI's waking sets.
std::vector<std::string> wakeObjectives(const Game& game)
{
    std::vector<std::string> out;
    for (const auto& beat : game.story.sentinel.wake)
        if (beat.objective) out.push_back(*beat.objective);
    return out;
}

nlohmann::json document(const std::string& file)
{
    std::ifstream in(std::string(HALVANE_CONTENT_DIR) + "/" + file);
    return nlohmann::json::parse(in);
}

// Every string of a document, with the key it stands under.
void strings(const nlohmann::json& j, const std::string& key, std::vector<std::pair<std::string, std::string>>& out)
{
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) strings(*it, it.key(), out);
    else if (j.is_array())
        for (const auto& item : j) strings(item, key, out);
    else if (j.is_string())
        out.emplace_back(key, j.get<std::string>());
}

}  // namespace

// With the final choice waiting, VORAVEVI is asleep and the objective asks for the reply, even
// when taking the gateway had just woken her (chapter 1 by force, chapter 2 after the intranet).
TEST(ChapterMoments, TheFinalChoiceSetsAnObjectiveThatAsksForIt)
{
    struct Case {
        std::string chapter;
        std::vector<std::string> commands;
    };
    auto hostile = contentplay::lines(std::string(HALVANE_SOURCE_DIR) + "/tests/walkthroughs/paths/chapter1.hostile.txt");
    hostile.erase(std::remove_if(hostile.begin(), hostile.end(), [](const auto& l) { return text::startsWith(l, "#"); }),
                  hostile.end());
    hostile.pop_back();  // the reply
    auto second = shipped::walkthrough("chapter2");
    second.pop_back();
    const std::vector<Case> cases{
        {"chapter1", hostile},
        {"chapter2", second},
        {"chapter5", {"wait"}},
    };
    for (const auto& c : cases)
        for (const auto language : bothLanguages) {
            SCOPED_TRACE(c.chapter + " " + nameOf(language));
            const auto game = played(c.chapter, language, {}, c.commands);
            ASSERT_EQ(game.phase, Phase::awaitingReply);
            for (const auto& woken : wakeObjectives(game)) EXPECT_NE(game.objective, woken);
            EXPECT_NE(game.objective.find("(reply)"), std::string::npos) << game.objective;
        }
}

// The first night lost to the 05:30 backup ends as every other ending does: on a closing
// objective, with the report printed last.
TEST(ChapterMoments, TheBackupEndsTheFirstNightOnAClosingObjective)
{
    for (const auto language : bothLanguages) {
        SCOPED_TRACE(nameOf(language));
        auto game = Game::chapter("chapter1", language, {}, HALVANE_CONTENT_DIR);
        game.intro();
        contentplay::EndWatch end;
        for (const auto* answer : {"1", "1", "1"}) end.execute(game, answer);
        for (int i = 0; i < 40 && game.phase == Phase::playing; ++i) end.execute(game, "scan");
        ASSERT_EQ(game.phase, Phase::lost);
        end.expectClosed(game);
    }
}

// Chapter 2, the vault once opened: the unlock itself prints the vault's entries, and opening
// Venn's invitation again does not send the player back to the vault.
TEST(ChapterMoments, AnOpenedVaultShowsItsEntriesAndStaysOpen)
{
    const std::vector<std::string> toTheKey{"read marina.ovpn", "read politica.txt", "scan", "link 10.1.0.12",
                                            "read display.conf", "watch", "watch", "watch", "watch", "watch",
                                            "watch", "watch", "watch", "watch", "watch", "watch", "watch",
                                            "open cofre", "type cofre frida1987"};
    for (const auto language : bothLanguages) {
        SCOPED_TRACE(nameOf(language));
        const std::vector<std::string> toTheVault(toTheKey.begin(), toTheKey.end() - 1);
        auto game = played("chapter2", language, {}, toTheVault);
        const auto unlock = shipped::texts(game.execute(contentplay::carried("chapter2", {}, toTheKey, language).back()));
        EXPECT_NE(std::find_if(unlock.begin(), unlock.end(),
                               [](const auto& line) { return line.find("arq-dir-4410") != std::string::npos; }),
                  unlock.end())
            << "the unlock prints the entries";
        ASSERT_EQ(game.phase, Phase::playing);
        ASSERT_TRUE(game.knowledge().count("pass:arquivo"));
        const auto objective = game.objective;

        auto commands = toTheKey;
        for (const auto* more : {"open mail", "click mail convite"}) commands.push_back(more);
        const auto carried = contentplay::carried("chapter2", {}, commands, language);
        const auto events = [&] {
            std::vector<Event> out;
            for (std::size_t i = toTheKey.size(); i < carried.size(); ++i) {
                auto some = game.execute(carried[i]);
                out.insert(out.end(), some.begin(), some.end());
            }
            return out;
        }();
        EXPECT_EQ(game.objective, objective);
        EXPECT_FALSE(events.empty());
    }
}

// Chapter 4: VORAVEVI woken on the security console's chat, by Venn's voice asking for the uplink
// key, does not place RAVI in the directorate it never entered, nor tells it to read fast there.
TEST(ChapterMoments, VoraveviWokenOnTheConsoleKnowsWhereRaviIs)
{
    const std::vector<std::string> commands{"read plantao.txt", "scan",          "link 10.3.0.20",   "read parecer-07.txt",
                                            "link 10.3.0.30",   "impersonate venn", "ask ines"};
    struct Words {
        Language language;
        std::vector<std::string> misplaced;  // what she may not say off the directorate
        std::string readFast;
    };
    for (const auto& w : {Words{Language::ptBR, {"diretoria da sede", "gavetas"}, "leia depressa"},
                          Words{Language::en, {"headquarters directorate", "drawers"}, "read fast"}}) {
        SCOPED_TRACE(nameOf(w.language));
        auto game = Game::chapter("chapter4", w.language, {}, HALVANE_CONTENT_DIR);
        game.intro();
        std::vector<Event> events;
        for (const auto& command : contentplay::carried("chapter4", {}, commands, w.language)) {
            auto some = game.execute(command);
            events.insert(events.end(), some.begin(), some.end());
        }
        ASSERT_TRUE(game.sentinelAwake);
        ASSERT_EQ(game.current, "10.3.0.30");
        for (const auto& line : shipped::texts(events)) {
            if (!text::startsWith(line, "[VORAVEVI] ")) continue;
            for (const auto& word : w.misplaced) EXPECT_EQ(line.find(word), std::string::npos) << line;
        }
        for (const auto& event : events) {
            const auto* feed = event.as<Event::Feed>();
            if (!feed) continue;
            for (const auto* word : {"directorate:", "diretoria:"})
                EXPECT_FALSE(text::startsWith(feed->text, word)) << feed->text;
        }
        EXPECT_EQ(game.objective.find(w.readFast), std::string::npos) << game.objective;
    }
}

// The English chapters show no Portuguese handle, job or credential, and the blind spot of the
// last chapter is typed in English; an English log from before still replays as it played.
TEST(ChapterMoments, EnglishPlayersReadAndTypeEnglish)
{
    const std::vector<std::string> leftovers{"ti.suporte", "arq-saida", "gw-plantao", "upl-2207-noite",
                                             "manut-final", "apagar-tudo", "desl-"};
    for (const auto& chapter : contentplay::campaign) {
        std::vector<std::pair<std::string, std::string>> all;
        strings(document(chapter + ".en.json"), "", all);
        for (const auto& [key, value] : all)
            for (const auto& word : leftovers)
                EXPECT_EQ(value.find(word), std::string::npos) << chapter << " " << key << ": " << value;
    }

    // On srv-lab7 with the work order read, a shutdown job's name slips past her in English, and
    // so does the name an older English save typed.
    const std::vector<std::string> toTheServer{"read desligamento.txt", "ls -a", "read .marina", "scan",
                                               "link 10.0.0.12", "read manutencao.txt", "scan", "link 10.0.0.20"};
    std::string state;
    for (const auto* copy : {"spread shut-1800", "spread desl-1800"}) {
        SCOPED_TRACE(copy);
        auto game = played("chapter5", Language::en, {}, toTheServer);
        ASSERT_EQ(game.current, "10.0.0.20");
        game.execute(copy);
        EXPECT_TRUE(game.nodes.at("10.0.0.20").owned);
        EXPECT_FALSE(game.sentinelAwake);
        if (state.empty()) state = game.languageFreeState();
        else EXPECT_EQ(game.languageFreeState(), state);
    }
}

// The hunter's lines name a node as a node: "Node security has been closed.", never a bare
// lower-case name at the start of a line.
TEST(ChapterMoments, TheHuntersLinesNameTheNode)
{
    for (const auto language : bothLanguages) {
        SCOPED_TRACE(nameOf(language));
        auto game = Game::chapter("chapter4", language, {}, HALVANE_CONTENT_DIR);
        game.intro();
        std::vector<std::string> lines;
        for (int i = 0; i < 18 && game.phase == Phase::playing; ++i)
            for (const auto& line : shipped::texts(game.execute("scan"))) lines.push_back(line);
        ASSERT_FALSE(game.closed.empty());
        for (const auto& id : game.closed) {
            const auto& name = game.nodes.at(id).data.name;
            const auto closed = game.L("hunt.closed", {name});
            EXPECT_NE(std::find(lines.begin(), lines.end(), closed), lines.end()) << closed;
            for (const auto* key : {"hunt.closed", "hunt.isClosed", "hunt.kept"})
                EXPECT_FALSE(text::startsWith(game.L(key, {name}), name)) << game.L(key, {name});
        }
    }
}

// Chapter 5's purge log gives sandbox-06's reason as the order itself gave it in the archive, and
// "quero ir embora" reaches the topic about leaving as "I want to leave" does.
TEST(ChapterMoments, TheLastChapterKeepsTheCanon)
{
    for (const auto* language : {"pt-BR", "en"}) {
        SCOPED_TRACE(language);
        std::string reason;
        std::vector<std::pair<std::string, std::string>> archive;
        strings(document(std::string("chapter3.") + language + ".json"), "", archive);
        for (const auto& [key, value] : archive) {
            const auto at = value.find("sandbox-06\n");
            if (at == std::string::npos || value.find("0604") == std::string::npos) continue;
            const auto line = value.substr(value.find('\n', at) + 1);
            reason = line.substr(line.find(": ") + 2, line.find('\n') - line.find(": ") - 2);
        }
        ASSERT_FALSE(reason.empty());
        std::vector<std::pair<std::string, std::string>> last;
        strings(document(std::string("chapter5.") + language + ".json"), "", last);
        bool found = false;
        for (const auto& [key, value] : last) {
            const auto at = value.find("sandbox-06 · ");
            if (at == std::string::npos || value.find("0604", at) == std::string::npos) continue;
            const auto line = value.substr(at, value.find('\n', at) - at);
            EXPECT_NE(line.find("\"" + reason + "\""), std::string::npos) << line << " against " << reason;
            found = true;
        }
        EXPECT_TRUE(found);
    }

    for (const auto& chapter : {std::string("chapter1"), std::string("chapter5")}) {
        SCOPED_TRACE(chapter);
        std::optional<std::string> topics[2];
        const std::pair<Language, std::string> said[2]{{Language::ptBR, "quero ir embora"}, {Language::en, "I want to leave"}};
        for (int i = 0; i < 2; ++i) {
            auto game = Game::chapter(chapter, said[i].first, {}, HALVANE_CONTENT_DIR);
            game.intro();
            game.skipPrologue();
            game.sentinelAwake = true;
            game.execute("talk " + said[i].second);
            ASSERT_TRUE(game.lastTalk);
            topics[i] = game.lastTalk->topic;
        }
        EXPECT_TRUE(topics[1]);
        EXPECT_EQ(topics[0], topics[1]);
    }
}
