/*
 * Fills the closing records of a chapter from JSON: an ending pulls in its choices and each choice
 * its conditions, while fade steps are decoded on their own.
 */
#include "story/Ending.h"

namespace halvane {

using StringMap = std::map<std::string, std::string>;
using Beats = std::vector<Beat>;

void decode(const json::Value& v, ChoiceCondition& out)
{
    // With no required key below, this check is what rejects a value that is not an object.
    v.requireObject();
    out.marks = v.opt<StringMap>("marks");
    out.notMarks = v.opt<StringMap>("notMarks");
    out.knows = v.opt<std::vector<std::string>>("knows");
    out.atLeast = v.opt<std::map<std::string, std::int64_t>>("atLeast");
}

void decode(const json::Value& v, Choice& out)
{
    out.id = v.req<std::string>("id");
    out.beats = v.req<Beats>("beats");
    // Kept optional so that a missing key and [] stay apart: the first always offers the choice,
    // the second never does.
    out.when = v.opt<std::vector<ChoiceCondition>>("when");
}

void decode(const json::Value& v, EndingData& out)
{
    out.beats = v.req<Beats>("beats");
    out.choices = v.req<std::vector<Choice>>("choices");
    out.after = v.req<std::map<std::string, Beats>>("after");
    out.unseen = v.opt<Beats>("unseen");
    out.before = v.opt<Beats>("before");
    out.epilogue = v.opt<Beats>("epilogue");
}

void decode(const json::Value& v, FadeStep& out)
{
    out.at = v.req<std::int64_t>("at");
    out.part = v.req<std::string>("part");
    out.beats = v.req<Beats>("beats");
}

}  // namespace halvane
