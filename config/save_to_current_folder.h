#pragma once
// Whether a click and the hot key save into the folder open in File Explorer
// (保存到当前文件夹): key SaveToCurrentFolder of section Set in Set.dat, and
// the state in force for this run.
#include "config/save_directory.h"
#include "platform/text.h"

// On exactly when Set.dat in `folder` holds the key with the value 1; off
// without a file, a key or with any other value. Creates no file.
bool LoadSaveToCurrentFolder(const Text& folder = RunDirectory());

// Writes the key as 1 or 0; other sections and keys stay as they are.
SettingWrite StoreSaveToCurrentFolder(bool on, const Text& folder = RunDirectory());

bool SaveToCurrentFolder();
void SetSaveToCurrentFolder(bool on);
