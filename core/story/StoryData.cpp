/*
 * Fills one whole chapter record from a parsed document in a single pass. Simple keys are read
 * directly, while nested records such as people, nodes and the ending go through decoders of their
 * own. Fields are assigned one after another into the caller's object, so an exception partway
 * leaves the earlier ones already changed.
 */
#include "story/StoryData.h"

namespace halvane {

using StringList = std::vector<std::string>;
using Beats = std::vector<Beat>;

void decode(const json::Value& v, StoryData& out)
{
    // A field read with opt stays an optional in the record: no default is put in here, and code
    // that uses the record has to handle its absence.
    out.id = v.opt<std::string>("id");
    out.number = v.opt<std::int64_t>("number");
    out.modules = v.opt<StringList>("modules");
    out.epigraph = v.opt<Epigraph>("epigraph");
    out.next = v.opt<std::string>("next");
    out.prologue = v.opt<PrologueData>("prologue");
    // From here on mandatory and optional keys are mixed; the choice of req or opt has to agree
    // with the field's type in the struct.
    out.title = v.req<std::string>("title");
    out.start = v.req<std::string>("start");
    out.clockStart = v.req<std::int64_t>("clockStart");
    out.deadline = v.req<std::int64_t>("deadline");
    out.deadlineName = v.opt<std::string>("deadlineName");
    out.deadlinePast = v.opt<std::string>("deadlinePast");
    out.intro = v.req<Beats>("intro");
    out.stageMessages = v.req<StringList>("stageMessages");
    out.stageDown = v.req<std::string>("stageDown");
    out.people = v.req<std::vector<PersonData>>("people");
    out.nodes = v.req<std::vector<NodeData>>("nodes");
    out.sentinel = v.req<SentinelData>("sentinel");
    out.deadlineBeats = v.req<Beats>("deadlineBeats");
    out.ending = v.req<EndingData>("ending");
    out.hints = v.opt<std::vector<HintData>>("hints");
    out.desktop = v.opt<DesktopData>("desktop");
    out.mainPath = v.opt<StringList>("mainPath");
    out.stageFloor = v.opt<std::int64_t>("stageFloor");
    out.memoryLimit = v.opt<std::int64_t>("memoryLimit");
    out.echoes = v.opt<std::vector<EchoData>>("echoes");
    out.shows = v.opt<std::vector<ShowData>>("shows");
    out.timeline = v.opt<std::vector<TimedBeat>>("timeline");
    out.sweep = v.opt<SweepData>("sweep");
    out.costs = v.opt<std::map<std::string, std::int64_t>>("costs");
    out.hunt = v.opt<HuntData>("hunt");
    out.send = v.opt<SendData>("send");
    out.deadlineEnds = v.opt<bool>("deadlineEnds");
    out.stopAt = v.opt<std::int64_t>("stopAt");
    out.fade = v.opt<std::vector<FadeStep>>("fade");
}

}  // namespace halvane
