#include "config/collect_into_one_file.h"

#include <windows.h>

namespace {
const char kKey[] = "CollectIntoOneFile";
bool g_on = false;
}  // namespace

bool LoadCollectIntoOneFile(const Text& folder)
{
    return GetPrivateProfileIntA(kSettingsSection, kKey, 0, SettingsFilePath(folder).c_str()) == 1;
}

SettingWrite StoreCollectIntoOneFile(bool on, const Text& folder) { return StoreSetting(kKey, on ? "1" : "0", folder); }

bool CollectIntoOneFile() { return g_on; }

void SetCollectIntoOneFile(bool on) { g_on = on; }
