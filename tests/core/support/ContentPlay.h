#pragma once
// Shared by the tests that play the campaign's chapters from listed commands (walkthroughs and
// paths): reading a command list, and the engine's refusals, which a listed command must never
// meet.

#include "engine/Game.h"
#include "progress/SaveLanguage.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <fstream>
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
    "desk.usage.click", "desk.usage.type", "desk.noElement", "desk.noClickable", "desk.noField", "desk.locked", "desk.wrong"};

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
