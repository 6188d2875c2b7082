// Any bytes read from the saves folder open as a record or as nothing. Bytes sealed by the game
// open to themselves, and a record read from them survives being written and read again.

#include "FuzzSupport.h"
#include "progress/SaveSeal.h"
#include "progress/SaveSlots.h"

using namespace halvane;

namespace {

void roundTrip(const std::string& plain)
{
    try {
        const auto save = SaveGame::decode(plain);
        if (SaveGame::decode(save.encoded()) != save) std::abort();
    } catch (const json::DecodeError&) {
    }
    try {
        const auto campaign = Campaign::decode(plain);
        if (Campaign::decode(campaign.encoded()) != campaign) std::abort();
    } catch (const json::DecodeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(fuzz::bytes(data, size));
    // The bytes as a file that was found in the folder.
    if (const auto plain = SaveSeal::open(text)) roundTrip(*plain);

    // The bytes as a record the game sealed.
    const auto sealed = SaveSeal::seal(text);
    const auto opened = SaveSeal::open(sealed);
    if (!text.empty() && opened != text) std::abort();
    roundTrip(text);

    // And through the store, as a slot and as the campaign.
    static const SaveSlots slots(fuzz::scratch() / "saves");
    static const bool made = std::filesystem::create_directories(slots.folder);
    (void)made;
    fuzz::writeFile(slots.url("x"), sealed);
    fuzz::writeFile(slots.campaignURL(), sealed);
    const auto slot = slots.load("x");
    const auto all = slots.loadAll();
    if (slot.has_value() != (all.count("x") == 1)) std::abort();
    (void)slots.loadCampaign();
    return 0;
}
