// A copying program: puts the text of its command line on the clipboard as
// Unicode, its own window owning the clipboard, or a small picture where it
// is given no text, and answers messages until it is ended (Wine asks the
// owner while another program reads its clipboard). The tests run copies of
// it under the names of programs whose copies are to be left out.
#include <windows.h>

#include <cstring>
#include <cwchar>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // The text follows the program's path, quoted, and one space.
    const wchar_t* text = GetCommandLineW();
    if (*text == L'"') text = std::wcschr(text + 1, L'"');
    text = text ? std::wcschr(text, L' ') : nullptr;
    text = text ? text + 1 : L"";
    // A 2 x 2 picture, 32 bits a pixel, as CF_DIB.
    BITMAPINFOHEADER head{sizeof head, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const SIZE_T size = *text ? (std::wcslen(text) + 1) * sizeof(wchar_t) : sizeof head + 16;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) return 1;
    std::memcpy(GlobalLock(block), *text ? static_cast<const void*>(text) : &head, *text ? size : sizeof head);
    GlobalUnlock(block);
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"clipboard owner", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // The program may be reading the clipboard just then.
    bool opened = false;
    for (int tries = 0; window && !opened && tries < 100; ++tries)
        if (!(opened = OpenClipboard(window))) Sleep(20);
    if (!opened) return 2;
    EmptyClipboard();
    const bool put = SetClipboardData(*text ? CF_UNICODETEXT : CF_DIB, block) != nullptr;
    CloseClipboard();
    if (!put) return 3;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
