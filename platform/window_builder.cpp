// Builds a program window's controls from its layout table: their windows,
// fonts, colours, first settings and z-order.
#include "platform/window_builder.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/system_library.h"

namespace {

constexpr int kFirstControlId = 1000;

// The control's font at the window's DPI. The stock DEFAULT_GUI_FONT is made
// for the system DPI and does not follow a window to another monitor, so its
// face is made at its height scaled from the system DPI to the window's.
HFONT MakeControlFont(const ProgramWindow& w, const FontSpec& spec)
{
    LOGFONTA lf{};
    if (spec.face) {
        lf.lfHeight = w.Scaled(spec.height);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        lf.lfQuality = PROOF_QUALITY;
        lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
        lstrcpynA(lf.lfFaceName, spec.face, LF_FACESIZE);
    } else if (!GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf)) {
        return nullptr;
    } else {
        lf.lfHeight = MulDiv(lf.lfHeight, static_cast<int>(w.dpi), static_cast<int>(SystemDpi()));
    }
    return CreateFontIndirectA(&lf);
}

// Each edge is scaled, not the size: controls that meet at 96 DPI, such as
// the folder box and 浏览..., meet at every scale instead of overlapping by a
// rounded pixel.
RECT ScaledPlace(const ProgramWindow& w, const ControlLayout& c)
{
    return {w.Scaled(c.left), w.Scaled(c.top), w.Scaled(c.left + c.width), w.Scaled(c.top + c.height)};
}

void PlaceControl(const ProgramWindow& w, HWND control, const ControlLayout& c)
{
    const RECT r = ScaledPlace(w, c);
    SetWindowPos(control, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// Gives every control its font for the window's DPI, then deletes the fonts
// made for the DPI before, which no control uses any more. The controls are
// not drawn here: they are hidden yet, or the caller draws the window once.
void ReplaceFonts(ProgramWindow& w)
{
    std::vector<HFONT> fonts;
    for (std::size_t i = 0; i < w.controls.size(); ++i) {
        const HFONT font = MakeControlFont(w, w.layout->controls[i].font);
        if (font) fonts.push_back(font);
        if (w.controls[i]) SendMessageA(w.controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (HFONT old : w.fonts) DeleteObject(old);
    w.fonts = std::move(fonts);
}

// Windows draws a check box of its visual styles with the theme's text colour,
// whatever WM_CTLCOLORSTATIC sets: on a window's own colours, such as white
// on green, it is drawn without the theme, as classic check boxes honour
// them. A theme name that matches no section of any theme, one space, turns
// the styles off for the window. The common controls have loaded the library
// already; it stays.
void DrawWithoutTheme(HWND control)
{
    const auto setTheme = FunctionOf<decltype(&SetWindowTheme)>(LoadSystemLibrary("uxtheme.dll"), "SetWindowTheme");
    if (setTheme) setTheme(control, L" ", L" ");
}

void InitialiseControl(HWND control, const ControlLayout& c)
{
    switch (c.kind) {
    case ControlKind::CheckBox:
        SendMessageA(control, BM_SETCHECK, BST_UNCHECKED, 0);
        if (c.colors) DrawWithoutTheme(control);
        break;
    case ControlKind::Slider: {
        const SliderSettings& s = *c.slider;
        SendMessageA(control, TBM_SETRANGE, FALSE, MAKELPARAM(s.minimum, s.maximum));
        SendMessageA(control, TBM_SETTICFREQ, s.tickFrequency, 0);
        SendMessageA(control, TBM_SETLINESIZE, 0, s.lineSize);
        SendMessageA(control, TBM_SETPAGESIZE, 0, s.pageSize);
        SendMessageA(control, TBM_SETPOS, TRUE, s.position);
        break;
    }
    case ControlKind::DropDownList:
        for (const char* item = c.text; *item; item += lstrlenA(item) + 1)
            SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageA(control, CB_SETCURSEL, 0, 0);
        break;
    case ControlKind::EditBox:
        SendMessageA(control, EM_LIMITTEXT, 0, 0);
        SendMessageA(control, EM_SETSEL, 0, 0);
        SendMessageA(control, EM_SCROLLCARET, 0, 0);
        break;
    default:
        break;
    }
}

}  // namespace

HBRUSH MakeBrush(ProgramWindow& w, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    w.ownedObjects.push_back(brush);
    return brush;
}

void MatchOuterSize(ProgramWindow& w)
{
    const HWND hwnd = w.hwnd;
    if (w.layout->borderless) {
        const LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
        if (style & (WS_CAPTION | WS_SYSMENU)) {
            SetWindowLongPtrA(hwnd, GWL_STYLE,
                              (style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX)) |
                                  WS_MINIMIZEBOX);
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    const int width = w.Scaled(w.layout->width);
    const int height = w.Scaled(w.layout->height);
    RECT r;
    GetWindowRect(hwnd, &r);
    if (r.right - r.left != width || r.bottom - r.top != height) {
        MoveWindow(hwnd, (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                   width, height, FALSE);
    }
}

void CreateControls(ProgramWindow& w, HINSTANCE instance)
{
    const std::span<const ControlLayout> layout = w.layout->controls;
    HWND above = HWND_TOP;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const ControlLayout& c = layout[i];
        const RECT r = ScaledPlace(w, c);
        const HWND control = CreateWindowExA(
            c.exStyle, c.className, c.text, WS_CHILD | WS_CLIPSIBLINGS | c.style, r.left, r.top, r.right - r.left,
            r.bottom - r.top, w.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance,
            nullptr);
        w.controls.push_back(control);
        w.colorBrushes.push_back(c.colors ? MakeBrush(w, c.colors->back) : nullptr);
        if (!control) continue;
        InitialiseControl(control, c);
        // The layout order is the z-order, first on top.
        SetWindowPos(control, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = control;
    }
    ReplaceFonts(w);
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].visible && w.controls[i]) ShowWindow(w.controls[i], SW_SHOWNA);
}

void LayOutForDpi(ProgramWindow& w, UINT dpi, const RECT& suggested)
{
    w.dpi = dpi;
    SetWindowPos(w.hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    for (std::size_t i = 0; i < w.controls.size(); ++i)
        if (w.controls[i]) PlaceControl(w, w.controls[i], w.layout->controls[i]);
    ReplaceFonts(w);
    // Moved, sized and given their fonts undrawn, the window and its controls
    // are drawn once, at the new DPI only.
    RedrawWindow(w.hwnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}
