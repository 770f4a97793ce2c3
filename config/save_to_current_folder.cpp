#include "config/save_to_current_folder.h"

namespace {
const char kKey[] = "SaveToCurrentFolder";
bool g_on = false;
}  // namespace

bool LoadSaveToCurrentFolder(const Text& folder) { return LoadSwitch(kKey, folder); }

SettingWrite StoreSaveToCurrentFolder(bool on, const Text& folder) { return StoreSwitch(kKey, on, folder); }

bool SaveToCurrentFolder() { return g_on; }

void SetSaveToCurrentFolder(bool on) { g_on = on; }
