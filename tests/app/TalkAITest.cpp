/*
 * Puts a question to TalkAI::ask through a classifier with a scripted answer, delay or failure,
 * and checks which topic comes back. The helper ask waits for the coroutine while the event loop
 * keeps running, so the classifier's delay and the time limit run against each other in real time.
 * An answer that is late, fails or is not among the offered topics ends as no topic. The swapping
 * of a reply is tested apart from this, on a small variant with one function to read a line from
 * an event and one to wrap a line as an event.
 */
#include "dialogue/TalkAI.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QtTest>

#include <stdexcept>
#include <variant>

using namespace halvane;
using namespace std::chrono_literals;

namespace {

// A classifier that answers after a delay, and remembers what it was asked.
class ScriptedClassifier : public TalkClassifier {
public:
    ScriptedClassifier(std::optional<std::string> answer, std::chrono::milliseconds delay, bool fails = false)
        : answer_(std::move(answer)), delay_(delay), fails_(fails)
    {
    }

    // The arguments are taken by value, so the coroutine still owns them after it has been
    // suspended.
    QCoro::Task<std::optional<std::string>> topic(std::string text, std::vector<TalkTopicInfo> topics,
                                                  Language language) override
    {
        // Counted before the wait, while answered is counted after it. A test can thus tell a
        // question that was put from one that has finished.
        ++calls;
        heard = text;
        offered = topics;
        asked = language;
        // Without a delay the coroutine is not suspended here and runs straight on to its answer.
        if (delay_ > 0ms) co_await QCoro::sleepFor(delay_);
        ++answered;
        if (fails_) throw std::runtime_error("model failed");
        co_return answer_;
    }

    int calls = 0;
    int answered = 0;
    std::string heard;
    std::vector<TalkTopicInfo> offered;
    std::optional<Language> asked;

private:
    std::optional<std::string> answer_;
    std::chrono::milliseconds delay_;
    bool fails_;
};

const std::vector<TalkTopicInfo> topics{{"who", "who VORAVEVI is"}, {"door", "the lab door"}, {"ravi", "about RAVI"}};

// The limit of 300 ms is far above the 5 or 10 ms of the quick classifiers, so only a test that
// sets its own limit runs into it.
std::optional<std::string> ask(const std::shared_ptr<ScriptedClassifier>& classifier,
                               std::vector<TalkTopicInfo> offered = topics, std::chrono::milliseconds limit = 300ms)
{
    return QCoro::waitFor(TalkAI::ask(classifier, "quem é você?", std::move(offered), Language::ptBR, limit));
}

// A stand-in for the engine's events: a line, or anything else.
using TestEvent = std::variant<Line, int>;

// Gives null for an event that holds no line, which is how replaceReply can pass over the numbers.
const Line* lineOf(const TestEvent& event)
{
    return std::get_if<Line>(&event);
}

TestEvent makeLine(const Line& line)
{
    return line;
}

}  // namespace

class TalkAITest : public QObject {
    Q_OBJECT

private slots:
    void noModelOnThisDesktop()
    {
        for (const Language language : language::allCases) {
            QCOMPARE(TalkAI::unavailableReason(language), std::optional<std::string>("npc.unavailable.system"));
            QVERIFY(!TalkAI::classifier(TalkMode::ai, language));
            QVERIFY(!TalkAI::classifier(TalkMode::words, language));
        }
    }

    void answersInTimeNameATopic()
    {
        auto classifier = std::make_shared<ScriptedClassifier>("door", 10ms);
        QCOMPARE(ask(classifier), std::optional<std::string>("door"));
        QCOMPARE(classifier->heard, std::string("quem é você?"));
        QCOMPARE(classifier->offered, topics);
        QCOMPARE(classifier->asked, std::optional<Language>(Language::ptBR));

        auto instant = std::make_shared<ScriptedClassifier>("ravi", 0ms);
        QCOMPARE(ask(instant), std::optional<std::string>("ravi"));
    }

    void noneUnknownOrFailedAnswersGiveNone()
    {
        // The answer must match an offered id exactly: kitchen was not offered, and DOOR differs
        // from door in its case.
        for (const std::optional<std::string>& answer :
             {std::optional<std::string>("none"), std::optional<std::string>("kitchen"),
              std::optional<std::string>("DOOR"), std::optional<std::string>()}) {
            auto classifier = std::make_shared<ScriptedClassifier>(answer, 5ms);
            QCOMPARE(ask(classifier), std::optional<std::string>());
        }
        auto failing = std::make_shared<ScriptedClassifier>("door", 5ms, true);
        QCOMPARE(ask(failing), std::optional<std::string>());
        // Shows that the classifier ran up to its exception, so the empty result comes from the
        // failure and not from the time limit.
        QCOMPARE(failing->answered, 1);
    }

    void noTopicsMeansNoQuestion()
    {
        auto classifier = std::make_shared<ScriptedClassifier>("door", 0ms);
        // With nothing to choose from the classifier is not even called, although it would have
        // answered at once. A null classifier likewise gives no topic.
        QCOMPARE(ask(classifier, {}), std::optional<std::string>());
        QCOMPARE(classifier->calls, 0);
        QCOMPARE(QCoro::waitFor(TalkAI::ask(nullptr, "x", topics, Language::en)), std::optional<std::string>());
    }

    // A late classifier does not hold the reply: the wait ends at the limit with no topic, and
    // the answer that comes afterwards is dropped.
    void lateAnswerIsDropped()
    {
        auto classifier = std::make_shared<ScriptedClassifier>("door", 400ms);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(ask(classifier, topics, 50ms), std::optional<std::string>());
        // The bound lies between the limit of 50 ms and the delay of 400 ms, so staying under it
        // proves that the wait ended before the answer came.
        QVERIFY2(clock.elapsed() < 350, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(classifier->answered, 0);
        QTRY_COMPARE_WITH_TIMEOUT(classifier->answered, 1, 2000);  // still finishes, safely
    }

    void theTimeoutIsOneAndAHalfSeconds()
    {
        QCOMPARE(TalkAI::timeout, 1500ms);
    }

    void topicReplacesTheFallbackReplyAndDropsTheTip()
    {
        const Line reply{LineStyle::sentinel, "[VORAVEVI] ..."};
        const Line tip{LineStyle::sys, "tip"};
        const Line topicLine{LineStyle::sentinel, "[VORAVEVI] I am the lab."};
        const Line other{LineStyle::plain, "[VORAVEVI] ..."};  // same text, other style: kept
        // The reply stands here twice, the tip once, and the numbers are events without a line.
        // Both replies must be swapped, with the order of everything else kept.
        const std::vector<TestEvent> events{7, reply, tip, other, 9, reply};

        const auto replaced = TalkAI::replaceReply(events, reply, tip, topicLine, lineOf, makeLine);
        QCOMPARE(replaced, (std::vector<TestEvent>{7, topicLine, other, 9, topicLine}));

        const auto withoutTip = TalkAI::replaceReply(events, reply, std::nullopt, topicLine, lineOf, makeLine);
        // Without a tip to look for, the tip line is an ordinary line and stays where it was.
        QCOMPARE(withoutTip, (std::vector<TestEvent>{7, topicLine, tip, other, 9, topicLine}));
    }
};

QTEST_MAIN(TalkAITest)
#include "TalkAITest.moc"
