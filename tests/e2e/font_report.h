#pragma once
// What the font reader (font_reader.dll, hooked into the program's thread)
// reports of a window: the fonts its controls use, the sizes of its icons and
// how many fonts and GDI objects the program holds. A font is a handle of the process that made it, so its
// LOGFONT can only be read there. The reader also passes a WM_DPICHANGED on
// to the window inside the program, where its rectangle can be pointed to.
#include <windows.h>

namespace e2e {

constexpr char kFontReportName[] = "ClipToTextE2eFonts";   // the shared memory
constexpr char kFontRequest[] = "ClipToTextE2eReportFonts";  // RegisterWindowMessageA; wParam: a DPI to move to, or 0
constexpr char kFontReaderHook[] = "ReportFonts";           // the WH_CALLWNDPROC hook
constexpr int kMaxReportedControls = 24;

struct ControlFont {
    ULONGLONG control;
    BOOL hasFont;
    LOGFONTA font;
};

struct FontReport {
    RECT suggested;     // written by the test: the rectangle a DPI change suggests
    ULONGLONG window;   // the window asked, once the report is complete
    int fontHandles;    // font objects the program holds
    int gdiObjects;     // GDI objects of every kind the program holds
    SIZE bigIcon;       // WM_GETICON ICON_BIG and ICON_SMALL, {0, 0} for none
    SIZE smallIcon;
    int controlCount;
    ControlFont windowFont;  // the window's own (a dialog's)
    ControlFont controls[kMaxReportedControls];  // the children, top of the z-order first
};

}  // namespace e2e
