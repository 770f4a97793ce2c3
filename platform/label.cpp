#include "platform/label.h"

namespace {

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ERASEBKGND:
        return 1;  // painted in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        char text[256];
        const int length = GetWindowTextA(hwnd, text, sizeof text);
        const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        if (GetWindowLongPtrA(hwnd, GWL_STYLE) & kLabelFramesGroup) {
            // The frame runs through the middle of the title, which covers it.
            TEXTMETRICA metrics;
            GetTextMetricsA(dc, &metrics);
            RECT frame = r;
            frame.top = metrics.tmHeight / 2;
            DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
            r.left += metrics.tmAveCharWidth;
            r.bottom = metrics.tmHeight;
            SetBkMode(dc, OPAQUE);
            DrawTextA(dc, text, length, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        } else {
            SetBkMode(dc, TRANSPARENT);
            DrawTextA(dc, text, length, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        }
        SelectObject(dc, oldFont);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterLabelClass(HINSTANCE instance)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LabelProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = "ClipToTextLabel";
    RegisterClassExA(&wc);
}
