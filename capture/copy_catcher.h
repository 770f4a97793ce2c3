#pragma once
// The ears of 复制即保存: a thread of its own hears every clipboard change and
// reads each copy's text once its burst is over (CopyBurst). The window's
// thread saves the texts in the order they were copied; while it writes a
// slow save, later copies are each read and wait for it, where on that thread
// they were heard only afterwards, as one change with the last text.
#include <windows.h>

#include "capture/clipboard.h"

// A copy as the catching thread read it, posted to the window.
struct CaughtCopy {
    unsigned catching = 0;   // the catching that heard it (StartCatchingCopies)
    DWORD listenError = 0;   // not a copy: the clipboard could not be listened to, for this error
    ClipboardRead read;
};

// Starts a catching: from now on each copy made, unless its program marked it
// private (capture/privacy_marks) or it holds no text, is posted to `window`
// as `message` with a CaughtCopy that the window deletes in lParam; so is a
// listening that failed, once. The catching's number (never 0), or 0 when no
// thread could be started (GetLastError() says why).
unsigned StartCatchingCopies(HWND window, UINT message);

// Ends the catching in force: a burst still settling is dropped, and copies
// it posted before are to be dropped by their number.
void StopCatchingCopies();
