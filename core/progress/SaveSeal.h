#pragma once
// The seal around every file in the saves folder: the record's JSON compressed, scrambled
// with a keystream and tagged with a keyed hash, so that a file edited or damaged outside
// the game is refused whole. The seal knows nothing of records: plain bytes in, sealed out.
//
// Layout: "HVN", 0x01, a 32-byte HMAC-SHA256 tag over those four bytes and the body, then
// the body: a raw DEFLATE stream XOR-ed with a SHA-256 counter keystream.

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace halvane {

// Sealing failed in the compressor.
class SealError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveSeal {
public:
    SaveSeal() = delete;

    static constexpr std::array<unsigned char, 4> magic{'H', 'V', 'N', 0x01};
    static constexpr std::size_t tagSize = 32;
    static constexpr std::size_t headerSize = magic.size() + tagSize;
    // Opening never inflates a body past this size: a hostile file can't exhaust memory.
    static constexpr std::size_t inflateLimit = 64u << 20;

    // SHA-256 over the XOR of the two stored byte arrays followed by the stored word; built
    // once per process on first use.
    static const std::array<unsigned char, 32>& key();

    // Plain bytes to sealed bytes; throws SealError only when compressing fails.
    static std::string seal(std::string_view plain);

    // The plain bytes of a sealed file, or none for anything that is not a whole, untouched
    // file sealed with this key (too short, wrong magic or version, bad tag, bad stream).
    static std::optional<std::string> open(std::string_view sealed);

    // The keystream: byte i XOR byte i%32 of SHA-256(key ‖ counter i/32 as 8 bytes little-endian).
    // Applying it twice gives the input back.
    static std::string scramble(std::string_view bytes);
};

}  // namespace halvane
