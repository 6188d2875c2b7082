#pragma once
// Games made from the fixture chapters with the tagged string table, so tests read which key a
// line came from and with which arguments. Shared by the engine's verb and mechanics tests.

#include "engine/Game.h"
#include "Fixtures.h"
#include "TaggedStrings.h"

#include <functional>
#include <string>
#include <utility>

namespace halvane::fixtures {

// The nodes of the network fixture "chapter1".
namespace ip {
inline const std::string home = "10.0.0.1";
inline const std::string relay = "10.0.0.2";
inline const std::string vault = "10.0.0.3";
inline const std::string archive = "10.0.0.4";
inline const std::string gate = "10.0.0.5";
inline const std::string kiosk = "10.0.0.6";
inline const std::string dead = "10.0.0.7";
}  // namespace ip

// A fixture chapter past its prologue.
inline halvane::Game playing(halvane::StoryData story)
{
    halvane::Game g(std::move(story), taggedStrings(), "chapter1", {});
    g.phase = halvane::Phase::playing;
    return g;
}

inline halvane::Game playing(const std::string& name = "chapter1")
{
    return playing(story(name));
}

// The archive fixture (memory space, echoes, sweep, hunt, send), optionally edited first.
inline halvane::Game archive(const std::function<void(halvane::StoryData&)>& edit = nullptr,
                             halvane::Game::Marks marks = {})
{
    auto chapter = story("archive");
    if (edit) edit(chapter);
    return halvane::Game(std::move(chapter), taggedStrings(), "archive", std::move(marks));
}

inline halvane::Event line(halvane::LineStyle style, const std::string& text)
{
    return halvane::Event::line(style, text);
}

}  // namespace halvane::fixtures
