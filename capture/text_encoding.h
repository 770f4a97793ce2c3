#pragma once
// How the clipboard's text becomes the bytes of a file.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text.h"

// True when the program that copied the text put it on the clipboard as
// Unicode: CF_UNICODETEXT comes before CF_TEXT and CF_OEMTEXT in `formats`,
// given in the order of EnumClipboardFormats, which lists the formats a
// program put there before those Windows makes from them.
bool UnicodeTextIsOriginal(const std::vector<UINT>& formats);

// Appends `length` UTF-16 units to `bytes` in code page `codePage`. With
// `lost`, no character is given a look-alike and `*lost` tells whether one had
// no exact form (a code page other than UTF-8 only: that one takes neither).
// False when the memory left cannot hold the bytes (platform/memory), or the
// text is too long to convert.
bool AppendInCodePage(UINT codePage, const WCHAR* text, std::size_t length, Text& bytes, BOOL* lost = nullptr);

// The file bytes of `length` UTF-16 units: the ANSI code page's bytes when
// it holds every character exactly, otherwise UTF-8 after a byte-order mark,
// so that no character turns into '?'. Where the ANSI code page is UTF-8,
// UTF-8 without a mark, as ANSI text is there. False when the memory left
// cannot hold the bytes (platform/memory), or the text is too long to convert.
bool FileBytesOfUnicode(const WCHAR* text, std::size_t length, Text& bytes);

// `length` bytes of code page `codePage` as UTF-16, converted with `flags`
// (MB_ERR_INVALID_CHARS: a byte sequence the code page lacks fails with
// ERROR_NO_UNICODE_TRANSLATION); false when the converter refuses them, or
// the memory left cannot hold the text (ERROR_NOT_ENOUGH_MEMORY).
bool WideOfBytes(UINT codePage, const char* bytes, std::size_t length, std::wstring& wide, DWORD flags = 0);

// The text of a file's bytes as FileBytesOfUnicode or the clipboard's ANSI
// text gives them: UTF-8 after a byte-order mark, otherwise the ANSI code page.
bool WideOfFileBytes(const Text& bytes, std::wstring& wide);
