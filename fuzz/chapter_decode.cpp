// A chapter document, whatever its bytes, decodes whole or fails with the decoder's error;
// through the loader, from a file, it fails only with the loader's errors.

#include "FuzzSupport.h"
#include "story/StoryLoader.h"

using namespace halvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = fuzz::bytes(data, size);
    try {
        const auto story = StoryLoader::decode(text);
        if (!(story == story)) std::abort();
    } catch (const json::DecodeError&) {
    }

    static const auto bundle = fuzz::scratch() / "chapters";
    static const bool made = std::filesystem::create_directories(bundle);
    (void)made;
    fuzz::writeFile(bundle / "fuzz.en.json", text);
    try {
        const auto story = StoryLoader::load("fuzz", Language::en, bundle);
        (void)Campaign::info("fuzz", Language::en, bundle);
    } catch (const json::DecodeError&) {
    }
    return 0;
}
