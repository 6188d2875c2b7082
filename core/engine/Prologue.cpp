// A chapter may open with an interview: RAVI is asked a few questions before the network game
// begins, and each answer is kept as a mark for later beats and endings. Then play opens with
// the epigraph, the chapter's title and its intro.

#include "engine/Game.h"

#include "text/Text.h"

#include <utility>

namespace halvane {

std::vector<Event> Game::intro()
{
    if (phase != Phase::prologue || !story.prologue) return chapterOpening();
    auto events = apply(story.prologue->opening);
    if (!story.prologue->questions.empty()) {
        append(events, ask(0));
        return events;
    }
    // An interview without questions closes at once, as after its last answer, and the first
    // line typed is a command. The log holds no answers, so the game saves as one whose
    // prologue was skipped, and a restore closes the prologue the same way before replaying.
    append(events, apply(story.prologue->ending));
    phase = Phase::playing;
    prologueInLog = false;
    append(events, chapterOpening());
    return events;
}

std::vector<Event> Game::ask(std::int64_t n)
{
    if (!story.prologue || n < 0 || n >= static_cast<std::int64_t>(story.prologue->questions.size())) return {};
    const auto& question = story.prologue->questions[static_cast<std::size_t>(n)];
    auto events = apply(question.ask);
    std::int64_t number = 1;
    for (const auto& offered : question.answers)
        events.push_back(Event::line(LineStyle::sys, "  " + std::to_string(number++) + " \u00B7 " + offered.text));
    return events;
}

std::vector<Event> Game::answer(const std::string& line)
{
    if (!story.prologue) {
        phase = Phase::playing;
        return chapterOpening();
    }
    const auto& prologue = *story.prologue;
    const auto reply = text::lower(text::trim(line));

    if (reply == "skip" || reply == "pular") {
        phase = Phase::playing;
        std::vector<Event> events{Event::line(LineStyle::sys, L("prologue.skipped"))};
        append(events, chapterOpening());
        return events;
    }
    if (reply == "help" || reply == "ajuda" || reply == "hint" || reply == "dica")
        return {Event::line(LineStyle::sys, L("prologue.help"))};

    std::vector<Event> events;
    // A prologue without questions has nothing to answer: the first line closes it (only a log
    // saved before such a prologue closed itself on entry gets here).
    if (prologueStep >= 0 && prologueStep < static_cast<std::int64_t>(prologue.questions.size())) {
        const auto& question = prologue.questions[static_cast<std::size_t>(prologueStep)];
        const auto typed = text::trimPunctuation(reply);
        const AnswerData* chosen = nullptr;
        for (std::size_t i = 0; i < question.answers.size() && !chosen; ++i) {
            const auto& offered = question.answers[i];
            if (reply == std::to_string(i + 1) || text::trimPunctuation(text::lower(offered.text)) == typed ||
                reply == offered.id)
                chosen = &offered;
        }
        if (chosen) {
            marks.insert_or_assign(question.mark, chosen->id);
            events = apply(chosen->beats);
        } else {
            marks.insert_or_assign(question.mark, "outro");
            events = apply(question.other);
        }
        ++prologueStep;
    }

    if (prologueStep < static_cast<std::int64_t>(prologue.questions.size())) {
        events.push_back(Event::pause(0.6));
        append(events, ask(prologueStep));
    } else {
        append(events, apply(prologue.ending));
        phase = Phase::playing;
        append(events, chapterOpening());
    }
    return events;
}

void Game::skipPrologue()
{
    if (phase != Phase::prologue) return;
    phase = Phase::playing;
    prologueInLog = false;
}

std::vector<Event> Game::chapterOpening()
{
    std::vector<Event> events{Event::chapterStart()};
    if (story.epigraph) {
        for (const auto& piece : text::lines(story.epigraph->text)) events.push_back(Event::line(LineStyle::file, piece));
        events.push_back(Event::line(LineStyle::sys, "\u2014 " + story.epigraph->source));
        events.push_back(Event::pause(1.6));
    }
    events.push_back(Event::line(LineStyle::plain, ""));
    events.push_back(Event::line(LineStyle::big, text::upper(story.title)));
    events.push_back(Event::line(LineStyle::plain, ""));
    events.push_back(Event::pause(1.4));
    append(events, apply(story.intro));
    return events;
}

}  // namespace halvane
