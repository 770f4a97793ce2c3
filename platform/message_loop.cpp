// The message loops: the program's main loop and the nested loops of modal
// windows, both with the program windows' own keys (Esc, Tab, Enter in a field).
#include "platform/message_loop.h"

#include <windows.h>

#include "platform/focus_rules.h"
#include "platform/program_window.h"

namespace {

// Keys a program window looks at before the focused control gets them.
bool PreTranslate(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN) return false;
    const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    ProgramWindow* w = root ? FindProgramWindow(root) : nullptr;
    if (!w) return false;
    const int control = w->IndexOf(msg.hwnd);
    const ControlKind kind =
        control >= 0 ? w->layout->controls[static_cast<std::size_t>(control)].kind : ControlKind::Placeholder;
    // An open drop-down list takes Esc and Enter itself: they close it.
    if (kind == ControlKind::DropDownList && SendMessageA(msg.hwnd, CB_GETDROPPEDSTATE, 0, 0)) return false;
    if (msg.wParam == VK_ESCAPE && w->layout->escCloses) {
        SendMessageA(root, WM_CLOSE, 0, 0);
        return true;
    }
    if (msg.wParam == VK_TAB) {
        MoveFocus(*w, GetKeyState(VK_SHIFT) < 0);
        return true;
    }
    // In a field, Enter keeps what the window shows; a button takes no Enter.
    if (msg.wParam == VK_RETURN && w->layout->onEnterInField &&
        (kind == ControlKind::EditBox || kind == ControlKind::HotKeyBox || kind == ControlKind::DropDownList)) {
        w->layout->onEnterInField(*w);
        return true;
    }
    return false;
}

bool PumpOneMessage(MSG& msg)
{
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) return false;
    if (!PreTranslate(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

}  // namespace

int RunMessageLoop()
{
    if (ProgramWindows().empty()) return 0;
    QuitWhenLastWindowCloses();
    MSG msg{};
    while (PumpOneMessage(msg)) {
    }
    return static_cast<int>(msg.wParam);
}

void RunNestedMessageLoop(const std::function<bool()>& keepGoing)
{
    MSG msg{};
    while (keepGoing()) {
        if (!PumpOneMessage(msg)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
    }
}
