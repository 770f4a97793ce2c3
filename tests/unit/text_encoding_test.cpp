// Which clipboard text a save reads, and the bytes Unicode text becomes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "capture/text_encoding.h"

namespace {

// --- which text is the original ----------------------------------------------

constexpr UINT kHtmlFormat = 0xC0A1;  // a registered format, as browsers add

struct OrderCase {
    const char* label;
    std::vector<UINT> formats;  // in the order EnumClipboardFormats gives them
    bool unicode;
};
void PrintTo(const OrderCase& row, std::ostream* os) { *os << row.label; }

class TextOrigin : public testing::TestWithParam<OrderCase> {};

TEST_P(TextOrigin, UnicodeIsReadOnlyWhenAProgramPutItThere)
{
    EXPECT_EQ(UnicodeTextIsOriginal(GetParam().formats), GetParam().unicode);
}

// The orders are those Wine and Windows list after a program put the first format.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextOrigin,
    testing::Values(OrderCase{"UnicodeOnly", {CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT}, true},
                    OrderCase{"AnsiOnly", {CF_TEXT, CF_LOCALE, CF_OEMTEXT, CF_UNICODETEXT}, false},
                    OrderCase{"OemOnly", {CF_OEMTEXT, CF_LOCALE, CF_TEXT, CF_UNICODETEXT}, false},
                    OrderCase{"AnsiThenUnicode", {CF_TEXT, CF_UNICODETEXT, CF_LOCALE, CF_OEMTEXT}, false},
                    OrderCase{"UnicodeThenAnsi", {CF_UNICODETEXT, CF_TEXT, CF_LOCALE, CF_OEMTEXT}, true},
                    OrderCase{"UnicodeAfterAnotherFormat",
                              {kHtmlFormat, CF_UNICODETEXT, CF_LOCALE, CF_TEXT, CF_OEMTEXT}, true},
                    OrderCase{"AnsiAfterAnotherFormat", {kHtmlFormat, CF_TEXT, CF_UNICODETEXT}, false},
                    OrderCase{"PictureOnly", {CF_BITMAP, CF_DIB}, false},
                    OrderCase{"Nothing", {}, false}));

// --- Unicode text as file bytes ----------------------------------------------

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
const std::string kBom = "\xEF\xBB\xBF";

struct BytesCase {
    const char* label;
    std::wstring text;
    std::string bytes;  // narrow literals are code page 936
};
void PrintTo(const BytesCase& row, std::ostream* os) { *os << row.label; }

class UnicodeFileBytes : public testing::TestWithParam<BytesCase> {};

TEST_P(UnicodeFileBytes, AreAnsiUnlessACharacterWouldBeLost)
{
    ASSERT_EQ(GetACP(), 936u);
    std::string bytes = "left over";
    ASSERT_TRUE(FileBytesOfUnicode(GetParam().text.data(), GetParam().text.size(), bytes));
    EXPECT_EQ(bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnicodeFileBytes,
    testing::Values(
        BytesCase{"Empty", L"", ""},
        BytesCase{"Chinese", L"中文剪贴板abc", "中文剪贴板abc"},
        BytesCase{"LineBreaks", L"第一行\r\n第二行\r\n", "第一行\r\n第二行\r\n"},
        BytesCase{"EuroSign", L"€", "\x80"},
        BytesCase{"KanaAndPinyin", L"アā", "アā"},
        BytesCase{"Emoji", L"😀", kBom + Utf8(u8"😀")},
        BytesCase{"Korean", L"한국어", kBom + Utf8(u8"한국어")},
        BytesCase{"HanOutsideTheCodePage", L"𠮷䶮", kBom + Utf8(u8"𠮷䶮")},
        BytesCase{"ChineseWithOneLostCharacter", L"中文😀\r\n", kBom + Utf8(u8"中文😀\r\n")},
        // Windows would write à for À without asking; only an exact form counts.
        BytesCase{"LetterWithOnlyALookAlike", L"À", kBom + Utf8(u8"À")},
        BytesCase{"MicroSign", L"µ", kBom + Utf8(u8"µ")}));

// --- the file format the user chose -------------------------------------------

using Enc = EncodingChoice;
using Ends = LineEndChoice;

struct FormatCase {
    const char* label;
    std::wstring text;
    Enc encoding;
    Ends lineEnds;
    std::string bytes;  // narrow literals are code page 936
};
void PrintTo(const FormatCase& row, std::ostream* os) { *os << row.label; }

class FormatBytes : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatBytes, AreTheChosenEncodingAndLineEnds)
{
    ASSERT_EQ(GetACP(), 936u);
    const FormatCase& c = GetParam();
    std::string bytes = "left over";
    ASSERT_TRUE(FileBytesOfUnicode(c.text.data(), c.text.size(), bytes, {c.encoding, c.lineEnds}));
    EXPECT_EQ(bytes, c.bytes);
}

const std::wstring kMixed = L"一\r二\n三\r\n四";

const FormatCase kFormatCases[] = {
    FormatCase{"ChineseAuto", L"中文剪贴板", Enc::Auto, Ends::AsCopied, "中文剪贴板"},
    FormatCase{"ChineseUtf8", L"中文剪贴板", Enc::Utf8, Ends::AsCopied, Utf8(u8"中文剪贴板")},
    FormatCase{"ChineseUtf8Bom", L"中文剪贴板", Enc::Utf8Bom, Ends::AsCopied, kBom + Utf8(u8"中文剪贴板")},
    FormatCase{"AsciiUtf8Bom", L"abc", Enc::Utf8Bom, Ends::AsCopied, kBom + "abc"},
    FormatCase{"EmojiAuto", L"笑😀\n", Enc::Auto, Ends::AsCopied, kBom + Utf8(u8"笑😀\n")},
    FormatCase{"EmojiAutoCrlf", L"笑😀\n", Enc::Auto, Ends::Crlf, kBom + Utf8(u8"笑😀\r\n")},
    FormatCase{"EmojiUtf8Lf", L"笑😀\r\n", Enc::Utf8, Ends::Lf, Utf8(u8"笑😀\n")},
    FormatCase{"EmojiUtf8BomCrlf", L"笑😀\r", Enc::Utf8Bom, Ends::Crlf, kBom + Utf8(u8"笑😀\r\n")},
    FormatCase{"MixedAsCopied", kMixed, Enc::Auto, Ends::AsCopied, "一\r二\n三\r\n四"},
    FormatCase{"MixedCrlf", kMixed, Enc::Auto, Ends::Crlf, "一\r\n二\r\n三\r\n四"},
    FormatCase{"MixedLf", kMixed, Enc::Auto, Ends::Lf, "一\n二\n三\n四"},
    FormatCase{"MixedUtf8AsCopied", kMixed, Enc::Utf8, Ends::AsCopied, Utf8(u8"一\r二\n三\r\n四")},
    FormatCase{"MixedUtf8Crlf", kMixed, Enc::Utf8, Ends::Crlf, Utf8(u8"一\r\n二\r\n三\r\n四")},
    FormatCase{"MixedUtf8BomLf", kMixed, Enc::Utf8Bom, Ends::Lf, kBom + Utf8(u8"一\n二\n三\n四")},
    // An empty text stays empty: no mark alone.
    FormatCase{"EmptyAuto", L"", Enc::Auto, Ends::Crlf, ""},
    FormatCase{"EmptyUtf8", L"", Enc::Utf8, Ends::Lf, ""},
    FormatCase{"EmptyUtf8Bom", L"", Enc::Utf8Bom, Ends::Crlf, ""},
    FormatCase{"NoLineEndAtTheEndCrlf", L"第一行\n末行", Enc::Auto, Ends::Crlf, "第一行\r\n末行"},
    FormatCase{"NoLineEndAtTheEndLf", L"第一行\r\n末行", Enc::Utf8, Ends::Lf, Utf8(u8"第一行\n末行")},
    FormatCase{"NoLineEndAtAllCrlf", L"末行", Enc::Utf8Bom, Ends::Crlf, kBom + Utf8(u8"末行")},
    FormatCase{"CrAtTheVeryEndCrlf", L"a\r", Enc::Auto, Ends::Crlf, "a\r\n"},
    FormatCase{"CrAtTheVeryEndLf", L"a\r", Enc::Auto, Ends::Lf, "a\n"},
    FormatCase{"CrAtTheVeryEndAsCopied", L"a\r", Enc::Utf8, Ends::AsCopied, "a\r"},
    FormatCase{"LfAtTheVeryStartCrlf", L"\na", Enc::Auto, Ends::Crlf, "\r\na"},
    // A CR LF is one line end, never two; an LF before a CR ends two lines.
    FormatCase{"CrlfsStayCrlf", L"\r\n\r\n", Enc::Auto, Ends::Crlf, "\r\n\r\n"},
    FormatCase{"CrlfsBecomeOneLfEach", L"\r\n\r\n", Enc::Auto, Ends::Lf, "\n\n"},
    FormatCase{"CrBeforeCrlfCrlf", L"\r\r\n", Enc::Auto, Ends::Crlf, "\r\n\r\n"},
    FormatCase{"CrBeforeCrlfLf", L"\r\r\n", Enc::Auto, Ends::Lf, "\n\n"},
    FormatCase{"LfBeforeCrCrlf", L"\n\r", Enc::Auto, Ends::Crlf, "\r\n\r\n"},
    FormatCase{"LfBeforeCrLf", L"\n\r", Enc::Utf8, Ends::Lf, "\n\n"},
    FormatCase{"OnlyLfsCrlf", L"\n\n\n", Enc::Utf8, Ends::Crlf, "\r\n\r\n\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Choices, FormatBytes, testing::ValuesIn(kFormatCases));

// Text copied as ANSI keeps its bytes for Auto; only its line ends are
// turned: each code-page row again, from the text's code-page bytes.
TEST(FormatBytes, OfAnsiTextAreItsOwnBytesWithTheLineEndsTurned)
{
    for (const FormatCase& c : kFormatCases) {
        if (c.encoding != Enc::Auto || c.bytes.starts_with(kBom)) continue;
        SCOPED_TRACE(c.label);
        std::string bytes;
        ASSERT_TRUE(FileBytesOfUnicode(c.text.data(), c.text.size(), bytes));
        ASSERT_TRUE(ConvertLineEnds(bytes, 0, c.lineEnds));
        EXPECT_EQ(bytes, c.bytes);
    }
}

// Text copied as ANSI is read in the code page for the UTF-8 choices: each
// row whose characters the code page holds again, from its code-page bytes.
TEST(FormatBytes, OfAnsiTextAreThoseOfItsCharacters)
{
    for (const FormatCase& c : kFormatCases) {
        std::string ansi(c.text.size() * 2, '\0');
        BOOL lost = FALSE;
        ansi.resize(static_cast<std::size_t>(WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, c.text.data(),
                                                                 static_cast<int>(c.text.size()), ansi.data(),
                                                                 static_cast<int>(ansi.size()), nullptr, &lost)));
        if (lost) continue;
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(FileBytesOfAnsi(ansi, {c.encoding, c.lineEnds}));
        EXPECT_EQ(ansi, c.bytes);
    }
}

std::string Times(std::size_t count, const std::string& piece)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

struct AnsiCase {
    const char* label;
    std::string ansi;  // code page 936
    Enc encoding;
    Ends lineEnds;
    std::string bytes;
};
void PrintTo(const AnsiCase& row, std::ostream* os) { *os << row.label; }

class AnsiFileBytes : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiFileBytes, KeepEveryCharacterOfALongText)
{
    ASSERT_EQ(GetACP(), 936u);
    std::string bytes = GetParam().ansi;
    ASSERT_TRUE(FileBytesOfAnsi(bytes, {GetParam().encoding, GetParam().lineEnds}));
    EXPECT_EQ(bytes, GetParam().bytes);
}

// A long text is converted a few thousand bytes at a time: runs of
// double-byte characters that pieces of any even size cut between their two
// bytes (after one ASCII byte) and between characters, trail bytes in the
// ASCII range, a CR LF across the first piece's end (8192 bytes), a lead byte
// with no trail at the very end (Wine's converter makes it a '?', as it does
// in one call for the whole text), and characters of one byte that take
// three in UTF-8, past the room a character of two bytes needs.
INSTANTIATE_TEST_SUITE_P(
    PieceEdges, AnsiFileBytes,
    testing::Values(
        AnsiCase{"PairsFromAnOddStart", "a" + Times(5000, "中文"), Enc::Utf8, Ends::AsCopied,
                 "a" + Times(5000, Utf8(u8"中文"))},
        AnsiCase{"PairsFromAnEvenStart", Times(5000, "中文"), Enc::Utf8Bom, Ends::AsCopied,
                 kBom + Times(5000, Utf8(u8"中文"))},
        AnsiCase{"AsciiTrailBytes", "a" + Times(5000, "丂"), Enc::Utf8, Ends::AsCopied,
                 "a" + Times(5000, Utf8(u8"丂"))},
        AnsiCase{"CrlfAcrossThePieceEnd", Times(8191, "a") + "\r\nb\r", Enc::Utf8, Ends::Lf,
                 Times(8191, "a") + "\nb\n"},
        AnsiCase{"CrlfAcrossThePieceEndCrlf", Times(8191, "a") + "\r\nb\n", Enc::Utf8Bom, Ends::Crlf,
                 kBom + Times(8191, "a") + "\r\nb\r\n"},
        AnsiCase{"LoneLeadByteAtTheEnd", Times(20000, "a") + "\x81", Enc::Utf8, Ends::AsCopied,
                 Times(20000, "a") + "?"},
        AnsiCase{"LoneLeadByteAfterPairs", Times(5000, "中文") + "\xD6", Enc::Utf8, Ends::AsCopied,
                 Times(5000, Utf8(u8"中文")) + "?"},
        AnsiCase{"EuroSigns", "\x80\x80\x80\x80", Enc::Utf8, Ends::AsCopied, Times(4, Utf8(u8"€"))},
        AnsiCase{"EuroSignsAfterPairs", Times(5000, "中") + Times(3000, "\x80"), Enc::Utf8Bom, Ends::Lf,
                 kBom + Times(5000, Utf8(u8"中")) + Times(3000, Utf8(u8"€"))}));

// ASCII from a character's start on is copied as it is, the rest converted:
// a trail byte in the ASCII range (丂 is 81 40) and a lead byte that takes
// the first byte of a word of ASCII with it stay with their lead byte, runs
// that alternate every few bytes start and end at characters, and a byte of
// one character beyond ASCII comes before ASCII.
INSTANTIATE_TEST_SUITE_P(
    AsciiRuns, AnsiFileBytes,
    testing::Values(
        AnsiCase{"AsciiTrailByteBeforeAscii", "x\x81\x40" "abcdefgh", Enc::Utf8, Ends::AsCopied,
                 "x" + Utf8(u8"丂") + "abcdefgh"},
        AnsiCase{"LeadByteBeforeAWordOfAscii", "\xD6\xD0\x81" "ABCDEFGHIJ", Enc::Utf8Bom, Ends::AsCopied,
                 kBom + Utf8(u8"中丄") + "BCDEFGHIJ"},
        AnsiCase{"AlternatingRuns", Times(3000, "丂abcdefgh中文\x81\x7Eqrstuvwxyz\r\n文ab"), Enc::Utf8, Ends::Lf,
                 Times(3000, Utf8(u8"丂") + "abcdefgh" + Utf8(u8"中文亊") + "qrstuvwxyz\n" + Utf8(u8"文") + "ab")},
        AnsiCase{"EuroSignBeforeAscii", "\x80" "abcdefgh\x80\x80@ABCDEFGH", Enc::Utf8, Ends::Crlf,
                 Utf8(u8"€") + "abcdefgh" + Utf8(u8"€€") + "@ABCDEFGH"}));

// A lead byte whose next byte is no trail byte, right before a word of
// ASCII: the same bytes as one conversion of the whole text, whatever the
// converter makes of the pair.
TEST(AnsiBrokenPair, BeforeAsciiGivesTheBytesOfTheWholeText)
{
    ASSERT_EQ(GetACP(), 936u);
    for (const std::string text : {"\xD6\nabcdefghij", "\xD6\xFF" "abcdefghij", "\xD6\x80" "abcdefghij",
                                   "\xD6 abcdefghij", "\xD6\x0D\x0A" "abcdefghij", "x\xD6\x3F" "abcdefghij"}) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::wstring wide(text.size(), L'\0');
        wide.resize(static_cast<std::size_t>(
            MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                static_cast<int>(wide.size()))));
        std::string whole(wide.size() * 3, '\0');
        whole.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                                  whole.data(), static_cast<int>(whole.size()),
                                                                  nullptr, nullptr)));
        std::string bytes = text;
        ASSERT_TRUE(FileBytesOfAnsi(bytes, {Enc::Utf8, Ends::AsCopied}));
        EXPECT_EQ(bytes, whole);
    }
}

// Line ends are looked for a word of bytes at a time: each is found wherever
// it falls in a word, among bytes beyond ASCII as well.
TEST(LineEnds, AreFoundAtEveryPlaceInAWord)
{
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        const std::string head(at, '\xD6'), tail(20 - at, 'x');
        std::string bytes = head + "\n" + tail + "\r";
        EXPECT_EQ(LoneLineEnds(bytes.data(), bytes.size()), 2u);
        ASSERT_TRUE(ConvertLineEnds(bytes, 0, LineEndChoice::Crlf));
        EXPECT_EQ(bytes, head + "\r\n" + tail + "\r\n");
        ASSERT_TRUE(ConvertLineEnds(bytes, 0, LineEndChoice::Lf));
        EXPECT_EQ(bytes, head + "\n" + tail + "\n");
    }
}

// Past a byte-order mark, and into the room the bytes were given.
TEST(LineEnds, AreTurnedFromTheGivenPlaceWithoutMovingTextThatHasRoom)
{
    std::string bytes = kBom + "a\nb\rc";
    bytes.reserve(bytes.size() + LoneLineEnds(bytes.data(), bytes.size()));
    const char* const data = bytes.data();
    ASSERT_TRUE(ConvertLineEnds(bytes, kBom.size(), LineEndChoice::Crlf));
    EXPECT_EQ(bytes, kBom + "a\r\nb\r\nc");
    EXPECT_EQ(bytes.data(), data) << "the text was moved";
}

// Put up by the lone line ends it holds, as the clipboard's text is copied
// out, the text is brought down turned, and is not counted again.
TEST(LineEnds, AreTurnedFromTextPutUpByTheirCount)
{
    std::string bytes = "??a\nb\rc\r\n";
    ASSERT_TRUE(ConvertLineEnds(bytes, 0, LineEndChoice::Crlf, 2));
    EXPECT_EQ(bytes, "a\r\nb\r\nc\r\n");
}

TEST(UnicodeFileBytes, StopAtTheGivenLength)
{
    const std::wstring text = L"中文😀";
    std::string bytes;
    ASSERT_TRUE(FileBytesOfUnicode(text.data(), 2, bytes));
    EXPECT_EQ(bytes, "中文");
}

// A collected text is read back from the bytes the clipboard reader made:
// each choice gives back every character, also a zero-width no-break space
// at the start, which only a byte-order mark of its own looks like.
TEST(UnicodeFileBytes, ReadBackGiveEveryCharacterInEachEncoding)
{
    const std::wstring text = L"\uFEFF中文\uFEFF";
    for (const EncodingChoice encoding : {EncodingChoice::Auto, EncodingChoice::Utf8, EncodingChoice::Utf8Bom}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        std::string bytes;
        ASSERT_TRUE(FileBytesOfUnicode(text.data(), text.size(), bytes, {encoding, LineEndChoice::AsCopied}));
        std::wstring back;
        ASSERT_TRUE(WideOfFileBytes(bytes, back, encoding));
        EXPECT_EQ(back, text);
    }
}

}  // namespace
