#pragma once
// The one way into a chapter: finds "<id>.<language>.json" at the top of the content bundle,
// reads it and decodes it whole. It keeps nothing between calls and throws; each caller
// decides what a failure means.

#include "story/StoryData.h"
#include "text/Language.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace halvane {

// The bundle holds no chapter file of that name and language.
class ChapterNotFound : public std::runtime_error {
public:
    explicit ChapterNotFound(std::string resource);
    // The resource looked for, e.g. "chapter1.pt-BR.json".
    const std::string& resource() const { return resource_; }

private:
    std::string resource_;
};

namespace StoryLoader {

// Chapter `name` (used as given: no trimming, no case change) in `language`. Throws
// ChapterNotFound when there is no such file, std::filesystem::filesystem_error when it cannot
// be read, and json::DecodeError (with its coding path) when it breaks the document's rules.
StoryData load(const std::string& name, Language language);
StoryData load(const std::string& name, Language language, const std::filesystem::path& bundle);

// The text of chapter `name`'s file, with the same failures as load() short of decoding.
std::string read(const std::string& name, Language language, const std::filesystem::path& bundle);

// Decodes a chapter document from its JSON text; throws json::DecodeError.
StoryData decode(std::string_view text);

}  // namespace StoryLoader
}  // namespace halvane
