#pragma once
// Whether 复制即保存 saves copied pictures too (复制图片也保存): key
// SaveCopiedPictures of section Set in Set.dat, and the state in force for
// this run.
#include "config/save_directory.h"
#include "platform/text.h"

// On exactly when Set.dat in `folder` holds the key with the value 1; off
// without a file, a key or with any other value. Creates no file.
bool LoadSaveCopiedPictures(const Text& folder = RunDirectory());

// Writes the key as 1 or 0; other sections and keys stay as they are.
SettingWrite StoreSaveCopiedPictures(bool on, const Text& folder = RunDirectory());

bool SaveCopiedPictures();
void SetSaveCopiedPictures(bool on);
