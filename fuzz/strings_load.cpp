// A string table, whatever its bytes, loads whole or as an empty table; lookups never fail.

#include "FuzzSupport.h"
#include "text/Strings.h"

using namespace halvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto bundle = fuzz::scratch() / "strings";
    static const bool made = std::filesystem::create_directories(bundle);
    (void)made;
    fuzz::writeFile(bundle / "strings.pt-BR.json", fuzz::bytes(data, size));
    const auto strings = Strings::load(Language::ptBR, bundle);
    for (const auto& [key, text] : strings.table) {
        (void)strings.t(key, {"{1}", "x"});
        (void)strings.tn(key, 1, {"1"});
    }
    return 0;
}
