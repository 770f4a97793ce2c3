#include "capture/clipboard.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "capture/picture.h"
#include "capture/privacy_marks.h"
#include "capture/text_encoding.h"
#include "platform/memory.h"
#include "platform/program_window.h"

namespace {
// Another program may hold the clipboard for a moment; a few tries within
// about a quarter of a second ride that out without keeping the user waiting.
constexpr int kOpenTries = 5;
constexpr DWORD kPauseBetweenTriesMs = 50;

// Opened with the program's hidden owner window, so that other programs are
// kept out while it reads on every system (Wine lets them in past an opening
// without a window); none where the frame has not made it.
bool OpenClipboardPatiently(HWND opener = nullptr)
{
    if (!opener) opener = HiddenOwnerWindow();
    for (int attempt = 0; attempt < kOpenTries; ++attempt) {
        if (attempt > 0) Sleep(kPauseBetweenTriesMs);
        if (OpenClipboard(opener)) return true;
    }
    return false;
}

std::vector<UINT> FormatsInOrder()
{
    std::vector<UINT> formats;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
        formats.push_back(format);
    return formats;
}

// The block's size bounds the search for the terminating zero, in case
// another program left the text unterminated. With `raised` for CR LF line
// ends, the copy is put as many bytes up as the text grows by, counted on the
// clipboard's block, and `*raised` gets them: a read of it, where a copy
// turned afterwards would be counted and moved up once more. Turning it
// while copying would keep the clipboard longer.
ClipboardText ReadAnsiText(Text& text, std::size_t& length, std::size_t* raised)
{
    const HANDLE data = GetClipboardData(CF_TEXT);
    if (!data) return ClipboardText::Absent;
    const auto* bytes = static_cast<const char*>(GlobalLock(data));
    if (!bytes) return ClipboardText::Unknown;
    const SIZE_T size = GlobalSize(data);
    length = size ? strnlen(bytes, size) : std::strlen(bytes);
    const std::size_t up = raised ? LoneLineEnds(bytes, length) : 0;
    const bool copied = SizeWithinMemory(text, up + length);
    if (copied) {
        std::memcpy(text.data() + up, bytes, length);
        if (raised) *raised = up;
    }
    GlobalUnlock(data);
    return copied ? ClipboardText::Read : ClipboardText::TooLarge;
}

// Copied out as it is, at most its first `limit` units: converting it takes
// several passes over the text, which are made once the clipboard is let go.
// Windows makes the Unicode form of text copied as ANSI.
ClipboardText CopyUnicodeText(std::wstring& copy, std::size_t& bytes, std::size_t limit = SIZE_MAX)
{
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return ClipboardText::Absent;
    const auto* units = static_cast<const WCHAR*>(GlobalLock(data));
    if (!units) return ClipboardText::Unknown;
    const SIZE_T size = GlobalSize(data);
    const std::size_t length = wcsnlen(units, size ? std::min<SIZE_T>(limit, size / sizeof(WCHAR)) : limit);
    bytes = length * sizeof(WCHAR);
    const bool copied = SizeWithinMemory(copy, length);
    if (copied) std::wmemcpy(copy.data(), units, length);
    GlobalUnlock(data);
    return copied ? ClipboardText::Read : ClipboardText::TooLarge;
}

// The clipboard's bitmap as a top-down 32-bit DIB; just the header where its
// size is past any picture's, which the reader of the DIB then refuses.
bool CopyBitmap(ClipboardPicture& picture)
{
    const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP shape{};
    if (!bitmap || !GetObjectA(bitmap, sizeof shape, &shape)) return false;
    BITMAPINFOHEADER head{};
    head.biSize = sizeof head;
    head.biWidth = shape.bmWidth;
    head.biHeight = -shape.bmHeight;
    head.biPlanes = 1;
    head.biBitCount = 32;
    head.biCompression = BI_RGB;
    const std::uint64_t count = static_cast<std::uint64_t>(shape.bmWidth) * static_cast<std::uint64_t>(shape.bmHeight);
    const std::size_t rows = count <= kMaxPixels ? static_cast<std::size_t>(count) * 4 : 0;
    if (!SizeWithinMemory(picture.bytes, sizeof head + rows)) {
        picture.kind = ClipboardPicture::Kind::TooLarge;
        return true;
    }
    std::memcpy(picture.bytes.data(), &head, sizeof head);
    picture.kind = ClipboardPicture::Kind::Dib;
    if (!rows) return true;
    const HDC screen = GetDC(nullptr);
    const int got = GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), &picture.bytes[sizeof head],
                              reinterpret_cast<BITMAPINFO*>(picture.bytes.data()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return got == shape.bmHeight;
}

// The clipboard's picture copied out; Unknown where its data cannot be locked.
// Of the two bitmaps, the one the copying program put there comes first in
// the clipboard's order: the other, made by Windows from it on demand, holds
// the same pixels and would cost a conversion and a second copy of the block.
ClipboardText CopyPicture(ClipboardPicture& picture, const std::vector<UINT>& order)
{
    const bool dibFirst =
        std::find(order.begin(), order.end(), CF_DIB) < std::find(order.begin(), order.end(), CF_DIBV5);
    const UINT formats[] = {RegisterClipboardFormatA("PNG"), dibFirst ? UINT{CF_DIB} : UINT{CF_DIBV5},
                            dibFirst ? UINT{CF_DIBV5} : UINT{CF_DIB}};
    for (const UINT format : formats) {
        const HANDLE data = format && IsClipboardFormatAvailable(format) ? GetClipboardData(format) : nullptr;
        if (!data) continue;
        const void* bytes = GlobalLock(data);
        if (!bytes) return ClipboardText::Unknown;
        // "PNG" data that is no PNG gives way to a bitmap beside it; alone,
        // it is told for what it is.
        if (format == formats[0] && (IsClipboardFormatAvailable(CF_DIBV5) || IsClipboardFormatAvailable(CF_DIB)) &&
            !LooksLikePng(static_cast<const unsigned char*>(bytes), GlobalSize(data))) {
            GlobalUnlock(data);
            continue;
        }
        const SIZE_T size = GlobalSize(data);
        const bool copied = SizeWithinMemory(picture.bytes, size);
        if (copied) std::memcpy(picture.bytes.data(), bytes, size);
        GlobalUnlock(data);
        using Kind = ClipboardPicture::Kind;
        picture.kind = !copied ? Kind::TooLarge : format == formats[0] ? Kind::Png : Kind::Dib;
        return ClipboardText::Absent;
    }
    if (IsClipboardFormatAvailable(CF_BITMAP) && !CopyBitmap(picture)) {
        picture = ClipboardPicture{};
        return ClipboardText::Unknown;
    }
    return ClipboardText::Absent;
}

}  // namespace

ClipboardText ReadClipboardText(Text& text, FileFormat format, PrivacyMarks marks, std::size_t* size, HWND opener,
                                ClipboardPicture* picture, bool (*ownerSkipped)(HWND owner))
{
    std::size_t bytes = 0;
    text.clear();
    const PrivacyMarkFormats markFormats = LookUpPrivacyMarkFormats();
    if (!OpenClipboardPatiently(opener)) return ClipboardText::Unknown;
    ClipboardText result = ClipboardText::Private;
    // Text that a program put there as Unicode may hold characters that
    // Windows' own conversion to CF_TEXT would turn into '?'.
    std::wstring unicode;
    bool fromUnicode = false;
    std::size_t raised = 0;
    const bool raise = format.encoding == EncodingChoice::Auto && format.lineEnds == LineEndChoice::Crlf;
    if ((marks == PrivacyMarks::Ignored || !ClipboardMarkedPrivate(markFormats)) &&
        !(ownerSkipped && ownerSkipped(GetClipboardOwner()))) {
        const std::vector<UINT> order = FormatsInOrder();
        fromUnicode = UnicodeTextIsOriginal(order);
        result = fromUnicode ? CopyUnicodeText(unicode, bytes) : ReadAnsiText(text, bytes, raise ? &raised : nullptr);
        if (result == ClipboardText::Absent && picture) result = CopyPicture(*picture, order);
    }
    CloseClipboard();
    // ANSI text counted while the clipboard was held and found without a lone
    // line end has none to turn: it is not looked through again.
    if (raise && !fromUnicode && raised == 0) format.lineEnds = LineEndChoice::AsCopied;
    // Text copied as ANSI becomes UTF-8 through its characters, read in the
    // code page as the program reads its ANSI text everywhere: decoded here
    // rather than asked of the clipboard as Unicode, which another process
    // converts and hands over far more slowly. The converters fail only for
    // want of memory.
    if (result == ClipboardText::Read && !(fromUnicode ? FileBytesOfUnicode(unicode.data(), unicode.size(), text, format)
                                                       : FileBytesOfAnsi(text, format, raised))) {
        text.clear();
        result = ClipboardText::TooLarge;
    }
    if (size) *size = bytes;
    return result;
}

std::wstring ClipboardTextStart(std::size_t units)
{
    std::wstring start;
    std::size_t bytes = 0;
    const PrivacyMarkFormats markFormats = LookUpPrivacyMarkFormats();
    if (!OpenClipboardPatiently()) return start;
    if (!ClipboardMarkedPrivate(markFormats)) CopyUnicodeText(start, bytes, units);
    CloseClipboard();
    return start;
}
