// A hook DLL that the display-scale tests set on the program's thread: when a
// window of the program gets the request message, it first passes on a DPI
// change if asked, then copies the fonts of the window's controls and the
// number of fonts the program holds, and its icons' sizes, into the test's
// shared memory.
#include <windows.h>

#include "tests/e2e/font_report.h"

namespace {

void ReadFont(HWND window, e2e::ControlFont& out)
{
    out.control = reinterpret_cast<ULONG_PTR>(window);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    out.hasFont = font && GetObjectA(font, sizeof out.font, &out.font) != 0;
}

SIZE IconSize(HWND window, WPARAM which)
{
    const auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    BITMAP mask{};
    GetObjectA(info.hbmMask, sizeof mask, &mask);
    // Without a colour bitmap the mask holds the AND and XOR halves.
    const SIZE size{mask.bmWidth, info.hbmColor ? mask.bmHeight : mask.bmHeight / 2};
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
}

// Windows counts a process's GDI objects itself (of every kind: there the
// fonts' count is that too); Wine answers 0 there, and its handles are small
// numbers that GetObjectType tells apart. `type` 0 counts every kind.
int GdiObjects(DWORD type)
{
    if (const DWORD objects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return static_cast<int>(objects);
    int count = 0;
    for (ULONG_PTR handle = 1; handle <= 0xFFFF; ++handle) {
        const DWORD found = GetObjectType(reinterpret_cast<HGDIOBJ>(handle));
        if (found && (!type || found == type)) ++count;
    }
    return count;
}

void Report(HWND window, WPARAM moveToDpi)
{
    const HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, e2e::kFontReportName);
    if (!mapping) return;
    if (auto* report = static_cast<e2e::FontReport*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))) {
        if (moveToDpi) {
            RECT suggested = report->suggested;
            SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(moveToDpi, moveToDpi), reinterpret_cast<LPARAM>(&suggested));
        }
        ReadFont(window, report->windowFont);
        report->bigIcon = IconSize(window, ICON_BIG);
        report->smallIcon = IconSize(window, ICON_SMALL);
        report->controlCount = 0;
        for (HWND child = GetWindow(window, GW_CHILD); child && report->controlCount < e2e::kMaxReportedControls;
             child = GetWindow(child, GW_HWNDNEXT))
            ReadFont(child, report->controls[report->controlCount++]);
        report->fontHandles = GdiObjects(OBJ_FONT);
        report->gdiObjects = GdiObjects(0);
        report->window = reinterpret_cast<ULONG_PTR>(window);
        UnmapViewOfFile(report);
    }
    CloseHandle(mapping);
}

}  // namespace

extern "C" LRESULT CALLBACK ReportFonts(int code, WPARAM wParam, LPARAM lParam)
{
    static const UINT request = RegisterWindowMessageA(e2e::kFontRequest);
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == request) Report(call->hwnd, call->wParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
