// Stands in for the program when a Text cannot be allocated: linked with the
// program's allocation functions (app/fatal.cpp), it registers an exit routine,
// opens the clipboard as a save reading a large text does, then asks for more
// memory than any process can have. The exit routine, if it ever ran, would
// leave a marker file beside the probe.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "app/exit_routines.h"
#include "platform/text.h"

namespace {
void LeaveMarker()
{
    const HANDLE file = CreateFileA("exit_routine_ran", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *strrchr(path, '\\') = '\0';
    SetCurrentDirectoryA(path);

    RegisterExitRoutine(LeaveMarker);
    // With a window: Wine lets others in past a clipboard opened without one.
    OpenClipboard(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    Text huge;
    huge.reserve(static_cast<std::size_t>(PTRDIFF_MAX) / 2);
    RunExitRoutines();
    return 0;
}
