#include "platform/single_instance.h"

#include <cstdint>

namespace {

constexpr int kLookTries = 100;
constexpr DWORD kPauseBetweenLooksMs = 50;

// The path in one letter case, hashed: a mutex name holds no backslash and
// is at most MAX_PATH long, and Windows takes C:\A and c:\a for one file.
Text ClaimName(const Text& path)
{
    Text upper = path;
    CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (unsigned char c : upper) hash = (hash ^ c) * 1099511628211ULL;
    Text name = "Local\\ClipToText-";
    for (int shift = 60; shift >= 0; shift -= 4) name += "0123456789abcdef"[(hash >> shift) & 0xF];
    return name;
}

Text ProgramFileOf(DWORD pid)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return Text();
    char path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    const bool named = QueryFullProcessImageNameA(process, 0, path, &length) != 0;
    CloseHandle(process);
    return named ? Text(path, length) : Text();
}

struct Search {
    const char* windowClass;
    const Text* path;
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
        pid == GetCurrentProcessId() || lstrcmpiA(ProgramFileOf(pid).c_str(), search.path->c_str()) != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

bool ClaimProgramFile(const Text& path)
{
    // Kept open to the end of the process: the system closes it then.
    const HANDLE claim = CreateMutexA(nullptr, FALSE, ClaimName(path).c_str());
    // A claim that cannot be made at all must not keep the program from running.
    if (!claim) return GetLastError() != ERROR_ACCESS_DENIED;
    return GetLastError() != ERROR_ALREADY_EXISTS;
}

bool CallRunningProgramForward(const char* windowClass, const Text& path)
{
    Search search{windowClass, &path, nullptr};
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
