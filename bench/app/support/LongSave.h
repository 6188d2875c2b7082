#pragma once
// The save of a long game still in play, for the benchmarks that start from one.

#include "progress/SaveGame.h"

#include <cstddef>

namespace halvane::bench {

constexpr std::size_t longSaveLength = 2000;

// A player's first steps through the first chapter (its prologue answers included), then
// commands that keep the chapter in play however often they come, up to `count` commands.
SaveGame longSave(std::size_t count);

}  // namespace halvane::bench
