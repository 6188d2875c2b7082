// Two places where a language model may touch the engine's answer before it plays: the talk
// classifier may understand free talk that no keyword matched, and a writer may reword a
// character's line. Each model call races a 1.5 s timeout and the first to finish wins, so the
// game is never held up for long; every failure leaves the story's own text standing.

#include "model/GameViewModel.h"

#include "dialogue/NPC.h"
#include "dialogue/TalkAI.h"
#include "dialogue/TalkClassifier.h"
#include "engine/Game.h"
#include "platform/Scheduler.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <coroutine>
#include <exception>
#include <utility>

namespace halvane {

namespace {

using Answer = std::optional<std::string>;
using Deliver = std::function<void(Answer)>;

// One race between a model's answer and the timeout: the first to come decides, and whatever
// comes later is dropped.
struct Race {
    bool decided = false;
    Answer answer;
    std::coroutine_handle<> waiter;

    void decide(Answer value)
    {
        if (decided) return;
        if (value) answer.emplace(std::move(*value));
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
        if (waiter) std::exchange(waiter, {}).resume();
    }

    struct Decision {
        Race& race;
        bool await_ready() const noexcept { return race.decided; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { race.waiter = handle; }
        void await_resume() const noexcept {}
    };
};

// Hands the classifier's answer on; a classifier that fails answers nothing.
QCoro::Task<> relayTopic(std::shared_ptr<TalkClassifier> classifier, std::string heard,
                         std::vector<TalkTopicInfo> topics, Language language, Deliver deliver)
{
    Answer id;
    try {
        id = co_await classifier->topic(std::move(heard), std::move(topics), language);
    } catch (const std::exception&) {
        id.reset();
    }
    deliver(std::move(id));
}

}  // namespace

QCoro::Task<std::optional<std::string>> GameViewModel::race(const std::function<void(Deliver)>& ask)
{
    const auto state = std::make_shared<Race>();
    // The timer dies with the scheduler, which dies with this model.
    platform_.scheduler->after(modelTimeout, [state] { state->expire(); });
    // An answer may come from any thread, and after this model is gone: it is decided on the
    // main thread, and only while the model lives.
    ask([state, self = QPointer<GameViewModel>(this)](Answer value) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread()) {
            if (self) state->decide(std::move(value));
            return;
        }
        QMetaObject::invokeMethod(
            app,
            [state, self, value = std::move(value)]() mutable {
                if (self) state->decide(std::move(value));
            },
            Qt::QueuedConnection);
    });
    co_await Race::Decision{*state};
    co_return state->answer;
}

QCoro::Task<std::vector<Event>> GameViewModel::understood(std::vector<Event> events)
{
    const std::optional<TalkResult> talk = game_->lastTalk;
    if (!talk || talk->topic) co_return events;
    const Language language = settings_.language();
    const auto classifier = classifierSource_(settings_.talkMode(), language);
    if (!classifier) co_return events;

    const int gen = generation_;
    // Named, not a temporary of the co_await: GCC 12 destroys such temporaries twice.
    const std::function<void(Deliver)> ask = [classifier, heard = talk->heard, topics = game_->talkTopics(),
                                              language](Deliver deliver) {
        relayTopic(classifier, heard, topics, language, std::move(deliver));
    };
    const Answer topic = co_await race(ask);
    // A chapter change during the wait leaves nothing to understand.
    if (!topic || generation_ != gen) co_return events;
    const std::optional<Line> reply = game_->talkLine(*topic);
    if (!reply) co_return events;
    co_return TalkAI::replaceReply(
        events, talk->line, talk->tip, *reply, [](const Event& event) { return event.as<Line>(); },
        [](const Line& line) { return Event::line(line); });
}

QCoro::Task<Event> GameViewModel::voiced(Event event)
{
    if (dynamic_cast<const ScriptedWriter*>(npcWriter_.get())) co_return event;
    if (skipping_) co_return event;
    const std::optional<NPCRequest> request = game_->npcRequest(event);
    if (!request || request->fixed) co_return event;

    const std::string key = request->prefix + request->canonical;
    std::string text;
    if (const auto cached = npcCache_.find(key); cached != npcCache_.end()) {
        text = cached->second;
    } else {
        const std::function<void(Deliver)> ask = [writer = npcWriter_, request = *request](Deliver deliver) {
            writer->write(request, std::move(deliver));
        };
        const Answer output = co_await race(ask);
        text = NPCGuard::accept(output, *request);
        npcCache_[key] = text;
    }

    if (const Line* line = event.as<Line>()) co_return Event::line(line->style, text);
    if (const auto* feed = event.as<Event::Feed>()) co_return Event::feed(feed->who, text, feed->style, feed->delay);
    co_return event;
}

}  // namespace halvane
