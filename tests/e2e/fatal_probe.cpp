// Stands in for the program when a Text cannot be allocated: linked with the
// program's allocation functions (app/fatal.cpp), it registers an exit routine,
// opens the clipboard as a save reading a large text does, then asks for more
// memory than any process can have. The exit routine, if it ever ran, would
// leave a marker file beside the probe.
// Given a path, a thread of its own first starts writing kWrittenBytes there
// with the program's file writer, as the window's thread writes a save while
// the copy catcher's thread runs out of memory.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "app/exit_routines.h"
#include "capture/file_writer.h"
#include "platform/text.h"

namespace {
constexpr std::size_t kWrittenBytes = 12 << 20;
Text g_written;  // the file the thread writes

void LeaveMarker()
{
    const HANDLE file = CreateFileA("exit_routine_ran", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
}

// Through CreateThread: std::thread, like a Text made from a bare pointer,
// brings the C++ library's throw helpers, which clash with the program's own.
DWORD WINAPI Write(void*)
{
    const Text bytes(kWrittenBytes, 'w');
    WriteBytesToNewFile(g_written, BytesOf(bytes));
    return 0;
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *strrchr(path, '\\') = '\0';
    SetCurrentDirectoryA(path);

    RegisterExitRoutine(LeaveMarker);
    if (*commandLine) {
        g_written.assign(commandLine, std::strlen(commandLine));
        CloseHandle(CreateThread(nullptr, 0, Write, nullptr, 0, nullptr));
        // The write has begun once its file is there.
        while (GetFileAttributesA(commandLine) == INVALID_FILE_ATTRIBUTES) Sleep(1);
    }
    // With a window: Wine lets others in past a clipboard opened without one.
    OpenClipboard(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    Text huge;
    huge.reserve(static_cast<std::size_t>(PTRDIFF_MAX) / 2);
    RunExitRoutines();
    return 0;
}
