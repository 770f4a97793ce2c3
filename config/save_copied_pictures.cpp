#include "config/save_copied_pictures.h"

namespace {
const char kKey[] = "SaveCopiedPictures";
bool g_on = false;
}  // namespace

bool LoadSaveCopiedPictures(const Text& folder) { return LoadSwitch(kKey, folder); }

SettingWrite StoreSaveCopiedPictures(bool on, const Text& folder) { return StoreSwitch(kKey, on, folder); }

bool SaveCopiedPictures() { return g_on; }

void SetSaveCopiedPictures(bool on) { g_on = on; }
