#include "config/save_directory.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/ansi_path.h"
#include "platform/system_library.h"

namespace {
const char kKey[] = "HH";
constexpr DWORD kValueBufferSize = 10240;
constexpr int kReplaceTries = 5;
constexpr DWORD kPauseBetweenTriesMs = 20;
}  // namespace

Text SettingsFilePath(const Text& folder) { return folder + "\\Set.dat"; }

std::wstring ProgramFilePath(bool quoted)
{
    // However long the path, and in its long form whichever name started the
    // program (an 8.3 name, say): one program file, one path.
    std::wstring path(MAX_PATH, L'\0');
    DWORD length;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) >= path.size() &&
           path.size() < 32768)
        path.resize(path.size() * 2);
    path.resize(length < path.size() ? length : 0);
    std::wstring full(MAX_PATH, L'\0');
    while ((length = GetLongPathNameW(path.c_str(), full.data(), static_cast<DWORD>(full.size()))) >= full.size())
        full.resize(length);
    if (length) path.assign(full.data(), length);
    return quoted ? L"\"" + path + L"\"" : path;
}

Text RunDirectory()
{
    // In the code page, as the ANSI functions that read Set.dat take it.
    const std::wstring wide = ProgramFilePath();
    Text path(static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr)),
              '\0');
    const int length =
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, path.data(), static_cast<int>(path.size()), nullptr, nullptr);
    path.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    return FolderOfFile(path);
}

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

namespace {

HANDLE Open(const Text& path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Closes `file` where it is open and gives back `ok`, keeping the error of
// the step that failed.
bool Close(HANDLE file, bool ok)
{
    const DWORD error = GetLastError();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    SetLastError(error);
    return ok;
}

// `path`'s bytes into a new file `copy`, empty where there is no file at
// `path`. Opened as for the rename that is to replace it: a Set.dat that
// another program holds open without letting it be replaced fails here, for
// that cause.
bool CopyFileBytes(const Text& path, const Text& copy)
{
    const HANDLE from = Open(path, GENERIC_READ | DELETE, FILE_SHARE_READ, OPEN_EXISTING);
    if (from == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    const HANDLE to = Open(copy, GENERIC_WRITE, 0, CREATE_ALWAYS);
    bool copied = to != INVALID_HANDLE_VALUE;
    char piece[1024];
    DWORD got = from != INVALID_HANDLE_VALUE, put = 0;
    while (copied && got)
        copied = ReadFile(from, piece, sizeof piece, &got, nullptr) && WriteFile(to, piece, got, &put, nullptr) &&
                 put == got;
    Close(from, true);
    return Close(to, copied);
}

// ReplaceFile keeps Set.dat's attributes (a hidden Set.dat stays hidden) and
// its security; the rename is for where it cannot be used. Another program
// reading Set.dat just then (a sync client, a virus scanner) keeps it from
// being replaced for a moment.
bool Replace(const Text& copy, const Text& path)
{
    for (int tries = 1;; ++tries) {
        if (ReplaceFileA(path.c_str(), copy.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) ||
            MoveFileExA(copy.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        if (tries == kReplaceTries || GetLastError() != ERROR_ACCESS_DENIED) return false;
        Sleep(kPauseBetweenTriesMs);
    }
}

}  // namespace

SettingWrite StoreSettings(std::initializer_list<Setting> settings, const Text& folder)
{
    const Text path = SettingsFilePath(folder);
    // A Set.dat made read-only is left as it is, as Windows' rename over it
    // would leave it; a platform that lets the rename through (Wine run as
    // root) must not change it either.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return {false, ERROR_ACCESS_DENIED};
    const Text copy = path + ".tmp";
    bool stored = CopyFileBytes(path, copy);
    // The copy takes Set.dat's attributes: a hidden Set.dat stays hidden
    // where the replacement itself does not keep them.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (stored && attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKept))
        SetFileAttributesA(copy.c_str(), attributes & kKept);
    for (const Setting& s : settings)
        stored = stored && WritePrivateProfileStringA(kSettingsSection, s.key, s.value, copy.c_str());
    // Flushed before the rename, so that after a power loss the name never
    // points at a partial file.
    const HANDLE file = stored ? Open(copy, GENERIC_WRITE, 0, OPEN_EXISTING) : INVALID_HANDLE_VALUE;
    if (Close(file, file != INVALID_HANDLE_VALUE && FlushFileBuffers(file)) && Replace(copy, path)) return {};
    const DWORD error = GetLastError();
    DeleteFileA(copy.c_str());
    return {false, error};
}

SettingWrite StoreSetting(const char* key, const Text& value, const Text& folder)
{
    return StoreSettings({{key, value.c_str()}}, folder);
}

SettingWrite StoreSaveDirectory(const Text& value, const Text& folder) { return StoreSetting(kKey, value, folder); }

bool LoadSwitch(const char* key, const Text& folder)
{
    return GetPrivateProfileIntA(kSettingsSection, key, 0, SettingsFilePath(folder).c_str()) == 1;
}

SettingWrite StoreSwitch(const char* key, bool on, const Text& folder) { return StoreSetting(key, on ? "1" : "0", folder); }
