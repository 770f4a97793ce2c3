#pragma once
// Whether a large buffer can be had before it is asked for: the program's own
// allocations end it when they fail (app/fatal.cpp), so a buffer as large as
// a clipboard text is tried here first, and a text too large for the memory
// left (a few hundred MB in the 32-bit program) fails its save instead.
#include <cstddef>

// True when `bytes` can be allocated now: they are asked of the heap and
// given back at once, so that the allocation that follows gets them.
bool CanAllocate(std::size_t bytes);

// From now on CanAllocate refuses `bytes` or more, as an address space too
// full for them would; 0 refuses nothing. For the tests.
void RefuseAllocationsFrom(std::size_t bytes);
