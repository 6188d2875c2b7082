/*
 * Finds the content folder once and remembers it: the first lookup searches and stores its result,
 * later ones return that path until a caller replaces it, and one mutex guards the stored path.
 */
#include "story/Bundle.h"

#include <mutex>
#include <system_error>

#ifndef HALVANE_INSTALL_CONTENT_DIR
#define HALVANE_INSTALL_CONTENT_DIR "/usr/local/share/halvane/content"
#endif

namespace halvane {

namespace {

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

std::filesystem::path& chosen()
{
    static std::filesystem::path p;
    return p;
}

// For /opt/h/bin/app this tries /opt/h/bin/content, then /opt/h/share/halvane/content. The
// error_code overloads make a failed check fall through to the next candidate instead of throwing;
// the last fallback is returned without a check.
std::filesystem::path search()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path() / "content";
        if (std::filesystem::is_directory(beside, ec)) return beside;
        const auto installed = exe.parent_path().parent_path() / "share" / "halvane" / "content";
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return HALVANE_INSTALL_CONTENT_DIR;
}

}  // namespace

std::filesystem::path bundleDirectory()
{
    std::lock_guard guard(lock());
    if (chosen().empty()) chosen() = search();
    return chosen();
}

void setBundleDirectory(const std::filesystem::path& folder)
{
    std::lock_guard guard(lock());
    chosen() = folder;
}

}  // namespace halvane
