#include "ui/input_box.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "capture/typed_name.h"
#include "platform/display_scale.h"
#include "platform/window_services.h"

namespace {

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kPromptId = 300;
constexpr WORD kEntryId = 301;

// The box's controls in dialog units; a null text stands for the prompt.
struct DialogItem {
    WORD classAtom;
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    const char* text;
};

const DialogItem kItems[] = {
    {kStaticAtom, SS_LEFT | SS_SUNKEN, 7, 7, 206, 30, kPromptId, nullptr},
    {kEditAtom, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 42, 206, 14, kEntryId, ""},
    {kButtonAtom, WS_TABSTOP | BS_DEFPUSHBUTTON, 40, 63, 64, 16, IDOK, "确认输入(&O)"},
    {kButtonAtom, WS_TABSTOP | BS_PUSHBUTTON, 116, 63, 64, 16, IDCANCEL, "取消(&C)"},
};

// Shown in place of the prompt when 确认输入 found no name.
const char kBlankNameReason[] = "文件名不能为空，也不能只有空格。请输入自定义文件名,不包含后缀";

constexpr short kWidth = 220;
constexpr short kHeight = 86;
constexpr WORD kPointSize = 9;
const char kFace[] = "微软雅黑";

// Dialog templates hold their strings in UTF-16 and their items DWORD-aligned.
class TemplateWriter {
public:
    template <typename T>
    void Put(const T& value)
    {
        const auto* p = reinterpret_cast<const BYTE*>(&value);
        bytes_.insert(bytes_.end(), p, p + sizeof value);
    }
    void PutString(const char* ansi)
    {
        const int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, nullptr, 0);
        std::vector<WCHAR> wide(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
        if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), n);
        for (WCHAR c : wide) Put(c);
    }
    void AlignToDword()
    {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    std::vector<BYTE> bytes_;
};

void BuildTemplate(TemplateWriter& t, const Text& prompt, const Text& caption)
{
    DLGTEMPLATE head{};
    head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    head.cdit = static_cast<WORD>(sizeof kItems / sizeof kItems[0]);
    head.cx = kWidth;
    head.cy = kHeight;
    t.Put(head);
    t.Put(WORD{0});  // no menu
    t.Put(WORD{0});  // the standard dialog class
    t.PutString(caption.c_str());
    t.Put(kPointSize);
    t.PutString(kFace);
    for (const DialogItem& item : kItems) {
        t.AlignToDword();
        DLGITEMTEMPLATE entry{};
        entry.style = WS_CHILD | WS_VISIBLE | item.style;
        entry.x = item.x;
        entry.y = item.y;
        entry.cx = item.cx;
        entry.cy = item.cy;
        entry.id = item.id;
        t.Put(entry);
        t.Put(WORD{0xFFFF});
        t.Put(item.classAtom);
        t.PutString(item.text ? item.text : prompt.c_str());
        t.Put(WORD{0});  // no creation data
    }
}

// What the box keeps while it is open: the typed name once confirmed, and
// what a move to a monitor of another DPI is worked out from.
struct InputBoxState {
    Text typed;  // proposed when the box opens
    UINT openedAtDpi = kBaseDpi;
    std::vector<RECT> openedPlaces;  // the items' places when the box opened, in client coordinates
    HFONT font = nullptr;            // made for a later DPI; the dialog manager's own is never deleted
};

InputBoxState& StateOf(HWND dialog) { return *reinterpret_cast<InputBoxState*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

void RememberPlaces(HWND dialog, InputBoxState& state)
{
    state.openedAtDpi = WindowDpi(dialog);
    for (const DialogItem& item : kItems) {
        const HWND control = GetDlgItem(dialog, item.id);
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        state.openedPlaces.push_back(r);
    }
}

// The dialog manager sizes the box from its font, made at the DPI it opened
// at; on another monitor the box takes the rectangle the system suggests,
// and its items their places and font scaled from those it opened with.
void FollowDpiChange(HWND dialog, InputBoxState& state, UINT dpi, const RECT& suggested)
{
    SetWindowPos(dialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    const auto scaled = [&](LONG value) { return MulDiv(value, static_cast<int>(dpi), static_cast<int>(state.openedAtDpi)); };
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(kPointSize, static_cast<int>(dpi), 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, kFace, LF_FACESIZE);
    const HFONT font = CreateFontIndirectA(&lf);
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        const HWND control = GetDlgItem(dialog, kItems[i].id);
        const RECT& r = state.openedPlaces[i];
        SetWindowPos(control, nullptr, scaled(r.left), scaled(r.top), scaled(r.right - r.left),
                     scaled(r.bottom - r.top), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (state.font) DeleteObject(state.font);
    state.font = font;
    // Drawn once, when everything has its new place and font.
    RedrawWindow(dialog, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        // In front even when a hot key opened it while another program was.
        SetForegroundWindow(dialog);
        RememberPlaces(dialog, *reinterpret_cast<InputBoxState*>(lParam));
        {
            const HWND entry = GetDlgItem(dialog, kEntryId);
            WriteWindowText(entry, StateOf(dialog).typed);
            SetFocus(entry);
            SendMessageA(entry, EM_SETSEL, 0, -1);
        }
        return FALSE;  // the focus is set
    case WM_DPICHANGED:
        FollowDpiChange(dialog, StateOf(dialog), LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const HWND entry = GetDlgItem(dialog, kEntryId);
            Text typed = ReadWindowText(entry);
            // Saved, it would be ".txt", a name the user never gave: the
            // box stays open and says so.
            if (IsBlankTypedName(typed)) {
                WriteWindowText(GetDlgItem(dialog, kPromptId), kBlankNameReason);
                SendMessageA(entry, EM_SETSEL, 0, -1);
                SetFocus(entry);
                return TRUE;
            }
            StateOf(dialog).typed = std::move(typed);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {  // the cancel button, Esc and the close box
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

bool PromptForText(HWND owner, const Text& prompt, const Text& caption, Text& name)
{
    TemplateWriter t;
    BuildTemplate(t, prompt, caption);
    InputBoxState state;
    state.typed = name;
    const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), t.Get(), owner, InputBoxProc,
                                                   reinterpret_cast<LPARAM>(&state));
    // The controls using it are gone with the box.
    if (state.font) DeleteObject(state.font);
    if (result != 1) return false;
    name = std::move(state.typed);
    return true;
}
