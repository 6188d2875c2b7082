#pragma once
// Bytes as lower-case hexadecimal, two digits a byte: how hash vectors are written down.

#include <string>
#include <string_view>

namespace halvane::testing {

inline std::string hex(std::string_view bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace halvane::testing
