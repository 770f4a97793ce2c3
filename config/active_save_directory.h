#pragma once
// The save folder in force for this run: loaded from Set.dat when the main
// window opens and replaced when the settings are saved.
#include "platform/text.h"

// The folder into which clipboard files are saved, used exactly as stored.
const Text& SaveDirectory();

// Replaces the save directory: the caller hands over the new Text, the old
// one is released, the new one stored.
void ReplaceSaveDirectory(Text newDirectory);

// Releases the stored folder at the program's end.
void ReleaseSaveDirectory();
