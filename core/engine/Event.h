#pragma once
// What the engine hands back: it never draws, plays or saves anything itself. Every typed
// command yields a list of events to be played out in order, and the panels read plain
// snapshots (memories, map nodes) of the game's state.

#include "text/RawValue.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace halvane {

// The look of one terminal line; raw values equal the case names.
enum class LineStyle { plain, sys, ok, err, ravi, file, cmd, sentinel, dm, hl, big, huge };

// The look of one message in the side feed.
enum class FeedStyle { normal, venn, dm, sentinel };

// A physical cue.
enum class Haptic { light, warning, heavy, success };

// Where the chapter stands: its prologue interview, normal play, the final choice pending, or over.
enum class Phase { prologue, playing, awaitingReply, won, lost };

template <> inline constexpr std::array<std::string_view, 12> caseNames<LineStyle>{
    "plain", "sys", "ok", "err", "ravi", "file", "cmd", "sentinel", "dm", "hl", "big", "huge"};
template <> inline constexpr std::array<std::string_view, 4> caseNames<FeedStyle>{"normal", "venn", "dm", "sentinel"};
template <> inline constexpr std::array<std::string_view, 4> caseNames<Haptic>{"light", "warning", "heavy", "success"};

// One terminal line. The text is shown as it stands, prefixes ("› ", "[VORAVEVI] ") included.
struct Line {
    LineStyle style = LineStyle::plain;
    std::string text;

    bool operator==(const Line&) const = default;
};

// A change on the owner's simulated desktop, for the panel and its announcements.
struct DesktopChange {
    struct Opened {
        std::string app;
        bool operator==(const Opened&) const = default;
    };
    struct Closed {
        std::string app;
        bool operator==(const Closed&) const = default;
    };
    // A window came to the front; `who` is "ravi" or the owner's person id.
    struct Focused {
        std::string who;
        std::string app;
        bool operator==(const Focused&) const = default;
    };
    struct Vision {
        std::int64_t level = 0;
        bool operator==(const Vision&) const = default;
    };
    // The owner left (true) or came back (false).
    struct Away {
        bool away = false;
        bool operator==(const Away&) const = default;
    };

    // Case order: opened, closed, focused, vision, away.
    using Payload = std::variant<Opened, Closed, Focused, Vision, Away>;
    enum class Kind { opened, closed, focused, vision, away };

    Payload payload;

    Kind kind() const { return static_cast<Kind>(payload.index()); }
    template <class T> const T* as() const { return std::get_if<T>(&payload); }

    static DesktopChange opened(std::string app) { return {Opened{std::move(app)}}; }
    static DesktopChange closed(std::string app) { return {Closed{std::move(app)}}; }
    static DesktopChange focused(std::string who, std::string app) { return {Focused{std::move(who), std::move(app)}}; }
    static DesktopChange vision(std::int64_t level) { return {Vision{level}}; }
    static DesktopChange away(bool flag) { return {Away{flag}}; }

    bool operator==(const DesktopChange&) const = default;
};

// One step of what the player sees and hears after a command, played out in list order.
struct Event {
    struct Progress {
        std::string label;
        double seconds = 0;
        bool operator==(const Progress&) const = default;
    };
    struct Pause {
        double seconds = 0;
        bool operator==(const Pause&) const = default;
    };
    // A message in the side feed, posted after `delay` seconds.
    struct Feed {
        std::string who;
        std::string text;
        FeedStyle style = FeedStyle::normal;
        double delay = 0;
        bool operator==(const Feed&) const = default;
    };
    struct Glitch {
        double seconds = 0;
        bool operator==(const Glitch&) const = default;
    };
    struct NextChapter {
        std::string id;
        bool operator==(const NextChapter&) const = default;
    };
    // The player's own text naming a chapter to open.
    struct OpenChapter {
        std::string text;
        bool operator==(const OpenChapter&) const = default;
    };
    struct Fade {
        std::string id;
        bool operator==(const Fade&) const = default;
    };
    struct Blackout {
        double seconds = 0;
        bool operator==(const Blackout&) const = default;
    };
    struct Restart {
        bool operator==(const Restart&) const = default;
    };
    struct ChapterStart {
        bool operator==(const ChapterStart&) const = default;
    };
    struct Retry {
        bool operator==(const Retry&) const = default;
    };
    struct Chapters {
        bool operator==(const Chapters&) const = default;
    };
    struct Achievements {
        bool operator==(const Achievements&) const = default;
    };

    // The case order is part of the type: `Kind` follows the alternatives one for one.
    using Payload = std::variant<Line, Progress, Pause, Feed, Glitch, Haptic, DesktopChange, NextChapter, OpenChapter,
                                 Fade, Blackout, Restart, ChapterStart, Retry, Chapters, Achievements>;
    enum class Kind {
        line,
        progress,
        pause,
        feed,
        glitch,
        haptic,
        desktop,
        nextChapter,
        openChapter,
        fade,
        blackout,
        restart,
        chapterStart,
        retry,
        chapters,
        achievements,
    };

    Payload payload;

    Kind kind() const { return static_cast<Kind>(payload.index()); }
    template <class T> const T* as() const { return std::get_if<T>(&payload); }

    static Event line(Line l) { return {std::move(l)}; }
    static Event line(LineStyle style, std::string text) { return {Line{style, std::move(text)}}; }
    static Event progress(std::string label, double seconds) { return {Progress{std::move(label), seconds}}; }
    static Event pause(double seconds) { return {Pause{seconds}}; }
    static Event feed(std::string who, std::string text, FeedStyle style, double delay)
    {
        return {Feed{std::move(who), std::move(text), style, delay}};
    }
    static Event glitch(double seconds) { return {Glitch{seconds}}; }
    static Event haptic(Haptic h) { return {h}; }
    static Event desktop(DesktopChange change) { return {std::move(change)}; }
    static Event nextChapter(std::string id) { return {NextChapter{std::move(id)}}; }
    static Event openChapter(std::string text) { return {OpenChapter{std::move(text)}}; }
    static Event fade(std::string id) { return {Fade{std::move(id)}}; }
    static Event blackout(double seconds) { return {Blackout{seconds}}; }
    static Event restart() { return {Restart{}}; }
    static Event chapterStart() { return {ChapterStart{}}; }
    static Event retry() { return {Retry{}}; }
    static Event chapters() { return {Chapters{}}; }
    static Event achievements() { return {Achievements{}}; }

    bool operator==(const Event&) const = default;
};

// One memory the player holds. Its id says where it came from: a file's path (node id, "/",
// file name), a chat ("node/chat-person") or the desktop ("desk/app/element", "desk/watch/n").
struct Memory {
    std::string id;
    std::string title;
    std::string node;
    std::vector<std::string> knowledge;

    bool operator==(const Memory&) const = default;
};

// RAVI's own lines begin with this mark.
inline constexpr const char* raviPrefix = "\u203A ";

// Adds the events of a step to those already gathered, keeping their order.
inline void append(std::vector<Event>& events, std::vector<Event> more)
{
    events.insert(events.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The map's view of one node. Only `closed` may change after the snapshot is taken.
struct NodeView {
    std::string id;
    std::string name;
    double x = 0;
    double y = 0;
    std::vector<std::string> links;
    bool discovered = false;
    bool owned = false;
    bool monitored = false;
    bool gateway = false;
    bool accessible = false;
    bool closed = false;

    bool operator==(const NodeView&) const = default;
};

}  // namespace halvane
