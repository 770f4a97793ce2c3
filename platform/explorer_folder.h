#pragma once
// The folder the user works in: the one the topmost File Explorer window
// shows, found through the shell's own list of its windows, or the desktop
// when it is in front; and an Explorer window that shows a file.
#include <windows.h>

#include <objbase.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text.h"

enum class WorkingFolderFound {
    Explorer,  // `path`: the folder the topmost Explorer window shows
    Desktop,   // the desktop is in front
    None,      // the topmost Explorer window shows no file-system folder, or there is none
    TimedOut,  // the shell did not answer in time
};

struct WorkingFolder {
    WorkingFolderFound found = WorkingFolderFound::None;
    std::wstring path;
};

// An Explorer window as the shell lists it: its place in the z-order, 0 at
// the top, and the path of the folder it shows, empty for one outside the
// file system (This PC, search results, a ZIP folder, a library).
struct ShownFolder {
    std::size_t zOrder;
    std::wstring path;
};

// The desktop in front decides first; otherwise the topmost window of
// `shown`, whose folder may have no path. `shown` is null where the shell
// did not answer in time.
WorkingFolder ChooseWorkingFolder(const std::vector<ShownFolder>* shown, bool desktopInFront);

// The folder the user works in, `front` being the window in front. The shell
// is asked on a thread of its own, with COM of its own, and waited for
// `timeoutMs` at most: a busy or hung Explorer must not hang the caller, and
// while it keeps one lookup waiting, the next ones time out at once. Loads
// ole32, the shell and dwmapi on first use. `createList` makes the shell's
// list of windows where not null (a test's own list), in place of
// CoCreateInstance.
WorkingFolder FindWorkingFolder(HWND front, DWORD timeoutMs, decltype(&CoCreateInstance) createList = nullptr);

// Opens an Explorer window on the folder of `file` with the file selected;
// the folder alone where `file` is a folder or gone. Returns at once: the
// shell is asked on a thread of its own.
void ShowInExplorer(const Text& file);
