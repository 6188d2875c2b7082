#pragma once
// Decides whether free talk can be understood by an on-device language model, and how a topic it
// names takes the place of VORAVEVI's fallback reply. Linux offers no such model: the talk mode
// "ai" then works as keywords only, and the settings show why.

#include "dialogue/TalkClassifier.h"
#include "engine/Event.h"
#include "settings/Choices.h"

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halvane {

class TalkAI {
public:
    TalkAI() = delete;

    // How long a reply waits for the classifier before the scripted reply stands.
    static constexpr std::chrono::milliseconds timeout{1500};

    // A classifier when the mode is `ai` and the model can serve the language; otherwise none.
    static std::shared_ptr<TalkClassifier> classifier(TalkMode mode, Language language);

    // None when the model can be used for the language; otherwise the string key of the reason.
    static std::optional<std::string> unavailableReason(Language language);

    // The talk mode a fresh install starts on: keywords where no model can ever be offered, so
    // the setting never opens on an option that can't work; the model where one may be.
    static TalkMode defaultMode();

    // Asks `classifier` which of `topics` the message `heard` is about, waiting at most `limit`.
    // The answer is one of the topics' ids; a late, failed or unknown answer, "none" included,
    // gives none. A late answer is dropped when it comes.
    static QCoro::Task<std::optional<std::string>> ask(std::shared_ptr<TalkClassifier> classifier, std::string heard,
                                                       std::vector<TalkTopicInfo> topics, Language language,
                                                       std::chrono::milliseconds limit = timeout);

    // A talk command's events with the classified topic's line in place of the fallback reply:
    // every line event equal to `reply` becomes `topicLine`, every one equal to `tip` is dropped,
    // all other events stay in order. `lineOf` gives an event's line (null for other events);
    // `makeLine` makes a line event.
    template <typename Event, typename LineOf, typename MakeLine>
    static std::vector<Event> replaceReply(const std::vector<Event>& events, const Line& reply,
                                           const std::optional<Line>& tip, const Line& topicLine, LineOf lineOf,
                                           MakeLine makeLine)
    {
        std::vector<Event> result;
        result.reserve(events.size());
        for (const Event& event : events) {
            const Line* line = lineOf(event);
            if (line && *line == reply)
                result.push_back(makeLine(topicLine));
            else if (!(line && tip && *line == *tip))
                result.push_back(event);
        }
        return result;
    }
};

}  // namespace halvane
