// A hook DLL that the icon test sets on the program's thread: when a window
// of the program gets the request message, it asks the window for its icons
// there and copies their pixels into the test's shared memory.
#include <windows.h>

#include <iterator>

#include "tests/e2e/window_icons.h"

namespace {

void Copy(HWND window, WPARAM which, e2e::IconPicture& picture)
{
    const auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
    picture.size = e2e::IconPixels(icon, picture.pixels, std::size(picture.pixels));
}

void Report(HWND window)
{
    const HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, e2e::kIconReportName);
    if (!mapping) return;
    if (auto* report = static_cast<e2e::IconReport*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))) {
        Copy(window, ICON_BIG, report->bigIcon);
        Copy(window, ICON_SMALL, report->smallIcon);
        report->window = reinterpret_cast<ULONG_PTR>(window);
        UnmapViewOfFile(report);
    }
    CloseHandle(mapping);
}

}  // namespace

extern "C" LRESULT CALLBACK ReportIcons(int code, WPARAM wParam, LPARAM lParam)
{
    static const UINT request = RegisterWindowMessageA(e2e::kIconRequest);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == request) Report(call->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
