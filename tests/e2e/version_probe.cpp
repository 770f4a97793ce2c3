// Reports the Windows version that the system tells this program, as its exit
// code: major * 100 + minor (602 for Windows 8, 1000 for Windows 10 and 11).
// Windows 8.1 and later tell a program the truth only when its manifest says
// it supports them.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) return 0;
    return static_cast<int>(info.dwMajorVersion * 100 + info.dwMinorVersion);
}
