/*
 * Turns the JSON of a desktop chapter into its records from the top down: the desktop pulls in its
 * levels, apps and schedule, an app its elements, and an element its click and type actions. A req
 * member must be present, while an absent opt member leaves an empty optional, so defaults are
 * left to whoever reads the record. Each decode assigns every member, so a record that is filled
 * twice keeps nothing from the first time.
 */
#include "story/DesktopData.h"

namespace halvane {

using StringList = std::vector<std::string>;
using Beats = std::vector<Beat>;

void decode(const json::Value& v, VisionLevel& out)
{
    out.requires_ = v.req<std::string>("requires");
    out.beats = v.opt<Beats>("beats");
}

void decode(const json::Value& v, DesktopAction& out)
{
    // Every key below is optional, so this is the one line that demands an object outright; {}
    // passes and gives an action with no parts.
    v.requireObject();
    out.requires_ = v.opt<StringList>("requires");
    out.locked = v.opt<Beats>("locked");
    out.opens = v.opt<std::string>("opens");
    out.knowledge = v.opt<StringList>("knowledge");
    out.memoryTitle = v.opt<std::string>("memoryTitle");
    out.beats = v.opt<Beats>("beats");
    out.noise = v.opt<std::int64_t>("noise");
    out.ends = v.opt<bool>("ends");
    out.minutes = v.opt<std::int64_t>("minutes");
    out.calm = v.opt<bool>("calm");
    out.ifAway = v.opt<Beats>("ifAway");
}

void decode(const json::Value& v, TypeAction& out)
{
    out.expects = v.opt<std::string>("expects");
    // Without expects any text is accepted, so this branch must exist in both cases, while wrong
    // may be left out.
    out.right = v.req<DesktopAction>("right");
    out.wrong = v.opt<Beats>("wrong");
}

void decode(const json::Value& v, ElementData& out)
{
    out.id = v.req<std::string>("id");
    const auto raw = v.req<std::string>("kind");
    const auto kind = fromRaw<ElementKind>(raw);
    // A kind of "slider" ends here, reported on the kind member itself with the raw text. The next
    // line dereferences kind unchecked, so it relies on fail not returning.
    if (!kind) v.member("kind")->fail("unknown value \"" + raw + "\"");
    out.kind = *kind;
    out.text = v.opt<std::string>("text");
    out.click = v.opt<DesktopAction>("click");
    out.type = v.opt<TypeAction>("type");
}

void decode(const json::Value& v, AppData& out)
{
    out.id = v.req<std::string>("id");
    out.name = v.req<std::string>("name");
    out.process = v.req<std::string>("process");
    out.title = v.req<std::string>("title");
    out.open = v.opt<bool>("open");
    // Cleared first because the assignment below runs only for a usable frame; a reused record
    // would otherwise keep its old rectangle.
    out.frame.reset();
    // Three numbers leave the frame empty, and five keep the first four. The size test has to come
    // before the unchecked indexing.
    if (const auto frame = v.opt<std::vector<double>>("frame"); frame && frame->size() >= 4)
        out.frame = std::array<double, 4>{(*frame)[0], (*frame)[1], (*frame)[2], (*frame)[3]};
    out.elements = v.req<std::vector<ElementData>>("elements");
}

void decode(const json::Value& v, ScheduleEntry& out)
{
    out.at = v.req<std::int64_t>("at");
    out.open = v.opt<std::string>("open");
    out.close = v.opt<std::string>("close");
    out.focus = v.opt<std::string>("focus");
    out.away = v.opt<bool>("away");
    out.beats = v.opt<Beats>("beats");
    out.seen = v.opt<Beats>("seen");
    out.watched = v.opt<Beats>("watched");
    // An absent bound stays empty here, distinct from a written 0; the defaults 1 and 3 are not
    // filled in.
    out.minVision = v.opt<std::int64_t>("minVision");
    out.maxVision = v.opt<std::int64_t>("maxVision");
    out.alert = v.opt<std::int64_t>("alert");
    out.knowledge = v.opt<StringList>("knowledge");
    out.memoryTitle = v.opt<std::string>("memoryTitle");
    out.ifMarks = v.opt<std::map<std::string, std::string>>("ifMarks");
}

void decode(const json::Value& v, DesktopData& out)
{
    out.host = v.req<std::string>("host");
    out.owner = v.req<std::string>("owner");
    out.levels = v.req<std::vector<VisionLevel>>("levels");
    out.apps = v.req<std::vector<AppData>>("apps");
    out.schedule = v.opt<std::vector<ScheduleEntry>>("schedule");
    out.perception = v.opt<std::vector<Threshold>>("perception");
    out.caught = v.req<Beats>("caught");
    out.present = v.opt<bool>("present");
}

}  // namespace halvane
