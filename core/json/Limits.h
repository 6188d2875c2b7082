#pragma once
// What the JSON reader accepts beyond the syntax.

#include <cstddef>

namespace halvane::json {

// The deepest nesting of arrays and objects a document may have. Stories nest a dozen levels;
// the decoders recurse once per level, so this keeps them far from the end of the stack.
// `parse` refuses anything deeper, and numbers past double's range, as a DecodeError.
inline constexpr std::size_t maxDepth = 200;

}  // namespace halvane::json
