#pragma once
// A string table for tests that read what the engine looked up: every key of the program's
// English table maps to the key itself, followed by its placeholders in brackets when it has
// any, so "link.ok" with "relay" and "10.0.0.2" reads "link.ok(relay, 10.0.0.2)".

#include "text/Strings.h"

#include <algorithm>
#include <regex>
#include <string>

namespace halvane::fixtures {

inline Strings taggedStrings()
{
    const auto real = Strings::load(Language::en, HALVANE_CONTENT_DIR);
    static const std::regex placeholder(R"(\{(\d+)\})");
    Strings tagged;
    tagged.language = Language::en;
    for (const auto& [key, text] : real.table) {
        int count = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
            count = std::max(count, std::stoi((*it)[1].str()) + 1);
        std::string value = key;
        if (count > 0) {
            value += "(";
            for (int i = 0; i < count; ++i) value += (i ? ", {" : "{") + std::to_string(i) + "}";
            value += ")";
        }
        tagged.table[key] = value;
    }
    return tagged;
}

}  // namespace halvane::fixtures
