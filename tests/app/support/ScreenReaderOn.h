#pragma once
// Switches Qt's accessibility on in a test program, as a screen reader's arrival does, so that the
// events the widgets send reach an update handler instead of being dropped. The offscreen platform
// has no screen reader to ask for them.

namespace halvane::testing {

// True when accessibility is now active.
bool switchScreenReaderOn();

}  // namespace halvane::testing
