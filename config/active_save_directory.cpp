#include "config/active_save_directory.h"

#include <utility>

namespace {
Text g_saveDirectory;
}  // namespace

const Text& SaveDirectory() { return g_saveDirectory; }

void ReplaceSaveDirectory(Text newDirectory)
{
    Text old = std::exchange(g_saveDirectory, std::move(newDirectory));
    (void)old;  // released here, after the new one is in place
}

void ReleaseSaveDirectory() { Text().swap(g_saveDirectory); }
