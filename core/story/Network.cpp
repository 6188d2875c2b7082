/*
 * Builds the network records from JSON, a node pulling in its defence and files, and a file its
 * beats. Flags stay optional rather than becoming false, so an absent key can still be told from a
 * written false. Links and file names are taken as plain text and not matched against other
 * records here.
 */
#include "story/Network.h"

namespace halvane {

using StringMap = std::map<std::string, std::string>;
using StringList = std::vector<std::string>;
using Beats = std::vector<Beat>;

void decode(const json::Value& v, Defense& out)
{
    out.label = v.req<std::string>("label");
    // A single string here, whereas a file's "requires" is a list of strings; the same key takes a
    // different shape in each record.
    out.requires_ = v.opt<std::string>("requires");
    out.hint = v.opt<std::string>("hint");
    out.anyOf = v.opt<StringList>("anyOf");
    out.login = v.opt<bool>("login");
}

void decode(const json::Value& v, FileData& out)
{
    out.name = v.req<std::string>("name");
    out.text = v.req<std::string>("text");
    out.memoryTitle = v.opt<std::string>("memoryTitle");
    out.knowledge = v.opt<StringList>("knowledge");
    out.beats = v.opt<Beats>("beats");
    out.forget = v.opt<std::string>("forget");
    out.hidden = v.opt<bool>("hidden");
    out.requires_ = v.opt<StringList>("requires");
    out.fragment = v.opt<std::string>("fragment");
    out.proof = v.opt<bool>("proof");
    out.bait = v.opt<std::string>("bait");
    out.ifMarks = v.opt<StringMap>("ifMarks");
}

void decode(const json::Value& v, NodeData& out)
{
    out.ip = v.req<std::string>("ip");
    out.name = v.req<std::string>("name");
    out.x = v.req<double>("x");
    out.y = v.req<double>("y");
    // Required even for a node without links, which writes []; the same goes for files below.
    out.links = v.req<StringList>("links");
    out.owned = v.opt<bool>("owned");
    out.monitored = v.opt<bool>("monitored");
    out.chat = v.opt<bool>("chat");
    out.gateway = v.opt<bool>("gateway");
    out.defense = v.opt<Defense>("defense");
    out.files = v.req<std::vector<FileData>>("files");
    out.onSpread = v.opt<Beats>("onSpread");
    out.unlisted = v.opt<bool>("unlisted");
    out.known = v.opt<bool>("known");
    out.closed = v.opt<bool>("closed");
}

void decode(const json::Value& v, ShowData& out)
{
    out.file = v.req<std::string>("file");
    out.ifMarks = v.opt<StringMap>("ifMarks");
    // Three states matter: true and false each ask for one state of wakefulness, and an absent key
    // asks for neither.
    out.awake = v.opt<bool>("awake");
    out.beats = v.req<Beats>("beats");
}

}  // namespace halvane
