#pragma once
// The one JSON writer for stored files: pretty-printed with two-space indents and keys sorted.

#include <nlohmann/json.hpp>

#include <string>

namespace halvane::json {

std::string writePretty(const nlohmann::json& value);

}  // namespace halvane::json
