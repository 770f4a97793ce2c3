// Modal windows: while one is open every other parentless program window is
// disabled.
#include "platform/modality.h"

#include "platform/message_loop.h"
#include "platform/program_window.h"

bool RunModalWindow(const WindowLayout& layout)
{
    if (ProgramWindow* open = FindOpenWindow(layout)) {
        if (IsIconic(open->hwnd))
            ShowWindow(open->hwnd, SW_RESTORE);
        else
            SetActiveWindow(open->hwnd);
        return true;
    }
    ProgramWindow* w = CreateProgramWindow(layout, HiddenOwnerWindow());
    if (!w) return false;
    const HWND hwnd = w->hwnd;
    ShowWindow(hwnd, SW_SHOW);
    w->modal.emplace(ParentlessProgramWindows(hwnd));
    // Until this window has gone; one of an earlier opening may still be closing.
    RunNestedMessageLoop([hwnd] { return FindProgramWindow(hwnd) != nullptr; });
    return true;
}
