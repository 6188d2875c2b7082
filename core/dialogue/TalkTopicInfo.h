#pragma once
// What a topic classifier is told about one of VORAVEVI's talk topics: its id, which is also the
// answer it gives, and the story's short description of what the topic covers.

#include <string>

namespace halvane {

struct TalkTopicInfo {
    std::string id;
    std::string about;

    bool operator==(const TalkTopicInfo&) const = default;
};

}  // namespace halvane
