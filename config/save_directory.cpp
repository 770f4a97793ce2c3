#include "config/save_directory.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/ansi_path.h"
#include "platform/system_library.h"

namespace {
const char kKey[] = "HH";
constexpr DWORD kValueBufferSize = 10240;
}  // namespace

Text SettingsFilePath(const Text& folder) { return folder + "\\Set.dat"; }

Text ProgramFilePath()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return Text(path, length);
}

Text RunDirectory() { return FolderOfFile(ProgramFilePath()); }

Text DesktopDirectory()
{
    const auto folderPath =
        FunctionOf<decltype(&SHGetSpecialFolderPathA)>(ShellModule(), "SHGetSpecialFolderPathA");
    char path[MAX_PATH] = {};
    if (!folderPath || !folderPath(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE)) return Text();
    Text folder(path);
    // Double-byte aware: a last byte of 0x5C may be the second half of a character.
    if (!folder.empty() && FindLastBackslash(folder) != folder.size() - 1) folder += '\\';
    return folder;
}

Text LoadSaveDirectory(const Text& folder)
{
    Text value(kValueBufferSize, '\0');
    const DWORD length = GetPrivateProfileStringA(kSettingsSection, kKey, "", value.data(), kValueBufferSize,
                                                  SettingsFilePath(folder).c_str());
    value.resize(length);
    return value.empty() ? DesktopDirectory() : value;
}

SettingWrite StoreSetting(const char* key, const Text& value, const Text& folder)
{
    if (WritePrivateProfileStringA(kSettingsSection, key, value.c_str(), SettingsFilePath(folder).c_str()))
        return {};
    return {false, GetLastError()};
}

SettingWrite StoreSaveDirectory(const Text& value, const Text& folder) { return StoreSetting(kKey, value, folder); }

bool LoadSwitch(const char* key, const Text& folder)
{
    return GetPrivateProfileIntA(kSettingsSection, key, 0, SettingsFilePath(folder).c_str()) == 1;
}

SettingWrite StoreSwitch(const char* key, bool on, const Text& folder) { return StoreSetting(key, on ? "1" : "0", folder); }
