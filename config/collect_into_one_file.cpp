#include "config/collect_into_one_file.h"

namespace {
const char kKey[] = "CollectIntoOneFile";
bool g_on = false;
}  // namespace

bool LoadCollectIntoOneFile(const Text& folder) { return LoadSwitch(kKey, folder); }

SettingWrite StoreCollectIntoOneFile(bool on, const Text& folder) { return StoreSwitch(kKey, on, folder); }

bool CollectIntoOneFile() { return g_on; }

void SetCollectIntoOneFile(bool on) { g_on = on; }
