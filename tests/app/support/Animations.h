#pragma once
// Screen motions in tests: runs every animation under a widget to its end (or to a point along
// the way) at once, instead of waiting for it in real time.

class QObject;

namespace halvane::testing {

// Jumps every running animation below `root` to its end, then lets finished widgets go.
void finishAnimations(QObject& root);
// Moves every running animation below `root` to `fraction` (0…1) of its duration.
void advanceAnimations(QObject& root, double fraction);

}  // namespace halvane::testing
