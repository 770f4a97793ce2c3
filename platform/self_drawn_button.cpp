#include "platform/self_drawn_button.h"

#include "platform/display_scale.h"

namespace {

// The raised edge: two lines on each side, light on the left and top, dark on
// the right and bottom. `inset` 0 is the outer line, 1 the inner one; a line
// is `unit` pixels thick.
struct EdgeLine {
    bool vertical;
    bool farSide;  // right or bottom
    int inset;
    int color;
};

const EdgeLine kRaisedEdge[] = {
    {false, false, 0, COLOR_BTNHIGHLIGHT}, {true, false, 0, COLOR_BTNHIGHLIGHT},
    {false, false, 1, COLOR_3DLIGHT},      {true, false, 1, COLOR_3DLIGHT},
    {false, true, 0, COLOR_3DDKSHADOW},    {true, true, 0, COLOR_3DDKSHADOW},
    {false, true, 1, COLOR_BTNSHADOW},     {true, true, 1, COLOR_BTNSHADOW},
};

void DrawRaisedEdge(HDC dc, const RECT& r, int unit)
{
    for (const EdgeLine& line : kRaisedEdge) {
        const int inset = line.inset * unit;
        RECT strip{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        if (line.vertical) {
            strip.left = line.farSide ? strip.right - unit : strip.left;
            strip.right = strip.left + unit;
        } else {
            strip.top = line.farSide ? strip.bottom - unit : strip.top;
            strip.bottom = strip.top + unit;
        }
        FillRect(dc, &strip, GetSysColorBrush(line.color));
    }
}

// A frame `unit` pixels thick along the inside of `r`.
void DrawFrame(HDC dc, const RECT& r, HBRUSH brush, int unit)
{
    RECT line = r;
    for (int i = 0; i < unit; ++i) {
        FrameRect(dc, &line, brush);
        InflateRect(&line, -1, -1);
    }
}

void DrawCaption(HDC dc, const char* text, int length, RECT place, COLORREF color)
{
    SetTextColor(dc, color);
    DrawTextA(dc, text, length, &place, DT_WORDBREAK | DT_CENTER);
}

}  // namespace

void DrawSelfDrawnButton(const DRAWITEMSTRUCT& item, const ButtonLooks& looks, UINT dpi)
{
    // The looks' one-pixel lines and offsets, at the window's DPI.
    const int unit = ScaledForDpi(1, dpi);
    const HDC dc = item.hDC;
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;
    const ColorPair& colors = pressed ? looks.pressed : focused ? looks.focused : looks.normal;
    RECT r = item.rcItem;
    SetBkMode(dc, TRANSPARENT);

    if (focused) {
        DrawFrame(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), unit);
        InflateRect(&r, -unit, -unit);
    }
    const HBRUSH back = CreateSolidBrush(colors.back);
    FillRect(dc, &r, back);
    DeleteObject(back);
    if (pressed)
        DrawFrame(dc, r, GetSysColorBrush(COLOR_BTNSHADOW), unit);
    else
        DrawRaisedEdge(dc, r, unit);

    char text[256];
    const int length = GetWindowTextA(item.hwndItem, text, sizeof text);
    const HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    RECT measured = r;
    DrawTextA(dc, text, length, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    const int width = measured.right - measured.left;
    const int height = measured.bottom - measured.top;
    RECT place;
    place.left = r.left + (r.right - r.left - width) / 2;
    place.top = r.top + (r.bottom - r.top - height) / 2;
    place.right = place.left + width;
    place.bottom = place.top + height;
    if (pressed) OffsetRect(&place, unit, unit);

    if (disabled) {
        RECT shifted = place;
        OffsetRect(&shifted, unit, unit);
        DrawCaption(dc, text, length, shifted, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawCaption(dc, text, length, place, GetSysColor(COLOR_BTNSHADOW));
    } else {
        DrawCaption(dc, text, length, place, colors.text);
    }
    SelectObject(dc, oldFont);

    if (focused) {
        RECT focus = r;
        InflateRect(&focus, -ScaledForDpi(3, dpi), -ScaledForDpi(3, dpi));
        DrawFocusRect(dc, &focus);
    }
}
