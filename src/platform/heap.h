#pragma once

/// The process's heap.
namespace Heap {

/// From now on, gives every block of 128 KiB or more a mapping of its own, returned to the
/// system when the block is freed. By default glibc raises that size whenever such a block is
/// freed (up to 32 MB), after which decoded pictures and other large buffers come from the heap,
/// whose freed space fragments and keeps growing in steps over a day of orders. Not at the very
/// start: the start-up makes and frees many large buffers and is quicker with them on the heap.
void returnLargeBlocks();

/// Hands the free memory the heap keeps back to the system. The C library keeps what a
/// screen freed for later use, spread over several arenas; this gives it back whole. Takes a few
/// milliseconds: call it when nobody waits.
void releaseFree();

} // namespace Heap
