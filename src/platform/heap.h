#pragma once

/// The process's heap.
namespace Heap {

/// Hands the free memory the heap keeps back to the system. The C library keeps what a
/// screen freed for later use, spread over several arenas, and its share of the resident memory
/// grows in steps over a day of orders; this gives it back whole. Takes a few milliseconds:
/// call it when nobody waits (a no-op where the heap returns free memory by itself).
void releaseFree();

} // namespace Heap
