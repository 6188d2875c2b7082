#include "json/Write.h"

namespace halvane::json {

std::string writePretty(const nlohmann::json& value)
{
    // nlohmann::json keeps object keys in a sorted map, so the order is fixed by construction.
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace halvane::json
