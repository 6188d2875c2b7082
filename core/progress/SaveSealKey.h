#pragma once
// The material the save seal's key is built from. Chosen once: every sealed file on every
// player's disk depends on these exact bytes, so changing any of them turns all existing
// saves into "no save". The key itself is derived at run time and stored nowhere.

#include <array>
#include <string_view>

namespace halvane::sealkey {

inline constexpr std::array<unsigned char, 16> left{0x24, 0xfc, 0x01, 0xbf, 0x50, 0xb8, 0xa1, 0x55,
                                                    0xa5, 0x99, 0x6e, 0xe0, 0xb6, 0x16, 0x97, 0x3e};
inline constexpr std::array<unsigned char, 16> right{0x21, 0xc5, 0x9e, 0x8c, 0x03, 0x47, 0x18, 0x9e,
                                                     0xb9, 0x58, 0xd5, 0x42, 0x2e, 0x88, 0x7f, 0xa1};
inline constexpr std::string_view word = "Lb7v";

}  // namespace halvane::sealkey
