#pragma once
// Language models for tests, on the test's virtual clock: a topic classifier and a line writer
// that answer what they are told after a chosen delay (or never), and write down every question.

#include "dialogue/NPC.h"
#include "dialogue/TalkClassifier.h"
#include "platform/Scheduler.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace halvane {

class FakeClassifier final : public TalkClassifier {
public:
    explicit FakeClassifier(Scheduler& clock) : clock_(clock) {}

    QCoro::Task<std::optional<std::string>> topic(std::string text, std::vector<TalkTopicInfo> topics,
                                                  Language) override
    {
        heard.push_back(text);
        offered = topics;
        co_await clock_.sleep(delay);
        co_return answer;
    }

    std::optional<std::string> answer;
    Scheduler::Duration delay{0};
    std::vector<std::string> heard;
    std::vector<TalkTopicInfo> offered;

private:
    Scheduler& clock_;
};

class FakeWriter final : public NPCWriter {
public:
    explicit FakeWriter(Scheduler& clock) : clock_(clock) {}

    // Answers `answer` after `delay`; with no delay at all it answers at once, before returning.
    void write(const NPCRequest& request, Reply reply) override
    {
        asked.push_back(request);
        if (!delay) {
            reply(answer);
            return;
        }
        if (*delay < Scheduler::Duration::zero()) {
            held = std::move(reply);
            return;
        }
        clock_.after(*delay, [reply, text = answer] { reply(text); });
    }

    std::optional<std::string> answer;
    // None: at once; negative: never, until the test calls `held`.
    std::optional<Scheduler::Duration> delay;
    std::vector<NPCRequest> asked;
    Reply held;

private:
    Scheduler& clock_;
};

}  // namespace halvane
