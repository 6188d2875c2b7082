#pragma once
// The lab's network as a chapter describes it: machines (nodes) with their links, defences and
// files. The engine keys its node states by each node's ip and never changes these records.

#include "json/Decode.h"
#include "story/Beat.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

// What guards a node. Without `requires` and `anyOf` it lets everyone in.
struct Defense {
    std::string label;
    // The knowledge item that opens it (key "requires", a C++ keyword).
    std::optional<std::string> requires_;
    // The story's own words about what opens it, shown while it holds.
    std::optional<std::string> hint;
    // Knowledge items any one of which opens it.
    std::optional<std::vector<std::string>> anyOf;
    // Arriving while it is open takes the node over.
    std::optional<bool> login;

    bool operator==(const Defense&) const = default;
};

// One file on a node. Its path (and the id of the memory read from it) is the node's ip, "/"
// and the name; it is visible when every `requires` item is known and `ifMarks` hold.
struct FileData {
    std::string name;
    std::string text;
    std::optional<std::string> memoryTitle;
    std::optional<std::vector<std::string>> knowledge;
    // Played the first time the file is read.
    std::optional<std::vector<Beat>> beats;
    // RAVI's line when the memory made from this file is forgotten.
    std::optional<std::string> forget;
    // Listed only with the listing's all-files option; still readable by name.
    std::optional<bool> hidden;
    // Knowledge items that must all be known for the file to show (key "requires").
    std::optional<std::vector<std::string>> requires_;
    // The id of the echo this file is a piece of; reading it gives no memory.
    std::optional<std::string> fragment;
    std::optional<bool> proof;
    // A bait's text: counted when first read, unmasked with this text by inspect.
    std::optional<std::string> bait;
    std::optional<std::map<std::string, std::string>> ifMarks;

    bool operator==(const FileData&) const = default;
};

// One machine. It starts discovered when owned or known and not unlisted.
struct NodeData {
    std::string ip;
    std::string name;
    double x = 0;
    double y = 0;
    std::vector<std::string> links;
    std::optional<bool> owned;
    // VORAVEVI watches it: commands there raise attention, and a purge can happen there.
    std::optional<bool> monitored;
    // People can be asked through its chat.
    std::optional<bool> chat;
    // Spreading here reaches the chapter's end.
    std::optional<bool> gateway;
    std::optional<Defense> defense;
    std::vector<FileData> files;
    std::optional<std::vector<Beat>> onSpread;
    std::optional<bool> unlisted;
    std::optional<bool> known;
    // Linking to it is refused.
    std::optional<bool> closed;

    bool operator==(const NodeData&) const = default;
};

// Someone's reaction to being shown a remembered file: the first entry whose file, marks and
// VORAVEVI's wakefulness all fit plays its beats.
struct ShowData {
    std::string file;
    std::optional<std::map<std::string, std::string>> ifMarks;
    std::optional<bool> awake;
    std::vector<Beat> beats;

    bool operator==(const ShowData&) const = default;
};

void decode(const json::Value& v, Defense& out);
void decode(const json::Value& v, FileData& out);
void decode(const json::Value& v, NodeData& out);
void decode(const json::Value& v, ShowData& out);

}  // namespace halvane
