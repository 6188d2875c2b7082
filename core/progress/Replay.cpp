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

    // A version-1 log holds no prologue answers: leave the prologue as the engine's skip does.
    if (save.version < 2 && game.phase == Phase::prologue) {
        game.phase = Phase::playing;
        game.prologueInLog = false;
    }
    game.hintLimit = save.hintLimit();
    game.autoHints = autoHints;

    std::vector<Event> transcript;
    const auto append = [&](std::vector<Event> events) {
        transcript.insert(transcript.end(), std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
    };
    if (game.phase == Phase::prologue && game.story.prologue) {
        append(game.apply(game.story.prologue->opening));
        append(game.ask(0));
    } else {
        append(game.chapterOpening());
    }
    // An English log may hold names the English chapter file has since translated.
    const auto former = SaveTranslation::formerNames(save.chapter, save.language, bundle);
    for (const auto& logged : save.commands) {
        const auto command = !former || game.phase == Phase::prologue ? logged : game.translate(logged, *former);
        transcript.push_back(Event::line(LineStyle::cmd, game.prompt() + " " + command));
        append(game.execute(command));
    }
    return {std::move(game), std::move(transcript)};
}

}  // namespace halvane
