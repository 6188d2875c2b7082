// The hunter of the shipped chapters as the player meets it: what it says at each step agrees
// with what it does to the node the player stands on.

#include "engine/Game.h"
#include "support/Shipped.h"

#include <gtest/gtest.h>

#include <string>

using namespace halvane;

namespace {

// Any line or feed of the events that tells of a node being closed.
bool saysClosed(const std::vector<Event>& events, Language language)
{
    const std::string word = language == Language::ptBR ? "fechad" : "closed";
    for (const auto& event : events) {
        const auto* line = event.as<Line>();
        const auto* feed = event.as<Event::Feed>();
        const std::string text = line ? line->text : feed ? feed->text : "";
        if (text.find(word) != std::string::npos) return true;
    }
    return false;
}

// When VORAVEVI shields the player from a step, on either of the hunter's timetables, the node
// stays open and nothing said at that step claims it was closed.
TEST(ShippedHunt, AForgivenStepNeverSaysTheNodeWasClosed)
{
    for (const auto language : {Language::ptBR, Language::en})
        for (const auto* lie : {"", "venn"}) {
            Game::Marks marks{{"sentinel", "junto"}};
            if (*lie) marks["mentira"] = lie;
            const auto timetable = shipped::chapter("chapter4", language, marks);
            const auto steps = timetable.huntSteps();
            for (std::size_t shielded = 0; shielded < steps.size(); ++shielded) {
                if (!steps[shielded]->node) continue;
                const std::string node = *steps[shielded]->node;
                auto game = shipped::chapter("chapter4", language, marks);
                game.phase = Phase::playing;
                for (std::size_t i = 0; i < shielded; ++i) {
                    game.clock = steps[i]->at;
                    game.huntTick();
                }
                game.current = node;
                game.nodes.at(node).owned = true;
                game.clock = steps[shielded]->at;
                const auto events = game.huntTick();
                ASSERT_TRUE(game.forgiven) << node;
                EXPECT_FALSE(game.closed.count(node)) << node;
                EXPECT_FALSE(saysClosed(events, language)) << (language == Language::en ? "en " : "pt-BR ") << lie << " " << node;
            }
        }
}

}  // namespace
