#include "platform/memory.h"

#include <cstdlib>

namespace {
std::size_t g_refusedFrom = 0;
}  // namespace

bool CanAllocate(std::size_t bytes)
{
    if (g_refusedFrom != 0 && bytes >= g_refusedFrom) return false;
    void* memory = std::malloc(bytes != 0 ? bytes : 1);
    std::free(memory);
    return memory != nullptr;
}

void RefuseAllocationsFrom(std::size_t bytes) { g_refusedFrom = bytes; }
