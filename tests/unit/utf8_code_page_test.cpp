// The bytes Unicode text becomes in a process whose ANSI code page is UTF-8,
// as on Windows 10 with its worldwide-language option, where the program's
// own pinned code page is not honoured. This program's manifest asks for it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "capture/copy_listening.h"
#include "capture/text_encoding.h"

namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct Utf8Case {
    const char* label;
    std::wstring text;
    std::string bytes;
};
void PrintTo(const Utf8Case& row, std::ostream* os) { *os << row.label; }

class UnicodeFileBytesInUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(UnicodeFileBytesInUtf8, AreUtf8WithoutAMark)
{
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)) << "the manifest's code page was not applied";
    std::string bytes = "left over";
    ASSERT_TRUE(FileBytesOfUnicode(GetParam().text.data(), GetParam().text.size(), bytes));
    EXPECT_EQ(bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnicodeFileBytesInUtf8,
    testing::Values(Utf8Case{"Empty", L"", ""},
                    Utf8Case{"Latin", L"abc\r\n", "abc\r\n"},
                    Utf8Case{"Chinese", L"中文剪贴板，全角标点。", Utf8(u8"中文剪贴板，全角标点。")},
                    Utf8Case{"BeyondGbk", L"表情😀 한국어 𠮷 À µ\r\n", Utf8(u8"表情😀 한국어 𠮷 À µ\r\n")}));

// 最短字数 with the encoding 自动: the file's bytes are UTF-8 here, and a
// Chinese character is one character, not three.
TEST(CopyWorthKeepingInUtf8, CountsCharactersNotBytes)
{
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)) << "the manifest's code page was not applied";
    struct Row {
        const char8_t* text;
        unsigned shortest;
        bool worth;
    };
    const Row rows[] = {
        {u8"中文", 3, false},  {u8"中文字", 3, true}, {u8"\u3000\u3000", 1, false},
        {u8"😀😀", 3, false}, {u8"abc", 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Utf8(row.text));
        EXPECT_EQ(TextWorthKeeping(Utf8(row.text), false, row.shortest), row.worth);
    }
}

}  // namespace
