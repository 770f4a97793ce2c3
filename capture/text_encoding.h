#pragma once
// How the clipboard's text becomes the bytes of a file.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "config/file_format.h"
#include "platform/text.h"

// True when the program that copied the text put it on the clipboard as
// Unicode: CF_UNICODETEXT comes before CF_TEXT and CF_OEMTEXT in `formats`,
// given in the order of EnumClipboardFormats, which lists the formats a
// program put there before those Windows makes from them.
bool UnicodeTextIsOriginal(const std::vector<UINT>& formats);

// Appends `length` UTF-16 units to `bytes` in code page `codePage`. With
// `lost`, no character is given a look-alike and `*lost` tells whether one had
// no exact form (a code page other than UTF-8 only: that one takes neither).
// `room` more bytes are allocated with them, unused, for the text to grow
// into. False when the memory left cannot hold the bytes (platform/memory),
// or the text is too long to convert.
bool AppendInCodePage(UINT codePage, const WCHAR* text, std::size_t length, Text& bytes, BOOL* lost = nullptr,
                      std::size_t room = 0);

// How many CRs without an LF after them and LFs without a CR before them
// the text holds: the bytes it grows by when every line end becomes CR LF.
std::size_t LoneLineEnds(const char* text, std::size_t length);
std::size_t LoneLineEnds(const WCHAR* text, std::size_t length);

// Turns the line ends of `bytes` from `from` on into those `ends` asks for,
// in place, in one pass over the text (for Crlf after one that counts the
// room it grows by): for Crlf each lone CR, lone LF and CR LF becomes CR LF;
// for Lf each CR LF and lone CR becomes LF. Text that needs no turn is left
// as it is. The bytes are text of the ANSI code page or UTF-8, in which no
// byte of a longer character is a CR or an LF. A text that grows is moved to
// a larger buffer only where `bytes` lacks the room (LoneLineEnds); false
// when the memory left cannot hold it then. A nonzero `raised` says, for
// Crlf, that the text was put that many bytes up, at `from + raised`, and
// holds that many lone line ends: it is only brought down, turned.
bool ConvertLineEnds(Text& bytes, std::size_t from, LineEndChoice ends, std::size_t raised = 0);

// The file bytes of `length` UTF-16 units, in the encoding and with the line
// ends of `format`. Auto: the ANSI code page's bytes when it holds every
// character exactly, otherwise UTF-8 after a byte-order mark, so that no
// character turns into '?'; where the ANSI code page is UTF-8, UTF-8 without
// a mark, as ANSI text is there. Utf8Bom puts the mark before any text, but
// an empty text stays empty: a file of no bytes is the same empty text in
// every encoding, as the empty file of a click without text is. False when
// the memory left cannot hold the bytes (platform/memory), or the text is too
// long to convert.
bool FileBytesOfUnicode(const WCHAR* text, std::size_t length, Text& bytes, FileFormat format = {});

// `text`, the ANSI code page's bytes as the clipboard's CF_TEXT holds them,
// made the file bytes of `format` in its place: for Auto the same bytes, for
// the UTF-8 choices their characters read in the code page, as
// FileBytesOfUnicode gives them; either with the line ends `format` asks for
// (`raised` as for ConvertLineEnds). False when the memory left cannot hold
// the bytes.
bool FileBytesOfAnsi(Text& text, FileFormat format, std::size_t raised = 0);

// `length` bytes of code page `codePage` as UTF-16, converted with `flags`
// (MB_ERR_INVALID_CHARS: a byte sequence the code page lacks fails with
// ERROR_NO_UNICODE_TRANSLATION); false when the converter refuses them, or
// the memory left cannot hold the text (ERROR_NOT_ENOUGH_MEMORY).
bool WideOfBytes(UINT codePage, const char* bytes, std::size_t length, std::wstring& wide, DWORD flags = 0);

// The text of a file's bytes as FileBytesOfUnicode or the clipboard's ANSI
// text gives them for `encoding`: UTF-8 where UTF-8 without a mark was
// chosen (bytes like a mark are then the text's own), UTF-8 after a
// byte-order mark, otherwise the ANSI code page.
bool WideOfFileBytes(const Text& bytes, std::wstring& wide, EncodingChoice encoding = EncodingChoice::Auto);
