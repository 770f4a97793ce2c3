#pragma once
// The ears of 复制即保存: a thread of its own hears every clipboard change and
// reads each copy's text once its burst is over (CopyBurst). The window's
// thread saves the texts in the order they were copied; while it writes a
// slow save, later copies are each read and wait for it, where on that thread
// they were heard only afterwards, as one change with the last text.
#include <windows.h>

#include "capture/clipboard.h"
#include "capture/date_time.h"
#include "platform/text.h"

// A copy as the catching thread read it.
struct CaughtCopy {
    unsigned catching = 0;  // the catching that heard it (StartCatchingCopies)
    DateTime heard = 0;     // when its first change was heard: the time it was made
    ClipboardRead read;
    CaughtCopy* next = nullptr;  // the one queued after it
};

// Starts a catching and returns once it listens: from now on each copy made,
// unless its program marked it private (capture/privacy_marks), the filter
// in force leaves it out (FilterCopies) or it holds no text (and no picture,
// where pictures are caught too), joins the program's queue of caught copies, and `window` is posted
// `message`, which carries nothing: the window takes the copies from the
// queue (TakeCaughtCopy). The catching's number (never 0), or 0 when the
// clipboard cannot be listened to or no thread started (GetLastError() says
// why).
unsigned StartCatchingCopies(HWND window, UINT message);

// Ends the catching in force: a burst still settling is dropped, and copies
// it queued before are to be dropped by their number. `finishing`, as the
// program ends, waits instead until the thread has queued the copy it is
// reading or letting settle, and has ended.
void StopCatchingCopies(bool finishing = false);

// The oldest copy queued, taken off the queue for the caller to delete; null
// when there is none.
CaughtCopy* TakeCaughtCopy();

// Whether a copy without text is caught for its picture, from the next copy
// on, whichever catching is in force.
void CatchPicturesToo(bool on);

// What the catching leaves out, from the next copy on: every copy, pictures
// too, that a program of `programs` put on the clipboard (its window owning
// the clipboard as the copy is read; a copy without an owner window, or
// whose program cannot be asked its name, is kept), and texts that
// TextWorthKeeping refuses for `shortest`.
struct CopyFilter {
    Text programs;  // program file names in the ANSI code page, separated by ';' (ProgramInList)
    unsigned shortest = 1;
};
void FilterCopies(const CopyFilter& filter);
// The filter in force, for the thread that changes it.
const CopyFilter& CopiesFiltered();
