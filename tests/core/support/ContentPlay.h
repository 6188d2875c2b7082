#pragma once
// Shared by the tests that play the campaign's chapters from listed commands (walkthroughs and
// paths): reading a command list, and the engine's refusals, which a listed command must never
// meet.

#include "engine/Game.h"
#include "progress/SaveLanguage.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace halvane::contentplay {

// The written chapters in campaign order.
inline const std::vector<std::string> campaign{"chapter1", "chapter2", "chapter3", "chapter4", "chapter5"};

// The non-empty lines of a command list, in order.
inline std::vector<std::string> lines(const std::string& file)
{
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!text::trim(line).empty()) out.push_back(line);
    return out;
}

// The engine's refusals: a listed command that meets one of them is something the chapter
// doesn't take. Matched by the literal text before a refusal's first placeholder.
inline const std::vector<std::string> refusals{
    "unknown", "notOwned", "read.notFound", "link.unknown", "link.already", "link.off", "back.already",
    "hide.nobody", "hide.already", "imp.unknown", "spread.badName", "spread.blocked",
    "show.unknown", "show.nobody", "reply.none", "ask.noChat", "ask.noTarget", "talk.usage", "talk.range",
    "end.restart", "desk.noScreen", "desk.blind", "desk.cantYet", "desk.noApp", "desk.noWindow",
    "desk.usage.click", "desk.usage.type", "desk.noElement", "desk.noField", "desk.locked", "desk.wrong"};

inline bool isRefusal(const Game& game, const std::string& text)
{
    const std::string ravi = "\u203A ";
    const auto said = text::startsWith(text, ravi) ? text.substr(ravi.size()) : text;
    for (const auto& key : refusals) {
        const auto model = game.L(key);
        const auto prefix = model.substr(0, model.find('{'));
        if (prefix.size() >= 4 && text::startsWith(said, prefix)) return true;
    }
    return false;
}

inline void expectNoRefusal(const Game& game, const std::string& command, const std::vector<Event>& events)
{
    for (const auto& event : events) {
        const auto* line = event.as<Line>();
        if (!line) continue;
        EXPECT_FALSE(isRefusal(game, line->text)) << "\"" << command << "\" answered: " << line->text;
    }
}

// Watches a chapter played to its end, for the last screen the player is left with: the report
// is the last thing printed but for the stage and skill lines of that command, and the objective in the status panel is a closing one, set by the
// beats that end the chapter (the final choice and what follows it, the deadline, the exit, the
// send, being caught), never one the player was given while the chapter was still going.
class EndWatch {
public:
    // The objectives the chapter's closing beats set.
    static std::set<std::string> closingObjectives(const StoryData& story)
    {
        std::set<std::string> out;
        const auto take = [&](const std::vector<Beat>& beats) {
            for (const auto& beat : beats)
                if (beat.objective) out.insert(*beat.objective);
        };
        const auto& ending = story.ending;
        for (const auto& choice : ending.choices) take(choice.beats);
        for (const auto& [who, beats] : ending.after) take(beats);
        for (const auto* beats : {&ending.unseen, &ending.before, &ending.epilogue})
            if (*beats) take(**beats);
        take(story.deadlineBeats);
        if (story.sweep) {
            take(story.sweep->escape);
            take(story.sweep->caught);
        }
        if (story.desktop) take(story.desktop->caught);
        if (story.hunt) take(story.hunt->caught);
        if (story.send)
            for (const auto& target : story.send->targets) take(target.beats);
        return out;
    }

    // Runs one command, remembering the objective shown before it.
    std::vector<Event> execute(Game& game, const std::string& command)
    {
        earlier_.insert(game.objective);
        last_ = game.execute(command);
        return last_;
    }

    void expectClosed(const Game& game) const
    {
        ASSERT_TRUE(game.phase == Phase::won || game.phase == Phase::lost) << "the chapter has not ended";
        EXPECT_FALSE(game.objective.empty()) << "no objective is left at the end";
        EXPECT_EQ(earlier_.count(game.objective), 0u) << "the end still shows an objective from play: " << game.objective;
        EXPECT_EQ(closingObjectives(game.story).count(game.objective), 1u)
            << "the end shows an objective that is no closing one: " << game.objective;

        const auto header = std::find_if(last_.begin(), last_.end(), [&](const Event& event) {
            const auto* line = event.as<Line>();
            return line && line->text == game.L("end.report");
        });
        ASSERT_NE(header, last_.end()) << "the last command printed no report";
        const auto again = game.L("end.again.checkpoint");
        const auto closing = std::find_if(header, last_.end(), [&](const Event& event) {
            const auto* line = event.as<Line>();
            return line && (line->text == game.L("end.again.won") || line->text == game.L("end.again.lost") ||
                            text::startsWith(line->text, again.substr(0, again.find('{'))));
        });
        ASSERT_NE(closing, last_.end()) << "the report has no closing line";
        // Only the stage and skill lines of the command that ended the chapter come after it.
        for (auto it = std::next(closing); it != last_.end(); ++it)
            EXPECT_TRUE(stageOrSkill(game, *it)) << "something follows the report: "
                                                 << (it->as<Line>() ? it->as<Line>()->text : "an event that is no line");
    }

    // A line (or cue) of the stage check or the skill check.
    static bool stageOrSkill(const Game& game, const Event& event)
    {
        if (event.as<Haptic>()) return true;
        const auto* line = event.as<Line>();
        if (!line) return false;
        for (int stage = 0; stage <= 3; ++stage)
            if (line->text == game.L("stage.up", {std::to_string(stage)}) ||
                line->text == game.L("stage.down", {std::to_string(stage)}))
                return true;
        if (line->text == "\u203A " + game.story.stageDown) return true;
        for (const auto& message : game.story.stageMessages)
            if (line->text == "\u203A " + message) return true;
        const auto up = game.L("skill.up");
        if (text::startsWith(line->text, up.substr(0, up.find('{')))) return true;
        for (const auto& id : Game::skillIds)
            if (line->text == "  " + game.L("skill." + id + ".desc")) return true;
        return false;
    }

private:
    std::set<std::string> earlier_;
    std::vector<Event> last_;
};

// Commands written in Portuguese, as a player of `language` types them: each line carried over
// the way a save moves between the languages, by a Portuguese game played alongside.
inline std::vector<std::string> carried(const std::string& chapter, const Game::Marks& marks,
                                        const std::vector<std::string>& commands, Language language)
{
    if (language == Language::ptBR) return commands;
    const auto names = SaveTranslation::names(chapter, Language::ptBR, language, HALVANE_CONTENT_DIR);
    if (!names) return commands;
    auto pt = Game::chapter(chapter, Language::ptBR, marks, HALVANE_CONTENT_DIR);
    pt.intro();
    std::vector<std::string> out;
    for (const auto& command : commands) {
        out.push_back(pt.translate(command, *names));
        pt.execute(command);
    }
    return out;
}

}  // namespace halvane::contentplay
