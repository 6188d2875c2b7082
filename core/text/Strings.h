#pragma once
// A language's string table: every text the program itself shows is looked up here by key.
// Lookups never fail: a missing key shows as the key itself.

#include "text/Language.h"

#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace halvane {

struct Strings {
    Language language = Language::ptBR;
    std::map<std::string, std::string> table;

    // The table of `language` from the content bundle; empty when missing or malformed.
    static Strings load(Language language);
    static Strings load(Language language, const std::filesystem::path& bundle);

    // The text for `key` with {0}, {1}, … filled one index after another.
    std::string t(const std::string& key, const std::vector<std::string>& args = {}) const;
    std::string t(const std::string& key, std::initializer_list<std::string> args) const
    {
        return t(key, std::vector<std::string>(args));
    }

    // As `t`, but the key + ".one" when count is exactly 1 and that entry exists.
    std::string tn(const std::string& key, long long count, const std::vector<std::string>& args = {}) const;
    std::string tn(const std::string& key, long long count, std::initializer_list<std::string> args) const
    {
        return tn(key, count, std::vector<std::string>(args));
    }

    bool has(const std::string& key) const { return table.count(key) != 0; }
};

}  // namespace halvane
