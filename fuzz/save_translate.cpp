// Carrying any saved game into the other language gives a save or nothing, never an error.

#include "FuzzSupport.h"

using namespace halvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)fuzz::content();
    const auto save = fuzz::saveFrom(fuzz::bytes(data, size));
    const auto other = save.language == Language::en ? Language::ptBR : Language::en;
    if (const auto carried = save.translated(other, fuzz::content())) {
        if (carried->language != other || carried->chapter != save.chapter) std::abort();
        if (carried->commands.size() != save.commands.size()) std::abort();
        if (carried->edition != save.edition) std::abort();
    }
    return 0;
}
