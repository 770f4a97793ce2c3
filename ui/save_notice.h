#pragma once
// Tells the user what became of a save: a failure always, a success only when
// the user may not be looking at the window.
#include <windows.h>

#include <optional>

#include "capture/clipboard_save.h"
#include "platform/text.h"

// What started a save.
enum class SaveTrigger {
    Click,   // on the paste button: the user sees the window, a success says nothing
    HotKey,  // from anywhere: a success is told as well
    Copy,    // a copy heard while every copy is saved: as a click, only a failure is told
};

// Which folder a click or the hot key saved into.
enum class FolderUsed {
    Settings,      // the save folder of the settings, as always
    Current,       // 保存到当前文件夹: the folder open in Explorer, or the desktop in front
    NoCurrent,     // 保存到当前文件夹 found no such folder: the settings' folder
    CurrentLate,   // Explorer did not answer in time: the settings' folder
};

struct NoticeText {
    Text title;
    Text text;
};

// The notice for a save's outcome, or none: "未能保存" with the file and the
// cause for a failure; "已保存" with the file for a success that `trigger`
// asks to be told, or whose folder the program chose (`used`), saying where
// the settings' folder stood in; nothing for a clipboard without text.
std::optional<NoticeText> NoticeFor(const SaveOutcome& outcome, SaveTrigger trigger,
                                    FolderUsed used = FolderUsed::Settings);

// Shows that notice beside `window`, if there is one; a click on a success's
// notice shows the file in Explorer.
void TellSaveOutcome(HWND window, const SaveOutcome& outcome, SaveTrigger trigger,
                     FolderUsed used = FolderUsed::Settings);

// A failure of a save made as the program ends, in a box the user closes:
// a notice would go with the program before anyone read it.
void TellSaveFailureAtTheEnd(HWND window, const SaveOutcome& outcome, SaveTrigger trigger);
