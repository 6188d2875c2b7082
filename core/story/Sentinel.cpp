/*
 * Builds the records of scripted reactions and free talk from parsed JSON. Reading the whole
 * record pulls in its thresholds, exceptions and talk, and the talk pulls in its topics. Keys read
 * with req have to be in the document, while those read with opt may be left out.
 */
#include "story/Sentinel.h"

namespace halvane {

using StringList = std::vector<std::string>;
using Beats = std::vector<Beat>;

void decode(const json::Value& v, Threshold& out)
{
    out.at = v.req<std::int64_t>("at");
    out.beats = v.req<Beats>("beats");
}

void decode(const json::Value& v, SentinelException& out)
{
    out.prefix = v.req<std::string>("prefix");
    out.requires_ = v.req<std::string>("requires");
    out.beats = v.opt<Beats>("beats");
}

void decode(const json::Value& v, TalkTopic& out)
{
    out.id = v.req<std::string>("id");
    out.words = v.req<StringList>("words");
    out.about = v.req<std::string>("about");
    out.say = v.req<std::string>("say");
    out.reply = v.req<std::string>("reply");
}

void decode(const json::Value& v, TalkData& out)
{
    // Stays an optional rather than an empty map, so a talk that names no marks can be told from
    // one with an empty set.
    out.ifMarks = v.opt<std::map<std::string, std::string>>("ifMarks");
    out.topics = v.req<std::vector<TalkTopic>>("topics");
    out.fallback = v.req<StringList>("fallback");
}

void decode(const json::Value& v, SentinelData& out)
{
    out.wake = v.req<Beats>("wake");
    out.thresholds = v.req<std::vector<Threshold>>("thresholds");
    out.purge = v.req<Beats>("purge");
    out.riskyPersona = v.req<Beats>("riskyPersona");
    out.report = v.req<Beats>("report");
    out.exceptions = v.opt<std::vector<SentinelException>>("exceptions");
    out.talk = v.opt<TalkData>("talk");
}

}  // namespace halvane
