#include "platform/single_instance.h"

#include <cstdint>
#include <string>

#include "platform/process_image.h"

namespace {

constexpr int kLookTries = 100;
constexpr DWORD kPauseBetweenLooksMs = 50;

// `path` is the long form of the program's path; the other program may have
// been started by another name of the same file, or from a longer path.
bool IsProgramFile(HWND window, const wchar_t* path)
{
    const std::wstring name = WindowProgramPath(window);
    if (name.empty()) return false;
    std::wstring full(32768, L'\0');
    const DWORD fullLength = GetLongPathNameW(name.c_str(), full.data(), static_cast<DWORD>(full.size()));
    return lstrcmpiW(fullLength && fullLength < full.size() ? full.c_str() : name.c_str(), path) == 0;
}

struct Search {
    const char* windowClass;
    const wchar_t* path;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM searchPointer)
{
    auto& search = *reinterpret_cast<Search*>(searchPointer);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (lstrcmpA(className, search.windowClass) != 0 || GetWindow(window, GW_OWNER) ||
        pid == GetCurrentProcessId() || !IsProgramFile(window, search.path))
        return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

Text ClaimName(const wchar_t* path)
{
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a, a UTF-16 unit at a time
    for (; *path; ++path) {
        wchar_t unit = *path;
        CharUpperBuffW(&unit, 1);
        hash = (hash ^ unit) * 1099511628211ULL;
    }
    char name[40];
    wsprintfA(name, "Local\\ClipToText-%08lx%08lx", static_cast<unsigned long>(hash >> 32),
              static_cast<unsigned long>(hash));
    return name;
}

bool ClaimProgramFile(const wchar_t* path)
{
    // Kept open to the end of the process: the system closes it then.
    const HANDLE claim = CreateMutexA(nullptr, FALSE, ClaimName(path).c_str());
    // A claim that cannot be made at all must not keep the program from running.
    if (!claim) return GetLastError() != ERROR_ACCESS_DENIED;
    return GetLastError() != ERROR_ALREADY_EXISTS;
}

bool CallRunningProgramForward(const char* windowClass, const wchar_t* path)
{
    Search search{windowClass, path, nullptr};
    for (int look = 0; look < kLookTries && !search.found; ++look) {
        if (look > 0) Sleep(kPauseBetweenLooksMs);
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(search.found, &pid);
    // This start came from the user, so it may hand the foreground on.
    AllowSetForegroundWindow(pid);
    return PostMessageA(search.found, ComeForwardMessage(), 0, 0) != 0;
}

UINT ComeForwardMessage()
{
    // The same number in every process of the session.
    return RegisterWindowMessageA("ClipToText.ComeForward");
}
