/*
 * Fills timed beats, echoes and the sweep from JSON, one field at a time. Fields read with req
 * have to be in the data, while those read with opt may be left out and then stay unset, so an
 * absent field can be told from an empty one.
 */
#include "story/Archive.h"

namespace halvane {

using StringMap = std::map<std::string, std::string>;
using Beats = std::vector<Beat>;

void decode(const json::Value& v, TimedBeat& out)
{
    out.at = v.req<std::int64_t>("at");
    out.ifMarks = v.opt<StringMap>("ifMarks");
    out.beats = v.req<Beats>("beats");
}

void decode(const json::Value& v, EchoData& out)
{
    out.id = v.req<std::string>("id");
    out.title = v.req<std::string>("title");
    out.size = v.req<std::int64_t>("size");
    out.free = v.opt<StringMap>("free");
    out.knowledge = v.opt<std::vector<std::string>>("knowledge");
    out.onCarry = v.req<Beats>("onCarry");
    out.onForget = v.req<Beats>("onForget");
}

void decode(const json::Value& v, SweepData& out)
{
    // Required even for a sweep that starts with the chapter's clock: that case is an empty
    // string, not a missing key.
    out.trigger = v.req<std::string>("trigger");
    out.every = v.req<std::int64_t>("every");
    out.order = v.req<std::vector<std::string>>("order");
    out.exit = v.req<std::string>("exit");
    out.capacity = v.req<std::int64_t>("capacity");
    out.sacrifice = v.opt<std::string>("sacrifice");
    out.start = v.req<Beats>("start");
    out.swept = v.req<Beats>("swept");
    out.caught = v.req<Beats>("caught");
    out.tooHeavy = v.req<Beats>("tooHeavy");
    out.escape = v.req<Beats>("escape");
    out.sendsBack = v.opt<bool>("sendsBack");
}

}  // namespace halvane
