#pragma once
// What the icon reader (window_icon_reader.dll, hooked into the program's
// thread) reports of a window's icons. Wine answers no WM_GETICON from
// another process, and an icon's pixels can only be read in the process that
// made it, so the reader asks the window and copies the pixels out.
#include <windows.h>

#include <cstddef>

namespace e2e {

constexpr char kIconReportName[] = "ClipToTextE2eWindowIcons";   // the shared memory
constexpr char kIconRequest[] = "ClipToTextE2eReportIcons";      // RegisterWindowMessageA
constexpr char kIconReaderHook[] = "ReportIcons";                // the WH_CALLWNDPROC hook
constexpr int kMaxIconSize = 256;

struct IconPicture {
    SIZE size;  // {0, 0} when the window has no such icon or it cannot be read
    RGBQUAD pixels[kMaxIconSize * kMaxIconSize];
};

// Written by the reader when the window gets the request message.
struct IconReport {
    ULONGLONG window;  // the window asked, once the report is complete
    IconPicture bigIcon;  // WM_GETICON ICON_BIG
    IconPicture smallIcon;
};

// The colour pixels of an icon at its own size, 32-bit BGRA, top row first,
// into `pixels` (room for `capacity`); the size, or {0, 0} if they do not fit
// or cannot be read.
inline SIZE IconPixels(HICON icon, RGBQUAD* pixels, std::size_t capacity)
{
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    BITMAP colour{};
    SIZE size{};
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof colour, &colour) &&
        static_cast<std::size_t>(colour.bmWidth) * colour.bmHeight <= capacity) {
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = colour.bmWidth;
        bmi.bmiHeader.biHeight = -colour.bmHeight;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        const HDC dc = GetDC(nullptr);
        if (GetDIBits(dc, info.hbmColor, 0, colour.bmHeight, pixels, &bmi, DIB_RGB_COLORS) == colour.bmHeight)
            size = {colour.bmWidth, colour.bmHeight};
        ReleaseDC(nullptr, dc);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
}

}  // namespace e2e
