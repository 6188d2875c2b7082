/*
 * Reads the people of a chapter from JSON. A person needs just an id, a name and a handle; the
 * lines, catches and beats that hang on them are optional and are decoded by their own functions
 * when present.
 */
#include "story/People.h"

namespace halvane {

using StringList = std::vector<std::string>;
using Beats = std::vector<Beat>;

// A person may have no lines at all, but once the object is there all five keys must be too, so a
// partial set is rejected instead of leaving blanks.
void decode(const json::Value& v, TargetLines& out)
{
    out.noPersona = v.req<std::string>("noPersona");
    out.badStyle = v.req<std::string>("badStyle");
    out.already = v.req<std::string>("already");
    out.report = v.req<std::string>("report");
    out.success = v.req<std::map<std::string, std::string>>("success");
}

void decode(const json::Value& v, CatchData& out)
{
    out.persona = v.req<std::string>("persona");
    // Stays empty when absent, so a catch can depend on the persona alone.
    out.ifKnows = v.opt<StringList>("ifKnows");
    out.beats = v.req<Beats>("beats");
}

void decode(const json::Value& v, PersonData& out)
{
    out.id = v.req<std::string>("id");
    out.name = v.req<std::string>("name");
    out.handle = v.req<std::string>("handle");
    out.style = v.opt<std::string>("style");
    out.pitch = v.opt<std::string>("pitch");
    out.stiff = v.opt<std::string>("stiff");
    out.risky = v.opt<bool>("risky");
    out.grants = v.opt<std::string>("grants");
    out.trusts = v.opt<StringList>("trusts");
    out.lines = v.opt<TargetLines>("lines");
    out.own = v.opt<bool>("own");
    out.asSelf = v.opt<Beats>("asSelf");
    out.onGrant = v.opt<Beats>("onGrant");
    out.catches = v.opt<std::vector<CatchData>>("catches");
}

}  // namespace halvane
