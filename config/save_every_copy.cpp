#include "config/save_every_copy.h"

namespace {
const char kKey[] = "SaveEveryCopy";
bool g_on = false;
}  // namespace

bool LoadSaveEveryCopy(const Text& folder) { return LoadSwitch(kKey, folder); }

SettingWrite StoreSaveEveryCopy(bool on, const Text& folder) { return StoreSwitch(kKey, on, folder); }

bool SaveEveryCopy() { return g_on; }

void SetSaveEveryCopy(bool on) { g_on = on; }
