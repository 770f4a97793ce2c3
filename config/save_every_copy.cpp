#include "config/save_every_copy.h"

#include <windows.h>

namespace {
const char kKey[] = "SaveEveryCopy";
bool g_on = false;
}  // namespace

bool LoadSaveEveryCopy(const Text& folder)
{
    return GetPrivateProfileIntA(kSettingsSection, kKey, 0, SettingsFilePath(folder).c_str()) == 1;
}

SettingWrite StoreSaveEveryCopy(bool on, const Text& folder) { return StoreSetting(kKey, on ? "1" : "0", folder); }

bool SaveEveryCopy() { return g_on; }

void SetSaveEveryCopy(bool on) { g_on = on; }
