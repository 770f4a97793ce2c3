#pragma once
// Whether every copy is saved (复制即保存): key SaveEveryCopy of section Set
// in Set.dat, and the state in force for this run.
#include "config/save_directory.h"
#include "platform/text.h"

// On exactly when Set.dat in `folder` holds the key with the value 1; off
// without a file, a key or with any other value. Creates no file.
bool LoadSaveEveryCopy(const Text& folder = RunDirectory());

// Writes the key as 1 or 0; other sections and keys stay as they are.
SettingWrite StoreSaveEveryCopy(bool on, const Text& folder = RunDirectory());

bool SaveEveryCopy();
void SetSaveEveryCopy(bool on);
