#include "platform/process_image.h"

std::wstring WindowProgramPath(HWND window)
{
    std::wstring path;
    DWORD pid = 0, still = 0;
    if (!GetWindowThreadProcessId(window, &pid)) return path;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return path;
    // The process may have ended and its number gone to another before it
    // was opened. A window lives no longer than its process: the window
    // still there, and still of that number, the handle is its process.
    DWORD length = 0;
    if (GetWindowThreadProcessId(window, &still) && still == pid) {
        path.resize(32768);
        length = static_cast<DWORD>(path.size());
        if (!QueryFullProcessImageNameW(process, 0, path.data(), &length)) length = 0;
    }
    CloseHandle(process);
    path.resize(length);
    return path;
}
