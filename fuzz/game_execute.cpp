// Any typed lines, against every shipped chapter in both languages: the interpreter answers
// each with events and never fails. The first byte picks the chapter.

#include "FuzzSupport.h"
#include "story/StoryLoader.h"
#include "text/Strings.h"

using namespace halvane;

namespace {

struct Chapter {
    std::string id;
    StoryData story;
    Strings strings;
};

const std::vector<Chapter>& chapters()
{
    static const std::vector<Chapter> all = [] {
        std::vector<Chapter> out;
        for (const auto& ref : fuzz::shippedChapters())
            out.push_back({ref.id, StoryLoader::load(ref.id, ref.language, fuzz::content()),
                           Strings::load(ref.language, fuzz::content())});
        return out;
    }();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const auto& all = chapters();
    const auto& chapter = all[data[0] % all.size()];
    Game game(chapter.story, chapter.strings, chapter.id, {});
    (void)game.intro();
    for (const auto& line : fuzz::lines(fuzz::bytes(data + 1, size - 1))) (void)game.execute(line);
    (void)game.saveGame();
    return 0;
}
