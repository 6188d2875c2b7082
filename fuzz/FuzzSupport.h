#pragma once
// Shared by the fuzz targets: the shipped content bundle, a scratch folder of the process's
// own, and the ways an input becomes lines or a saved game.

#include "engine/Game.h"
#include "progress/Campaign.h"
#include "progress/SaveGame.h"
#include "story/Bundle.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef HALVANE_CONTENT_DIR
#error "HALVANE_CONTENT_DIR names the shipped content bundle"
#endif

namespace halvane::fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Points the bundle at the shipped content, once.
inline const std::filesystem::path& content()
{
    static const std::filesystem::path dir = [] {
        setBundleDirectory(HALVANE_CONTENT_DIR);
        return std::filesystem::path(HALVANE_CONTENT_DIR);
    }();
    return dir;
}

// An empty folder for this process, removed when it exits.
inline const std::filesystem::path& scratch()
{
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "halvane-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        static const std::filesystem::path made = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return made;
    }();
    return dir;
}

inline void writeFile(const std::filesystem::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::vector<std::string> lines(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    return out;
}

// Every shipped chapter, in campaign order, with its language: both languages.
struct ChapterRef {
    std::string id;
    Language language;
};

inline const std::vector<ChapterRef>& shippedChapters()
{
    static const std::vector<ChapterRef> all = [] {
        std::vector<ChapterRef> out;
        for (const auto language : {Language::ptBR, Language::en})
            for (const auto& info : Campaign::catalog(language, "chapter1", {}, content()))
                out.push_back({info.id, language});
        if (out.empty()) std::abort();
        return out;
    }();
    return all;
}

// A saved game from the input: the input itself when it decodes as a save, otherwise a save
// of the shipped chapter the first byte picks (its bits also choose the version and
// the hint budget) whose log is the remaining lines.
inline SaveGame saveFrom(std::string_view text)
{
    try {
        return SaveGame::decode(text);
    } catch (const json::DecodeError&) {
    }
    const auto& chapters = shippedChapters();
    const auto pick = text.empty() ? 0u : static_cast<unsigned char>(text.front());
    const auto& chapter = chapters[pick % chapters.size()];
    std::string_view log = text;
    if (!log.empty()) log.remove_prefix(1);
    SaveGame save(chapter.id, chapter.language, lines(log), 0, std::nullopt, timestamp::now());
    if (pick & 0x40) save.version = 1;
    if (pick & 0x80) save.hints = std::to_string(2);
    return save;
}

}  // namespace halvane::fuzz
