/*
 * Gives tests story and string data loaded from one fixture folder, and teaches GoogleTest to
 * print lines and events. The loaders share that folder, so a chapter and its string table come
 * from the same bundle. GoogleTest finds the printers by argument-dependent lookup, which is why
 * they sit in the namespace of the printed types and not in the nested one. The event printer
 * hands lines to the line printer, which therefore has to be declared first.
 */
#pragma once
// Shared by the core tests: the fixture bundle (tests/fixtures) and readable printing of the
// engine's events in failure messages.

#include "engine/Event.h"
#include "story/StoryLoader.h"
#include "text/Strings.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace halvane {

namespace fixtures {

inline std::filesystem::path dir()
{
    // The path is a macro, so every target that includes this header must have it defined.
    return HALVANE_FIXTURES_DIR;
}

// A fixture chapter: "chapter1" (both languages), "desk" and "archive" (English only).
inline StoryData story(const std::string& name, Language language = Language::en)
{
    return StoryLoader::load(name, language, dir());
}

inline Strings strings(Language language = Language::en)
{
    return Strings::load(language, dir());
}

}  // namespace fixtures

inline void PrintTo(const Line& line, std::ostream* os)
{
    *os << rawValue(line.style) << "(\"" << line.text << "\")";
}

inline void PrintTo(const Event& event, std::ostream* os)
{
    // Indexed by the numeric value of the event's kind with no bounds check: keep one name for
    // each kind, in the enum's order.
    static constexpr const char* names[] = {"line",    "progress", "pause",    "feed",         "glitch",
                                            "haptic",  "desktop",  "nextChapter", "openChapter",  "fade",
                                            "blackout", "restart", "chapterStart", "retry", "chapters", "achievements"};
    *os << names[static_cast<int>(event.kind())];
    // A kind with no branch below prints its name alone, such as "restart".
    if (const auto* l = event.as<Line>()) {
        *os << " ";
        PrintTo(*l, os);
    } else if (const auto* f = event.as<Event::Feed>()) {
        *os << "(" << f->who << ": " << f->text << ", " << rawValue(f->style) << ", " << f->delay << ")";
    } else if (const auto* p = event.as<Event::Progress>()) {
        *os << "(" << p->label << ", " << p->seconds << ")";
    } else if (const auto* h = event.as<Haptic>()) {
        *os << "(" << rawValue(*h) << ")";
    } else if (const auto* s = event.as<Event::Pause>()) {
        *os << "(" << s->seconds << ")";
    } else if (const auto* g = event.as<Event::Glitch>()) {
        *os << "(" << g->seconds << ")";
    } else if (const auto* b = event.as<Event::Blackout>()) {
        *os << "(" << b->seconds << ")";
    } else if (const auto* d = event.as<DesktopChange>()) {
        // An opened Mail window prints as "desktop opened(Mail)"; a change matching none of these
        // tests leaves just "desktop".
        if (const auto* o = d->as<DesktopChange::Opened>()) *os << " opened(" << o->app << ")";
        if (const auto* c = d->as<DesktopChange::Closed>()) *os << " closed(" << c->app << ")";
        if (const auto* f = d->as<DesktopChange::Focused>()) *os << " focused(" << f->who << ", " << f->app << ")";
        if (const auto* v = d->as<DesktopChange::Vision>()) *os << " vision(" << v->level << ")";
        if (const auto* a = d->as<DesktopChange::Away>()) *os << " away(" << (a->away ? "true" : "false") << ")";
    }
}

}  // namespace halvane
