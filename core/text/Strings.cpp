/*
 * Loads a language's texts from a JSON file and fills their numbered placeholders on lookup.
 * Loading gives either the full table or an empty one, and the language is set in both cases.
 */
#include "text/Strings.h"

#include "story/Bundle.h"
#include "text/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace halvane {

Strings Strings::load(Language language)
{
    return load(language, bundleDirectory());
}

Strings Strings::load(Language language, const std::filesystem::path& bundle)
{
    Strings strings;
    strings.language = language;
    const auto file = bundle / ("strings." + std::string(language::rawValue(language)) + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) return strings;
    std::stringstream buffer;
    buffer << in.rdbuf();
    try {
        const auto j = nlohmann::json::parse(buffer.str());
        if (!j.is_object()) return strings;
        // Built aside and moved in only at the end, so one value that is not a string leaves the
        // result empty rather than half filled.
        std::map<std::string, std::string> table;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it.value().is_string()) return strings;
            // Sanitizing comes first because nfc expects valid UTF-8.
            table.emplace(it.key(), text::nfc(text::sanitize(it.value().get<std::string>())));
        }
        strings.table = std::move(table);
    } catch (const nlohmann::json::exception&) {
    }
    return strings;
}

std::string Strings::t(const std::string& key, const std::vector<std::string>& args) const
{
    const auto it = table.find(key);
    std::string text = it == table.end() ? key : it->second;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string placeholder = "{" + std::to_string(i) + "}";
        std::size_t pos = 0;
        while ((pos = text.find(placeholder, pos)) != std::string::npos) {
            text.replace(pos, placeholder.size(), args[i]);
            // Stepping past the inserted text keeps an argument that itself contains "{0}" from
            // being replaced forever.
            pos += args[i].size();
        }
    }
    return text;
}

std::string Strings::tn(const std::string& key, long long count, const std::vector<std::string>& args) const
{
    const std::string singular = key + ".one";
    // The count only picks the key; to be shown, it must also be among the args.
    return t(count == 1 && has(singular) ? singular : key, args);
}

}  // namespace halvane
