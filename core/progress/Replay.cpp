// Restoring a saved game: a fresh game of the saved chapter, started as it was started, with
// every saved command fed through the interpreter again. The engine draws no random numbers,
// so the replay reaches the saved state; its events are the transcript shown at once.

#include "engine/Game.h"
#include "progress/SaveGame.h"
#include "progress/SaveLanguage.h"
#include "story/Bundle.h"
#include "story/StoryLoader.h"

#include <utility>

namespace halvane {

std::pair<Game, std::vector<Event>> Game::restore(const SaveGame& save, bool autoHints)
{
    return restore(save, autoHints, bundleDirectory());
}

std::pair<Game, std::vector<Event>> Game::restore(const SaveGame& save, bool autoHints,
                                                  const std::filesystem::path& bundle)
{
    Marks startMarks = save.marks.value_or(Marks{});
    StoryData story = StoryLoader::load(save.chapter, save.language, bundle);
    Game game(std::move(story), Strings::load(save.language, bundle), save.chapter, std::move(startMarks));

    game.hintLimit = save.hintLimit();
    game.autoHints = autoHints;

    std::vector<Event> transcript = game.openForReplay(save.version);
    const auto append = [&](std::vector<Event> events) {
        transcript.insert(transcript.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    };
    // An English log typed before the English chapters had names of their own may hold the
    // Portuguese names they wrote then; a log typed since replays exactly as it was typed.
    const auto former = save.typedWithFormerNames()
                            ? SaveTranslation::formerNames(save.chapter, save.language, bundle)
                            : std::optional(SaveTranslation::Names{});
    std::optional<SaveNames> formerly;
    if (former) formerly.emplace(*former, SaveNames::Kind::formerNames);
    for (const auto& logged : save.commands) {
        const auto command = !formerly || game.phase == Phase::prologue ? logged : game.translate(logged, *formerly);
        transcript.push_back(Event::line(LineStyle::cmd, game.prompt() + " " + command));
        append(game.execute(command));
    }
    return {std::move(game), std::move(transcript)};
}

std::vector<Event> Game::openForReplay(std::int64_t version)
{
    if (phase != Phase::prologue || !story.prologue) return chapterOpening();
    // An interview without questions closes as entering the chapter closes it, unless the log
    // is older than that and holds the line that closed it.
    if (story.prologue->questions.empty() && version < 2) return intro();
    if (version < 2) {
        // A version-1 log holds no prologue answers: leave the prologue as the engine's skip does.
        skipPrologue();
        return chapterOpening();
    }
    auto events = apply(story.prologue->opening);
    auto question = ask(0);
    events.insert(events.end(), std::make_move_iterator(question.begin()), std::make_move_iterator(question.end()));
    return events;
}

}  // namespace halvane
