#include "dialogue/TalkAI.h"

#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <utility>

namespace halvane {
namespace {

// One wait for a classifier's answer: the first of the answer and the timer decides; whatever
// comes later is ignored.
struct TopicRace {
    bool decided = false;
    std::optional<std::string> answer;
    std::coroutine_handle<> waiter;
    QTimer timer;

    void decide(std::optional<std::string> value)
    {
        if (decided) return;
        answer = std::move(value);
        finish();
    }

    // The time is up: no answer.
    void expire()
    {
        if (!decided) finish();
    }

    void finish()
    {
        decided = true;
        timer.stop();
        if (waiter) std::exchange(waiter, {}).resume();
    }

    struct Decision {
        TopicRace& race;
        bool await_ready() const noexcept { return race.decided; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { race.waiter = handle; }
        void await_resume() const noexcept {}
    };
};

// Hands the classifier's answer to the race; keeps the classifier alive until it has answered.
QCoro::Task<> deliver([[maybe_unused]] std::shared_ptr<TalkClassifier> classifier, QCoro::Task<std::optional<std::string>> answer,
                      std::shared_ptr<TopicRace> race)
{
    std::optional<std::string> id;
    try {
        id = co_await answer;
    } catch (const std::exception&) {
        id.reset();
    }
    race->decide(std::move(id));
}

}  // namespace

std::shared_ptr<TalkClassifier> TalkAI::classifier(TalkMode, Language)
{
    // The words mode never asks a model, and this platform has none to ask.
    return nullptr;
}

std::optional<std::string> TalkAI::unavailableReason(Language)
{
    // The system offers no on-device language model at all.
    return std::string("npc.unavailable.system");
}

TalkMode TalkAI::defaultMode()
{
    // This platform has no on-device model, whatever the language or the machine.
    return TalkMode::words;
}

QCoro::Task<std::optional<std::string>> TalkAI::ask(std::shared_ptr<TalkClassifier> classifier, std::string heard,
                                                    std::vector<TalkTopicInfo> topics, Language language,
                                                    std::chrono::milliseconds limit)
{
    if (!classifier || topics.empty()) co_return std::nullopt;

    auto race = std::make_shared<TopicRace>();
    race->timer.setSingleShot(true);
    QObject::connect(&race->timer, &QTimer::timeout, [weak = std::weak_ptr<TopicRace>(race)] {
        if (const auto alive = weak.lock()) alive->expire();
    });
    race->timer.start(limit);
    deliver(classifier, classifier->topic(heard, topics, language), race);

    co_await TopicRace::Decision{*race};
    const auto answer = race->answer;
    const bool known = answer && std::any_of(topics.begin(), topics.end(),
                                             [&](const TalkTopicInfo& topic) { return topic.id == *answer; });
    co_return known ? answer : std::nullopt;
}

}  // namespace halvane
