// The collecting file on real files: the exact bytes an entry adds in each
// encoding a file may have, the entry not added twice, the one-time turn of a
// code-page file into UTF-8, and what a refused or failed append leaves: the
// file byte for byte as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "capture/collecting_file.h"
#include "temp_folder.h"

namespace {

using namespace test_files;

const char kName[] = "收集.txt";
const std::wstring kTime1 = L"2024年3月5日9时7分3秒";
const std::wstring kTime2 = L"2024年3月5日10时0分12秒";

std::string Encoded(UINT codePage, const std::wstring& text)
{
    const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}
std::string Gbk(const std::wstring& text) { return Encoded(936, text); }
std::string U8(const std::wstring& text) { return Encoded(CP_UTF8, text); }
std::string U16(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}
const std::string kU8Mark = "\xEF\xBB\xBF";
const std::string kU16Mark("\xFF\xFE", 2);

class CollectingFile : public TempFolder {
protected:
    CollectingFile() : TempFolder("cliptext_collecting") {}
    std::string Target() const { return folder_ + kName; }
};

// --- the bytes an entry adds -------------------------------------------------

struct AppendCase {
    const char* label;
    std::optional<std::string> before;  // the file before; none for no file
    std::wstring text;
    std::string after;  // the file after the entry, timed kTime2
    Collected result;
    DWORD error = ERROR_SUCCESS;  // what GetLastError() tells after a failure
    FileFormat format = {};
};
void PrintTo(const AppendCase& row, std::ostream* os) { *os << row.label; }

class Appends : public CollectingFile, public testing::WithParamInterface<AppendCase> {};

TEST_P(Appends, FileHoldsExactlyTheEntryAfterWhatItHeld)
{
    const AppendCase& c = GetParam();
    if (c.before) {
        ASSERT_TRUE(Put(Target(), *c.before));
    }
    EXPECT_EQ(CollectIntoFile(Target(), kTime2, c.text, c.format), c.result);
    if (c.result == Collected::Failed) {
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(Read(Target()), c.after);
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{kName}) << "a temporary file was left";
}

const std::wstring kFirst = L"第一段\r\n文字";
const std::wstring kSecond = L"第二段";
const std::wstring kEmoji = L"笑\U0001F600";
const std::wstring kEntry1 = kTime1 + L"\r\n" + kFirst;
const std::wstring kEntry2 = kTime2 + L"\r\n" + kSecond;
// 㐀 (U+3400) in GB18030's four bytes, which code page 936 does not have.
const std::string kGb18030Character = "\x81\x39\xEE\x39";
// A lead byte of 936 before a byte that cannot follow it.
const std::string kInvalidInTheCodePage = "\x81 ";
const std::string kLongAscii(8192, 'a');
constexpr EncodingChoice kAuto = EncodingChoice::Auto, kUtf8 = EncodingChoice::Utf8,
                         kUtf8Bom = EncodingChoice::Utf8Bom;
constexpr LineEndChoice kAsCopied = LineEndChoice::AsCopied, kCrlf = LineEndChoice::Crlf, kLf = LineEndChoice::Lf;

INSTANTIATE_TEST_SUITE_P(
    Encodings, Appends,
    testing::Values(
        AppendCase{"NewFile", std::nullopt, kFirst, Gbk(kTime2 + L"\r\n" + kFirst), Collected::Added},
        AppendCase{"NewFileOfATextBeyondTheCodePage", std::nullopt, kEmoji,
                   kU8Mark + U8(kTime2 + L"\r\n" + kEmoji), Collected::Added},
        AppendCase{"EmptyFile", std::string(), kSecond, Gbk(kEntry2), Collected::Added},
        AppendCase{"SecondEntry", Gbk(kEntry1), kSecond, Gbk(kEntry1 + L"\r\n\r\n" + kEntry2), Collected::Added},
        AppendCase{"SameTextAsTheLastEntry", Gbk(kEntry1), kFirst, Gbk(kEntry1), Collected::AlreadyLast},
        AppendCase{"SameTextAsAnEarlierEntry", Gbk(kEntry1 + L"\r\n\r\n" + kTime1 + L"\r\n" + kSecond), kFirst,
                   Gbk(kEntry1 + L"\r\n\r\n" + kTime1 + L"\r\n" + kSecond + L"\r\n\r\n" + kTime2 + L"\r\n" + kFirst),
                   Collected::Added},
        // The last entry's last line alone is not that entry.
        AppendCase{"LastLineOfTheLastEntry", Gbk(kEntry1), L"文字",
                   Gbk(kEntry1 + L"\r\n\r\n" + kTime2 + L"\r\n文字"), Collected::Added},
        AppendCase{"NotepadUtf8WithoutMark", U8(L"第一行\r\n第二行"), kSecond,
                   U8(L"第一行\r\n第二行\r\n\r\n" + kEntry2), Collected::Added},
        AppendCase{"Utf8WithMarkEndingItsLine", kU8Mark + U8(L"旧的内容\r\n"), kEmoji,
                   kU8Mark + U8(L"旧的内容\r\n\r\n" + kTime2 + L"\r\n" + kEmoji), Collected::Added},
        AppendCase{"Utf16", kU16Mark + U16(L"旧内容"), kEmoji,
                   kU16Mark + U16(L"旧内容\r\n\r\n" + kTime2 + L"\r\n" + kEmoji), Collected::Added},
        AppendCase{"Utf16SameTextAsTheLastEntry", kU16Mark + U16(kEntry1), kFirst, kU16Mark + U16(kEntry1),
                   Collected::AlreadyLast},
        AppendCase{"AsciiFile", std::string("notes\r\n"), kSecond, Gbk(L"notes\r\n\r\n" + kEntry2), Collected::Added},
        // Every earlier character is kept when the file turns into UTF-8.
        AppendCase{"CodePageFileTakingAnEmoji", Gbk(kEntry1), kEmoji,
                   kU8Mark + U8(kEntry1 + L"\r\n\r\n" + kTime2 + L"\r\n" + kEmoji), Collected::Added},
        // A file that would not come back byte for byte from UTF-8 is not turned.
        AppendCase{"Gb18030FileTakingAnEmoji", Gbk(kEntry1) + kGb18030Character, kEmoji,
                   Gbk(kEntry1) + kGb18030Character, Collected::Failed, ERROR_NO_UNICODE_TRANSLATION},
        AppendCase{"FileInvalidInTheCodePageTakingAnEmoji", Gbk(kEntry1) + kInvalidInTheCodePage, kEmoji,
                   Gbk(kEntry1) + kInvalidInTheCodePage, Collected::Failed, ERROR_NO_UNICODE_TRANSLATION},
        // Text the code page holds, in UTF-8 all the same: the first bytes
        // beyond ASCII tell the encoding, however far into the file they are.
        AppendCase{"Utf8AfterLongAscii", kLongAscii + U8(L"中文"), kSecond,
                   kLongAscii + U8(L"中文\r\n\r\n" + kEntry2), Collected::Added},
        // Its first character is cut by the end of the first sample read.
        AppendCase{"Utf8CharacterCutByTheSample", kLongAscii.substr(0, kEncodingSampleSize - 1) + U8(L"中文"), kSecond,
                   kLongAscii.substr(0, kEncodingSampleSize - 1) + U8(L"中文\r\n\r\n" + kEntry2), Collected::Added},
        // The encoding chosen makes new files; a file with text keeps its own.
        AppendCase{"NewFileUtf8Chosen", std::nullopt, kFirst, U8(kTime2 + L"\r\n" + kFirst), Collected::Added,
                   ERROR_SUCCESS, {kUtf8, kAsCopied}},
        AppendCase{"NewFileUtf8BomChosen", std::nullopt, kFirst, kU8Mark + U8(kTime2 + L"\r\n" + kFirst),
                   Collected::Added, ERROR_SUCCESS, {kUtf8Bom, kAsCopied}},
        AppendCase{"EmptyFileUtf8Chosen", std::string(), kSecond, U8(kEntry2), Collected::Added, ERROR_SUCCESS,
                   {kUtf8, kAsCopied}},
        AppendCase{"CodePageFileUtf8Chosen", Gbk(kEntry1), kSecond, Gbk(kEntry1 + L"\r\n\r\n" + kEntry2),
                   Collected::Added, ERROR_SUCCESS, {kUtf8, kAsCopied}},
        AppendCase{"CodePageFileUtf8BomChosen", Gbk(kEntry1), kSecond, Gbk(kEntry1 + L"\r\n\r\n" + kEntry2),
                   Collected::Added, ERROR_SUCCESS, {kUtf8Bom, kCrlf}},
        AppendCase{"Utf8FileUtf8BomChosen", U8(kEntry1), kSecond, U8(kEntry1 + L"\r\n\r\n" + kEntry2),
                   Collected::Added, ERROR_SUCCESS, {kUtf8Bom, kAsCopied}},
        // LF chosen: the time line and the blank line end with LF alone.
        AppendCase{"NewFileLf", std::nullopt, kSecond, Gbk(kTime2 + L"\n" + kSecond), Collected::Added, ERROR_SUCCESS,
                   {kAuto, kLf}},
        AppendCase{"SecondEntryLf", Gbk(kTime1 + L"\n" + kSecond), kFirst,
                   Gbk(kTime1 + L"\n" + kSecond + L"\n\n" + kTime2 + L"\n" + kFirst), Collected::Added, ERROR_SUCCESS,
                   {kAuto, kLf}},
        AppendCase{"AfterALineEndedByLf", Gbk(L"notes\n"), kSecond, Gbk(L"notes\n\n" + kTime2 + L"\n" + kSecond),
                   Collected::Added, ERROR_SUCCESS, {kUtf8, kLf}},
        AppendCase{"SameTextAsTheLastEntryLf", Gbk(kTime1 + L"\n" + kSecond), kSecond, Gbk(kTime1 + L"\n" + kSecond),
                   Collected::AlreadyLast, ERROR_SUCCESS, {kAuto, kLf}},
        // The last entry written before the other choice was made.
        AppendCase{"SameTextAsALastEntryOfCrLfLf", Gbk(kTime1 + L"\r\n" + kSecond), kSecond,
                   Gbk(kTime1 + L"\r\n" + kSecond), Collected::AlreadyLast, ERROR_SUCCESS, {kAuto, kLf}},
        AppendCase{"SameTextAsALastEntryOfLfCrLf", Gbk(kTime1 + L"\n" + kSecond), kSecond,
                   Gbk(kTime1 + L"\n" + kSecond), Collected::AlreadyLast, ERROR_SUCCESS, {kAuto, kCrlf}},
        AppendCase{"Utf16SameTextAsALastEntryOfCrLfLf", kU16Mark + U16(kTime1 + L"\r\n" + kSecond), kSecond,
                   kU16Mark + U16(kTime1 + L"\r\n" + kSecond), Collected::AlreadyLast, ERROR_SUCCESS, {kAuto, kLf}},
        AppendCase{"Utf16Lf", kU16Mark + U16(L"旧内容"), kEmoji, kU16Mark + U16(L"旧内容\n\n" + kTime2 + L"\n" + kEmoji),
                   Collected::Added, ERROR_SUCCESS, {kAuto, kLf}},
        AppendCase{"Utf16SameTextAsTheLastEntryLf", kU16Mark + U16(kTime1 + L"\n" + kSecond), kSecond,
                   kU16Mark + U16(kTime1 + L"\n" + kSecond), Collected::AlreadyLast, ERROR_SUCCESS, {kAuto, kLf}},
        AppendCase{"CodePageFileTakingAnEmojiLf", Gbk(kEntry1), kEmoji,
                   kU8Mark + U8(kEntry1 + L"\n\n" + kTime2 + L"\n" + kEmoji), Collected::Added, ERROR_SUCCESS,
                   {kAuto, kLf}}),
    [](const testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.label); });

// --- the encoding a file's start tells ---------------------------------------

struct StartCase {
    const char* label;
    std::string start;
    bool whole;
    FileEncoding encoding;
};
void PrintTo(const StartCase& row, std::ostream* os) { *os << row.label; }

class Starts : public testing::TestWithParam<StartCase> {};

TEST_P(Starts, TellTheEncoding)
{
    EXPECT_EQ(EncodingOfStart(View(GetParam().start), GetParam().whole), GetParam().encoding);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Starts,
    testing::Values(
        StartCase{"Nothing", "", true, FileEncoding::Empty},
        StartCase{"Utf8Mark", kU8Mark + "abc", true, FileEncoding::Utf8Bom},
        StartCase{"Utf16Mark", kU16Mark + U16(L"a"), true, FileEncoding::Utf16Le},
        StartCase{"Utf16BigEndian", std::string("\xFE\xFF\0a", 4), true, FileEncoding::Unknown},
        StartCase{"Utf32", std::string("\xFF\xFE\0\0", 4), true, FileEncoding::Unknown},
        StartCase{"Ascii", "plain text\r\n", true, FileEncoding::Ansi},
        StartCase{"ChineseUtf8", U8(L"中文"), true, FileEncoding::Utf8},
        StartCase{"ChineseCodePage", Gbk(L"中文"), true, FileEncoding::Ansi},
        // A character cut by the sample's end is no fault; at the file's end it is.
        StartCase{"Utf8CutBySample", U8(L"中文").substr(0, 5), false, FileEncoding::Utf8},
        StartCase{"Utf8CutAtTheEnd", U8(L"中文").substr(0, 5), true, FileEncoding::Ansi},
        StartCase{"OverlongSlash", "\xC0\xAF", true, FileEncoding::Ansi},
        StartCase{"Surrogate", "\xED\xA0\x80", true, FileEncoding::Ansi}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.label); });

TEST(TimeLine, IsTheCalendarWordsOfASave)
{
    for (const wchar_t* line : {L"2024年3月5日9时7分3秒", L"2024年3月5日", L"2024年3月5日9时", L"2024年3月5日9时7分"})
        EXPECT_TRUE(IsTimeLine(line)) << Gbk(line);
    for (const wchar_t* line : {L"", L"2024年3月", L"2024年3月5日9时7分3秒 ", L"文字", L"年月日", L"2024年3月5日7分"})
        EXPECT_FALSE(IsTimeLine(line)) << Gbk(line);
}

// --- what a refused or failed append leaves ---------------------------------

TEST_F(CollectingFile, RefusedFilesStayAsTheyWere)
{
    const std::string before = Gbk(kEntry1);
    struct Refusal {
        const char* label;
        DWORD attributes;
        DWORD error;
    };
    for (const Refusal& r : {Refusal{"read-only", FILE_ATTRIBUTE_READONLY, ERROR_ACCESS_DENIED},
                             Refusal{"hidden", FILE_ATTRIBUTE_HIDDEN, ERROR_ACCESS_DENIED}}) {
        SCOPED_TRACE(r.label);
        ASSERT_TRUE(Put(Target(), before));
        ASSERT_TRUE(SetFileAttributesA(Target().c_str(), r.attributes));
        EXPECT_EQ(CollectIntoFile(Target(), kTime2, kSecond), Collected::Failed);
        EXPECT_EQ(GetLastError(), r.error);
        EXPECT_EQ(Read(Target()), before);
        SetFileAttributesA(Target().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    // Open in another program, even for reading only.
    const HANDLE held = CreateFileA(Target().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CollectIntoFile(Target(), kTime2, kSecond), Collected::Failed);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(held);
    EXPECT_EQ(Read(Target()), before);
    // A byte-order mark of an encoding not written here.
    const std::string bigEndian("\xFE\xFF\0a", 4);
    ASSERT_TRUE(Put(Target(), bigEndian));
    EXPECT_EQ(CollectIntoFile(Target(), kTime2, kSecond), Collected::Failed);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNSUPPORTED_TYPE));
    EXPECT_EQ(Read(Target()), bigEndian);
}

// A file turned into UTF-8 is rewritten through the handle that holds it,
// not replaced by another file: another name of it, a hard link, shows the
// new bytes.
TEST_F(CollectingFile, TurnsIntoUtf8AsTheSameFile)
{
    ASSERT_TRUE(Put(Target(), Gbk(kEntry1)));
    const std::string link = folder_ + "链接.txt";
    ASSERT_TRUE(CreateHardLinkA(link.c_str(), Target().c_str(), nullptr));
    EXPECT_EQ(CollectIntoFile(Target(), kTime2, kEmoji), Collected::Added);
    EXPECT_EQ(Read(link), kU8Mark + U8(kEntry1 + L"\r\n\r\n" + kTime2 + L"\r\n" + kEmoji));
}

// The drive fills up in the middle of the entry: the file is cut back to what
// it held, in each encoding, and a file made for the entry goes again. A
// code-page file that an emoji turns into UTF-8, rewritten in place, is given
// back its old bytes.
TEST(CollectingOnAFullDrive, LeavesTheFileAsItWas)
{
    const std::string drive = SmallDrive();
    if (drive.empty()) GTEST_SKIP() << "no small drive: scripts/test.sh mounts a 1 MB one as S:";
    const std::string folder = drive + "unit_collecting\\";
    MakeEmptyFolder(folder);
    const std::string target = folder + kName;
    // More than the drive holds, in every encoding.
    const std::wstring text(600 * 1024, L'字');
    const std::wstring emoji = text + kEmoji;
    struct FullDriveCase {
        std::optional<std::string> before;
        const std::wstring& text;
    };
    for (const FullDriveCase& c :
         {FullDriveCase{Gbk(kEntry1), text}, FullDriveCase{U8(L"中文\r\n"), text},
          FullDriveCase{kU16Mark + U16(L"旧"), text}, FullDriveCase{std::nullopt, text},
          FullDriveCase{Gbk(std::wstring(200 * 1024, L'旧')), emoji}}) {
        SCOPED_TRACE(c.before ? "existing file of " + std::to_string(c.before->size()) + " bytes" : "no file");
        if (c.before) {
            ASSERT_TRUE(Put(target, *c.before));
        }
        EXPECT_EQ(CollectIntoFile(target, kTime2, c.text), Collected::Failed);
        const DWORD error = GetLastError();
        EXPECT_TRUE(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) << error;
        if (c.before) {
            EXPECT_TRUE(Read(target) == *c.before) << "the file was not given back its bytes";
        } else {
            EXPECT_TRUE(NamesIn(folder).empty()) << "the file made for the entry was left";
        }
        Empty(folder);
    }
    RemoveDirectoryA(folder.c_str());
}

// In a process whose code page lacks the calendar words (1252, as on an
// English Windows 10, which ignores the program's wish for 936), a new file
// cannot hold its time line in the code page: it is UTF-8 from its first
// entry, whatever the text. Run apart, under LC_ALL=en_US.UTF-8.
TEST_F(CollectingFile, InCodePage1252ANewFileStartsInUtf8ForItsTimeLine)
{
    ASSERT_EQ(GetACP(), 1252u) << "run under LC_ALL=en_US.UTF-8 (see tests/CMakeLists.txt)";
    const std::string path = folder_ + "collect.txt";
    EXPECT_EQ(CollectIntoFile(path, kTime1, L"plain text"), Collected::Added);
    EXPECT_EQ(Read(path), kU8Mark + U8(kTime1) + "\r\nplain text");
    EXPECT_EQ(CollectIntoFile(path, kTime2, L"more"), Collected::Added);
    EXPECT_EQ(Read(path), kU8Mark + U8(kTime1) + "\r\nplain text\r\n\r\n" + U8(kTime2) + "\r\nmore");
}

}  // namespace
