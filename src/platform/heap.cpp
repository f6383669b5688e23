#include "platform/heap.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Elsewhere (the terminals run Windows) the system heap returns freed memory by itself: both
// are no-ops there.
namespace Heap {

void returnLargeBlocks()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void releaseFree()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace Heap
