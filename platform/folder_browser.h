#pragma once
#include "platform/text.h"

// What became of the folder-browse dialog.
enum class FolderChoice {
    Chosen,         // `folder` holds the chosen folder's file-system path
    None,           // cancelled, or an item without such a path
    NotInCodePage,  // the folder's path holds a character the ANSI code page lacks
};

// The shell's folder-browse dialog over the program's windows, which stay
// disabled while it is open. The path is taken as Unicode and converted
// exactly: the ANSI function would hand back '?' for a character the code
// page lacks (a Korean user name on a Chinese system), a path to no folder.
FolderChoice BrowseForFolder(const Text& title, Text& folder);
