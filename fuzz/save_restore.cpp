// Restoring any saved game, whatever its log, gives a game or the chapter loader's error; the
// game's own save of the result replays to the same game.

#include "FuzzSupport.h"
#include "story/StoryLoader.h"

using namespace halvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)fuzz::content();
    const auto save = fuzz::saveFrom(fuzz::bytes(data, size));
    try {
        auto [game, transcript] = Game::restore(save, save.version != 1);
        (void)transcript;
        if (const auto again = game.saveGame()) {
            auto [replayed, events] = Game::restore(*again, save.version != 1);
            (void)events;
            if (replayed.log != game.log || replayed.clock != game.clock ||
                replayed.languageFreeState() != game.languageFreeState())
                std::abort();
        }
    } catch (const ChapterNotFound&) {
    } catch (const json::DecodeError&) {
    }
    return 0;
}
