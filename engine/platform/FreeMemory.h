#pragma once
// Gives memory the game has freed back to the system. The C library keeps freed memory for
// the next allocations, and by default it serves a large block that has once been freed from
// its heap from then on; pictures that come and go with the scenes then leave holes there, and
// the process grows a little with every level played.

#include <cstddef>

// Blocks of `bytes` and more (pictures) are mapped from the system one by one and unmapped
// as soon as they are freed, so they never leave holes in the heap.
void ReturnLargeBlocksWhenFreed(size_t bytes);
// Returns the free pages the heap holds to the system (after a scene has gone).
void ReturnFreeMemory();
