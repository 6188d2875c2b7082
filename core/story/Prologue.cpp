/*
 * Builds the prologue structs from parsed JSON, filling a target that the caller supplies. The
 * reads nest: a prologue pulls in its questions and each question its answers, with beats at all
 * three levels. No key here is read as optional.
 */
#include "story/Prologue.h"

namespace halvane {

using Beats = std::vector<Beat>;

void decode(const json::Value& v, Epigraph& out)
{
    out.text = v.req<std::string>("text");
    out.source = v.req<std::string>("source");
}

void decode(const json::Value& v, AnswerData& out)
{
    out.id = v.req<std::string>("id");
    out.text = v.req<std::string>("text");
    out.beats = v.req<Beats>("beats");
}

void decode(const json::Value& v, QuestionData& out)
{
    out.mark = v.req<std::string>("mark");
    out.ask = v.req<Beats>("ask");
    out.answers = v.req<std::vector<AnswerData>>("answers");
    out.other = v.req<Beats>("other");
}

void decode(const json::Value& v, PrologueData& out)
{
    out.prompt = v.req<std::string>("prompt");
    out.opening = v.req<Beats>("opening");
    out.questions = v.req<std::vector<QuestionData>>("questions");
    out.ending = v.req<Beats>("ending");
}

}  // namespace halvane
