/*
 * Reads the hunt with its steps, and separately the send verb with its targets. Lists keep the
 * document's order, and nothing here sorts the steps or compares their times.
 */
#include "story/Hunt.h"

namespace halvane {

using StringMap = std::map<std::string, std::string>;
using Beats = std::vector<Beat>;

void decode(const json::Value& v, HuntStep& out)
{
    // Stored as written: the hunt shift is not added here, so the record keeps the story's own
    // minute.
    out.at = v.req<std::int64_t>("at");
    out.ifMarks = v.opt<StringMap>("ifMarks");
    out.node = v.opt<std::string>("node");
    out.unless = v.opt<std::vector<std::string>>("unless");
    out.status = v.req<std::string>("status");
    out.beats = v.req<Beats>("beats");
}

void decode(const json::Value& v, HuntData& out)
{
    out.who = v.req<std::string>("who");
    out.idle = v.req<std::string>("idle");
    out.steps = v.req<std::vector<HuntStep>>("steps");
    out.sense = v.opt<std::string>("sense");
    out.foresee = v.opt<std::string>("foresee");
    // Two maps in the list are two alternatives, while two marks inside one map belong to the same
    // alternative.
    out.forgiveIf = v.opt<std::vector<StringMap>>("forgiveIf");
    out.forgiven = v.req<Beats>("forgiven");
    out.caught = v.req<Beats>("caught");
}

void decode(const json::Value& v, SendTarget& out)
{
    out.id = v.req<std::string>("id");
    out.label = v.req<std::string>("label");
    out.beats = v.req<Beats>("beats");
}

void decode(const json::Value& v, SendData& out)
{
    out.at = v.req<std::string>("at");
    out.targets = v.req<std::vector<SendTarget>>("targets");
    out.nothing = v.req<Beats>("nothing");
}

}  // namespace halvane
