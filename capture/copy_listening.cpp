#include "capture/copy_listening.h"

#include <algorithm>
#include <utility>

unsigned CopyBurst::Changed(ULONGLONG now)
{
    if (!open_) {
        open_ = true;
        start_ = now;
    }
    const ULONGLONG due = std::min(now + kQuietMs, start_ + kLongestBurstMs);
    return due > now ? static_cast<unsigned>(due - now) : 0;
}

void HeardCopies::Saved(CopySave outcome, Text&& text)
{
    if (outcome == CopySave::Written || outcome == CopySave::AlreadySaved) last_ = std::move(text);
}

bool TextWorthKeeping(const Text& bytes, bool utf8, unsigned shortest)
{
    const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    // Where the ANSI code page is UTF-8, so are the file's bytes.
    utf8 = utf8 || marked || GetACP() == CP_UTF8;
    const char* const end = bytes.data() + bytes.size();
    unsigned count = 0;
    bool blanksOnly = true;
    // Character by character, and only as far as the answer needs: a long
    // copy is known to be worth keeping after its first few characters. A
    // character beyond the 16-bit range does not fit `unit`, which stays 0:
    // no blank.
    for (const char* at = bytes.data() + (marked ? 3 : 0); at < end && (blanksOnly || count < shortest);) {
        // At a 0 byte CharNextExA stays where it is, which would count that
        // byte again and again: one byte at least.
        const char* next = utf8 ? at : CharNextExA(CP_ACP, at, 0);
        if (next == at) ++next;
        while (utf8 && next < end && (*next & 0xC0) == 0x80) ++next;
        wchar_t unit = 0;
        MultiByteToWideChar(utf8 ? CP_UTF8 : CP_ACP, 0, at, static_cast<int>(next - at), &unit, 1);
        at = next;
        WORD type = 0;
        GetStringTypeW(CT_CTYPE1, &unit, 1, &type);
        blanksOnly = blanksOnly && (type & C1_SPACE) != 0;
        if (unit != L'\r' && unit != L'\n') ++count;
    }
    return !blanksOnly && count >= shortest;
}

bool ProgramInList(const std::wstring& list, const std::wstring& path)
{
    const std::size_t name = path.rfind(L'\\') + 1;
    for (std::size_t at = 0; at < list.size() && name < path.size();) {
        std::size_t end = std::min(list.find_first_of(L";\xFF1B", at), list.size());
        const std::size_t next = end + 1;
        // The ideographic space comes with a Chinese input method.
        auto blank = [&](std::size_t i) { return list[i] == L' ' || list[i] == L'\t' || list[i] == 0x3000; };
        while (at < end && blank(at)) ++at;
        while (end > at && blank(end - 1)) --end;
        if (CompareStringOrdinal(&list[at], static_cast<int>(end - at), &path[name],
                                 static_cast<int>(path.size() - name), TRUE) == CSTR_EQUAL)
            return true;
        at = next;
    }
    return false;
}
