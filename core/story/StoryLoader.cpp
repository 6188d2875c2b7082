/*
 * Finds a chapter's file by name and language, reads its bytes and decodes them into a fresh
 * record. The short load adds the default bundle folder, and the longer one chains read and
 * decode, so either half can also be used alone.
 */
#include "story/StoryLoader.h"

#include "story/Bundle.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace halvane {

// The message copies the resource before the member takes it by move; this order holds because a
// base class is initialised before members.
ChapterNotFound::ChapterNotFound(std::string resource)
    : std::runtime_error("no chapter file " + resource), resource_(std::move(resource))
{
}

namespace StoryLoader {

StoryData load(const std::string& name, Language language)
{
    return load(name, language, bundleDirectory());
}

StoryData load(const std::string& name, Language language, const std::filesystem::path& bundle)
{
    return decode(read(name, language, bundle));
}

std::string read(const std::string& name, Language language, const std::filesystem::path& bundle)
{
    const std::string resource = name + "." + std::string(language::rawValue(language)) + ".json";
    // The name is taken as it stands; one that reaches into a folder (or out of the bundle)
    // names no resource at the bundle's top level.
    if (name.find_first_of(std::string("/\0", 2)) != std::string::npos) throw ChapterNotFound(resource);
    const auto file = bundle / resource;
    std::error_code ec;
    // With an error code passed in, a failed status query gives false instead of throwing, so it
    // also ends as ChapterNotFound.
    if (!std::filesystem::is_regular_file(file, ec)) throw ChapterNotFound(resource);

    std::ifstream in(file, std::ios::binary);
    // EIO stands in when errno is zero, since a zero code would read as success.
    if (!in)
        throw std::filesystem::filesystem_error("cannot read chapter", file,
                                                std::error_code(errno ? errno : EIO, std::generic_category()));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::filesystem::filesystem_error("cannot read chapter", file, std::make_error_code(std::errc::io_error));
    return bytes;
}

StoryData decode(std::string_view text)
{
    const auto document = json::parse(text);
    StoryData story;
    halvane::decode(json::Value(document, ""), story);
    return story;
}

}  // namespace StoryLoader
}  // namespace halvane
