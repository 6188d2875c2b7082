#pragma once
// How the program asks the C library for memory. The drawing and sound threads share two arenas
// rather than keep one each. The C library's own mmap and trim thresholds stay as they are: fixed
// low ones saved a megabyte or two of pictures at best, and made every large block the engine
// grows (the event list of a long replay) a fresh mapping, its pages faulted in again each time,
// so a save's replay grew faster than its log. Called first thing in the entry, before any thread
// starts.
//
// Qt keeps a copy of the last picture each graphics effect drew from (the glitch, a panel's
// fade) in its shared picture cache, where nothing ever looks a widget's copy up again: the cache
// is kept small, so those copies are let go while the small pictures the style reuses stay.

#include <QPixmapCache>

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace halvane::allocator {

// The shared picture cache's size: room for the style's small pictures.
inline constexpr int pictureCacheKilobytes = 1024;

inline void tune()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

// Once the application exists (the picture cache belongs to its thread).
inline void tuneAfterStart()
{
    QPixmapCache::setCacheLimit(pictureCacheKilobytes);
}

}  // namespace halvane::allocator
