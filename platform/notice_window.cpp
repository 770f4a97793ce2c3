#include "platform/notice_window.h"

#include <algorithm>

#include "platform/display_scale.h"
#include "platform/explorer_folder.h"
#include "platform/program_window.h"

namespace {

const char kNoticeClass[] = "ClipToTextNotice";
constexpr UINT_PTR kHideTimer = 1;
constexpr int kMaxTextWidth = 320;  // at 96 DPI; longer lines wrap
constexpr int kPadding = 8;
constexpr int kGap = 4;  // between the anchor and the notice

HWND g_notice = nullptr;
Text g_shownOnClick;  // the notice's
bool g_classRegistered = false;
UINT g_dpi = kBaseDpi;  // the notice's: that of the window it is shown beside

struct NoticeFonts {
    HFONT title = nullptr;
    HFONT text = nullptr;
} g_fonts;

// The system's message font, which it gives at the system DPI, at g_dpi.
void MakeFonts()
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTA font = metrics.lfMessageFont;
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(g_dpi), static_cast<int>(SystemDpi()));
    g_fonts.text = CreateFontIndirectA(&font);
    font.lfWeight = FW_BOLD;
    g_fonts.title = CreateFontIndirectA(&font);
}

void DeleteFonts()
{
    DeleteObject(g_fonts.title);
    DeleteObject(g_fonts.text);
    g_fonts = {};
}

// The title is the window text's first line, the rest the text.
void SplitWindowText(HWND hwnd, Text& title, Text& text)
{
    const int length = GetWindowTextLengthA(hwnd);
    Text all(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    all.resize(static_cast<std::size_t>(std::max(GetWindowTextA(hwnd, all.data(), length + 1), 0)));
    const std::size_t lineEnd = all.find("\r\n");
    title = all.substr(0, lineEnd);
    text = lineEnd == Text::npos ? Text() : all.substr(lineEnd + 2);
}

int Scaled(int value) { return ScaledForDpi(value, g_dpi); }

// The rectangles of the title and of the text, at (0, 0), as drawn.
void Measure(HDC dc, const Text& title, const Text& text, RECT& titleRect, RECT& textRect)
{
    const int width = Scaled(kMaxTextWidth);
    const UINT format = DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
    titleRect = {0, 0, width, 0};
    SelectObject(dc, g_fonts.title);
    DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &titleRect, format);
    textRect = {0, 0, width, 0};
    SelectObject(dc, g_fonts.text);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);
    OffsetRect(&textRect, 0, titleRect.bottom + Scaled(kGap));
}

void Paint(HWND hwnd)
{
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    Text title, text;
    SplitWindowText(hwnd, title, text);
    RECT titleRect, textRect;
    const HGDIOBJ oldFont = SelectObject(dc, g_fonts.text);
    Measure(dc, title, text, titleRect, textRect);
    const int padding = Scaled(kPadding);
    OffsetRect(&titleRect, padding, padding);
    OffsetRect(&textRect, padding, padding);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    const UINT format = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
    SelectObject(dc, g_fonts.title);
    DrawTextA(dc, title.c_str(), static_cast<int>(title.size()), &titleRect, format);
    SelectObject(dc, g_fonts.text);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK NoticeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;  // a click must not take the activation from where the user types
    case WM_LBUTTONDOWN: {
        // Taken first: a new notice may come while Explorer opens.
        const Text shown = g_shownOnClick;
        DestroyWindow(hwnd);
        if (!shown.empty()) ShowInExplorer(shown);
        return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_TIMER:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_NCDESTROY:
        if (g_notice == hwnd) g_notice = nullptr;
        DeleteFonts();
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterNoticeClass(HINSTANCE instance)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = NoticeProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kNoticeClass;
    RegisterClassExA(&wc);
}

// Below the anchor, centred on it, inside the anchor's screen; above it when
// there is no room below.
POINT PlaceBeside(HWND anchor, SIZE size)
{
    RECT a;
    GetWindowRect(anchor, &a);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(anchor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    POINT p{(a.left + a.right - size.cx) / 2, a.bottom + kGap};
    if (p.y + size.cy > work.bottom) p.y = a.top - kGap - size.cy;
    p.x = std::clamp<LONG>(p.x, work.left, std::max(work.left, work.right - size.cx));
    p.y = std::clamp<LONG>(p.y, work.top, std::max(work.top, work.bottom - size.cy));
    return p;
}

// The tests that wait for a notice to go by itself shorten its time through
// the environment; a user's notices keep theirs.
UINT ShownMs(UINT showMs)
{
    char value[8];
    const DWORD length = GetEnvironmentVariableA("CLIPTEXT_NOTICE_MS", value, sizeof value);
    if (length == 0 || length >= sizeof value) return showMs;
    UINT ms = 0;
    for (const char* c = value; *c >= '0' && *c <= '9'; ++c) ms = ms * 10 + static_cast<UINT>(*c - '0');
    return ms ? ms : showMs;
}

}  // namespace

void ShowNotice(HWND anchor, const Text& title, const Text& text, UINT showMs, const Text& shownOnClick)
{
    if (g_notice) DestroyWindow(g_notice);  // replaced, not stacked
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!g_classRegistered) {
        RegisterNoticeClass(instance);
        g_classRegistered = true;
    }
    // A program window knows the DPI it is laid out for, also where the
    // system reports one DPI for every monitor.
    const ProgramWindow* owner = FindProgramWindow(anchor);
    g_dpi = owner ? owner->dpi : WindowDpi(anchor);
    MakeFonts();
    g_shownOnClick = shownOnClick;
    const Text windowText = title + "\r\n" + text;
    // Owned by the anchor, so that it stays above it and goes with it.
    g_notice = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kNoticeClass,
                               windowText.c_str(), WS_POPUP | WS_BORDER, 0, 0, 0, 0, anchor, nullptr, instance,
                               nullptr);
    if (!g_notice) {
        DeleteFonts();
        return;
    }
    const HDC dc = GetDC(g_notice);
    RECT titleRect, textRect;
    Measure(dc, title, text, titleRect, textRect);
    const int padding = Scaled(kPadding);
    ReleaseDC(g_notice, dc);
    RECT frame{0, 0, std::max(titleRect.right, textRect.right) + 2 * padding, textRect.bottom + 2 * padding};
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const POINT at = PlaceBeside(anchor, size);
    SetWindowPos(g_notice, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetTimer(g_notice, kHideTimer, ShownMs(showMs), nullptr);
}
