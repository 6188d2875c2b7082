#pragma once
// A string table for tests that check which text a line shows and with which arguments: every
// key of the real English table maps to the key followed by its placeholders, each after a
// "|" ("carry.missing" → "carry.missing|{0}|{1}|{2}"), so a looked-up line reads
// "carry.missing|song|1|2". Keys without placeholders read as the key alone.

#include "text/Strings.h"

#include <filesystem>
#include <string>

namespace halvane::fixtures {

inline Strings taggedStrings()
{
    Strings real = Strings::load(Language::en, std::filesystem::path(HALVANE_CONTENT_DIR));
    Strings tagged;
    tagged.language = Language::en;
    for (const auto& [key, text] : real.table) {
        std::string value = key;
        for (int i = 0; i < 10; ++i) {
            const std::string placeholder = "{" + std::to_string(i) + "}";
            if (text.find(placeholder) != std::string::npos) value += "|" + placeholder;
        }
        tagged.table[key] = value;
    }
    return tagged;
}

}  // namespace halvane::fixtures
