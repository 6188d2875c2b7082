/*
 * Maps each interface language to its stored and displayed names, and turns stored text or system
 * preferences back into a language.
 */
#include "text/Language.h"

#include "text/Text.h"

namespace halvane::language {

std::string_view rawValue(Language l)
{
    return l == Language::ptBR ? "pt-BR" : "en";
}

std::string_view displayName(Language l)
{
    return l == Language::ptBR ? "Português (Brasil)" : "English (US)";
}

std::string_view shortName(Language l)
{
    return l == Language::ptBR ? "PT" : "EN";
}

std::optional<Language> fromRaw(std::string_view raw)
{
    if (raw == "pt-BR") return Language::ptBR;
    if (raw == "en") return Language::en;
    return std::nullopt;
}

Language system(const std::vector<std::string>& preferredLanguages)
{
    // Only the first preference counts: "PT-pt" is lowered and gives ptBR, while "en-GB" ahead of
    // "pt-BR" gives en, as does an empty list.
    const std::string first = preferredLanguages.empty() ? "en" : text::lower(preferredLanguages.front());
    return text::startsWith(first, "pt") ? Language::ptBR : Language::en;
}

}  // namespace halvane::language
