#pragma once
// Whether a large buffer can be had before it is asked for: the program's own
// allocations end it when they fail (app/fatal.cpp), so a buffer as large as
// a clipboard text is tried here first, and a text too large for the memory
// left (a few hundred MB in the 32-bit program) fails its save instead.
#include <cstddef>

// Two threads save at once (the copy catcher reads a copy while the window
// writes another), and the other thread's large buffer must not take the room
// a probe found before its allocation is made. So a probe begins the calling
// thread's turn, in which the probe's allocation is made; EndMemoryTurn ends
// it, whatever the answer, and another thread's probe waits until then.

// Begins the turn, and says whether `bytes` can be allocated now: they are
// asked of the heap and given back at once, so that the allocation that
// follows gets them.
bool TakeMemoryTurn(std::size_t bytes);
void EndMemoryTurn();

// Makes `buffer` (a string of any character type) `count` long in one turn,
// where the memory left can take that and a terminating zero; false, and
// `buffer` as it was, where it cannot.
template <typename Buffer>
bool SizeWithinMemory(Buffer& buffer, std::size_t count)
{
    const bool room = TakeMemoryTurn((count + 1) * sizeof(typename Buffer::value_type));
    if (room) buffer.resize(count);
    EndMemoryTurn();
    return room;
}

// From now on a probe refuses `bytes` or more, as an address space too full
// for them would; 0 refuses nothing. For the tests.
void RefuseAllocationsFrom(std::size_t bytes);
