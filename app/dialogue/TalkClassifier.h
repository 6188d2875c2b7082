#pragma once
// A topic classifier reads a free-talk message that matched no keyword and names the talk topic it
// is mainly about, among the chapter's topics, so that VORAVEVI can answer it properly. It may
// take long; whoever asks bounds the wait.

#include "dialogue/TalkTopicInfo.h"
#include "text/Language.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace halvane {

class TalkClassifier {
public:
    virtual ~TalkClassifier() = default;

    // The id of the chosen topic, or none. The arguments are taken by value: the answer may come
    // after the asker has stopped waiting.
    virtual QCoro::Task<std::optional<std::string>> topic(std::string text, std::vector<TalkTopicInfo> topics,
                                                          Language language) = 0;
};

}  // namespace halvane
