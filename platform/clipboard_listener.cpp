#include "platform/clipboard_listener.h"

bool ListenToClipboard(HWND window, bool listen)
{
    return (listen ? AddClipboardFormatListener(window) : RemoveClipboardFormatListener(window)) != FALSE;
}
