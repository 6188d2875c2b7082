#pragma once
// How the program asks the C library for memory. The screens draw into pictures the size of the
// window (a cross-fade's snapshot, the backdrop, the glass): such a block is mapped on its own and
// handed back the moment it is freed, rather than kept inside the heap for a later block that
// may never come. Called first thing in the entry, before any thread starts.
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

// Blocks from this size up are mapped on their own and returned when freed.
inline constexpr int ownMappingFrom = 128 * 1024;
// The shared picture cache's size: room for the style's small pictures.
inline constexpr int pictureCacheKilobytes = 1024;

inline void tune()
{
#if defined(__GLIBC__)
    // A fixed threshold: left to itself, glibc raises it to the largest block freed so far, and
    // every window-sized picture after that stays in the heap once freed.
    mallopt(M_MMAP_THRESHOLD, ownMappingFrom);
    // Free memory at the top of the heap goes back once it passes this much.
    mallopt(M_TRIM_THRESHOLD, 2 * ownMappingFrom);
    // The drawing and sound threads share two arenas rather than keep one each.
    mallopt(M_ARENA_MAX, 2);
#endif
}

// Once the application exists (the picture cache belongs to its thread).
inline void tuneAfterStart()
{
    QPixmapCache::setCacheLimit(pictureCacheKilobytes);
}

}  // namespace halvane::allocator
