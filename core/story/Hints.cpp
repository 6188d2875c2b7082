/*
 * Reads hints from JSON, each one a required condition and line with optional extras; conditions
 * are only stored here, not evaluated.
 */
#include "story/Hints.h"

namespace halvane {

using StringList = std::vector<std::string>;

void decode(const json::Value& v, HintCondition& out)
{
    // All the keys are optional, so the object check stands alone; {} is a valid condition.
    v.requireObject();
    out.has = v.opt<StringList>("has");
    out.lacks = v.opt<StringList>("lacks");
    out.owns = v.opt<StringList>("owns");
    out.notOwns = v.opt<StringList>("notOwns");
    out.discovered = v.opt<StringList>("discovered");
    out.notDiscovered = v.opt<StringList>("notDiscovered");
    out.at = v.opt<std::string>("at");
    out.notAt = v.opt<std::string>("notAt");
    out.awake = v.opt<bool>("awake");
    out.minAttention = v.opt<std::int64_t>("minAttention");
    out.marks = v.opt<std::map<std::string, std::string>>("marks");
    out.vision = v.opt<std::int64_t>("vision");
    out.ownerHere = v.opt<bool>("ownerHere");
}

void decode(const json::Value& v, HintData& out)
{
    // A hint meant to hold at all times still has to write "when": {}.
    out.when = v.req<HintCondition>("when");
    out.ravi = v.req<std::string>("ravi");
    // The key is a C++ keyword, so the member needs another name.
    out.tryCommands = v.opt<std::string>("try");
    out.voice = v.opt<std::string>("voice");
}

}  // namespace halvane
