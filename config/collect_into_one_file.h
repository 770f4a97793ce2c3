#pragma once
// Whether every save adds to one file (追加到同一文件): key
// CollectIntoOneFile of section Set in Set.dat, and the state in force for
// this run.
#include "config/save_directory.h"
#include "platform/text.h"

// On exactly when Set.dat in `folder` holds the key with the value 1; off
// without a file, a key or with any other value. Creates no file.
bool LoadCollectIntoOneFile(const Text& folder = RunDirectory());

// Writes the key as 1 or 0; other sections and keys stay as they are.
SettingWrite StoreCollectIntoOneFile(bool on, const Text& folder = RunDirectory());

bool CollectIntoOneFile();
void SetCollectIntoOneFile(bool on);
