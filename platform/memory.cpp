#include "platform/memory.h"

#include <cstdlib>

#include "platform/lock.h"

namespace {
std::size_t g_refusedFrom = 0;
Lock g_turn;
}  // namespace

bool TakeMemoryTurn(std::size_t bytes)
{
    g_turn.Enter();
    if (g_refusedFrom != 0 && bytes >= g_refusedFrom) return false;
    void* memory = std::malloc(bytes != 0 ? bytes : 1);
    std::free(memory);
    return memory != nullptr;
}

void EndMemoryTurn() { g_turn.Leave(); }

void RefuseAllocationsFrom(std::size_t bytes) { g_refusedFrom = bytes; }
