#pragma once
// The two interface languages, stored and compared by their raw values ("pt-BR", "en").

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

enum class Language { ptBR, en };

namespace language {

inline constexpr std::array<Language, 2> allCases{Language::ptBR, Language::en};

std::string_view rawValue(Language l);  // also its id
std::string_view displayName(Language l);
std::string_view shortName(Language l);

// Exactly "pt-BR" or "en", case-sensitive.
std::optional<Language> fromRaw(std::string_view raw);

// The first-start default from the preferred languages: Portuguese of any region gives ptBR.
Language system(const std::vector<std::string>& preferredLanguages);

}  // namespace language
}  // namespace halvane
