#pragma once
// The marks a program puts beside what it copies when the copy must not be
// recorded: a password from a password manager, a one-time code. Clipboard
// history, cloud clipboards and clipboard monitors honour them, and so does
// the mode that saves every copy.
#include <windows.h>

// The registered formats of the marks, looked up before the clipboard is
// opened so that it is held no longer than the read itself needs.
struct PrivacyMarkFormats {
    UINT viewerIgnore;           // "Clipboard Viewer Ignore": any data
    UINT excludeFromMonitors;    // "ExcludeClipboardContentFromMonitorProcessing": any data
    UINT canIncludeInHistory;    // "CanIncludeInClipboardHistory": a DWORD, 0 excludes
    UINT canUploadToCloud;       // "CanUploadToCloudClipboard": a DWORD, 0 excludes
};
PrivacyMarkFormats LookUpPrivacyMarkFormats();

// Whether the open clipboard carries one of the marks. Nothing else is read
// and nothing is written; a DWORD mark without its four bytes is no mark.
bool ClipboardMarkedPrivate(const PrivacyMarkFormats& formats);
