#pragma once
// The content bundle: the one folder that holds the chapter files, the string tables and the
// fonts. The program finds it beside itself (the build copies it there) or in the installed
// data folder; tests and tools point it elsewhere.

#include <filesystem>

namespace halvane {

std::filesystem::path bundleDirectory();

// Points every later lookup at `folder` (tests, tools); an empty path restores the search.
void setBundleDirectory(const std::filesystem::path& folder);

}  // namespace halvane
