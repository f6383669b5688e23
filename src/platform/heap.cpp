#include "platform/heap.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

// Under AddressSanitizer its own allocator serves every block and glibc's heap is never set
// up: glibc then sets it up inside the first of these calls, and two threads trimming at once
// (the start-up's readers do) find it half made and crash. There is nothing of glibc's to give
// back in that build anyway.
#if defined(__SANITIZE_ADDRESS__)
#define KIOSK_HEAP_GLIBC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIOSK_HEAP_GLIBC 0
#endif
#endif
#if !defined(KIOSK_HEAP_GLIBC) && defined(__GLIBC__)
#define KIOSK_HEAP_GLIBC 1
#endif

#if KIOSK_HEAP_GLIBC
#include <malloc.h>
#endif

// Elsewhere (the terminals run Windows) the system heap returns freed memory by itself: both
// are no-ops there.
namespace Heap {

void returnLargeBlocks()
{
#if KIOSK_HEAP_GLIBC
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void releaseFree()
{
#if KIOSK_HEAP_GLIBC
    malloc_trim(0);
#endif
}

} // namespace Heap
