// 复制即保存 with its filters: the copies of the programs the user named, and
// texts too short or of blanks alone, leave no file; the settings window
// takes both filters, refuses them at fault and keeps them between runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/unit/wic_codec.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 20000;     // the machine is shared and Wine is slow
constexpr DWORD kCopyGapMs = 150;  // between two copies a person makes
const char kOn[] = "[Set]\r\nSaveEveryCopy=1\r\n";

// The settings window's button 保存设置, filter fields and hot-key box, by z-order.
constexpr std::size_t kSaveButtonIndex = 2, kShortestBox = 6, kProgramsBox = 8, kHotKeyBox = 15;

// The bytes of every file in the folder, one entry per file.
std::multiset<Bytes> TextsIn(const std::string& folder)
{
    std::multiset<Bytes> texts;
    for (const std::string& name : FileNamesIn(folder)) texts.insert(ReadFileBytes(folder + name).value_or("?"));
    return texts;
}

// The PNG file of the copying program's picture: 2 x 2, black.
Bytes OwnersPicture() { return wic_codec::Encode(2, 2, std::vector<std::uint32_t>(4, 0xFF000000)); }

// The file the program writes for a copied text: code page 936 where it
// holds every character, else UTF-8 with a byte-order mark.
Bytes FileBytesOf(const std::wstring& text)
{
    const Bytes ansi = InCodePage(CP_ACP, text);
    std::wstring back(text.size() + 1, L'\0');
    back.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), back.data(), static_cast<int>(back.size()))));
    return back == text ? ansi : "\xEF\xBB\xBF" + InCodePage(CP_UTF8, text);
}

std::wstring WideTextOf(HWND window)
{
    wchar_t text[2048] = {};
    SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

class CopyFilters : public ::testing::Test {
protected:
    // A fresh program saving every copy, with these lines of [Set] too.
    void Start(const std::string& name, const Bytes& settings)
    {
        desktop_ = DesktopFolder();
        EmptyFolder(desktop_);
        folder_ = FreshProgramFolder(name);
        EmptyFolder(folder_ + "_programs");
        ASSERT_TRUE(WriteFileBytes(SetDatPath(), kOn + settings));
        app_ = std::make_unique<App>(folder_);
    }

    void Restart() { ASSERT_TRUE(StartAgain(app_, folder_, kSlow)); }

    // A copying program of file name `program` in a folder of its own puts
    // `text` (a picture where empty) on the clipboard; true once its window
    // owns the clipboard. It runs on, answering, until the test ends. Its
    // folder lies outside those a save is checked in.
    bool CopyFrom(const std::string& program, const std::wstring& text)
    {
        const std::string place = folder_ + "_programs\\" + std::to_string(owners_.size());
        MakeFolder(place);
        CopyIntoFolder(OwnFolder() + "\\clipboard_owner.exe", place, program);
        const DWORD before = GetClipboardSequenceNumber();
        owners_.push_back(std::make_unique<Process>(place + "\\" + program, InCodePage(CP_ACP, text)));
        const DWORD pid = owners_.back()->Pid();
        return WaitUntil([&] {
            DWORD owner = 0;
            GetWindowThreadProcessId(GetClipboardOwner(), &owner);
            return owner == pid && GetClipboardSequenceNumber() != before;
        }, kSlow);
    }

    // A copy that must make one file holding `saved`; true once the file is
    // complete and the handler that wrote it has ended.
    bool CopyAndSave(const Bytes& saved, const std::function<bool()>& put)
    {
        const bool done = app_->SaveByCopy(desktop_, saved, put, kSlow);
        EXPECT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
        return done;
    }

    // A copy of this test program, which is in no list.
    static bool Put(const std::wstring& text) { return PutOnClipboard({{CF_UNICODETEXT, UnicodeData(text)}}); }

    // A last copy, saved once every copy before it has been dealt with: the
    // files then are all there will be.
    void ExpectFiles(std::multiset<Bytes> expected)
    {
        PauseBetweenCopies(kCopyGapMs);
        ASSERT_TRUE(CopyAndSave("最后一次复制", [] { return Put(L"最后一次复制"); }));
        expected.insert("最后一次复制");
        EXPECT_EQ(TextsIn(desktop_), expected);
    }

    HWND OpenSettings()
    {
        const HWND settings = app_->OpenSettings(kSlow);
        EXPECT_TRUE(settings) << "the settings window did not appear";
        return settings;
    }

    std::string SetDatPath() const { return folder_ + "\\Set.dat"; }
    std::string SetDat() const { return ReadFileBytes(SetDatPath()).value_or(""); }

    std::string desktop_;
    std::string folder_;
    std::unique_ptr<App> app_;
    std::vector<std::unique_ptr<Process>> owners_;
};

// --- which copies are left out ------------------------------------------------

struct Copy {
    const char* program;  // the copying program's file name; null: this test program
    std::wstring text;    // empty: a picture
    bool saved;
};

struct FilterCase {
    const char* label;
    Bytes settings;  // lines of [Set] beside SaveEveryCopy=1
    std::vector<Copy> copies;
};
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.label; }

class FilteredCopies : public CopyFilters, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilteredCopies, LeaveNoFileAndOthersSaveAsBefore)
{
    ASSERT_NO_FATAL_FAILURE(Start(std::string("cf_") + GetParam().label, GetParam().settings));
    std::multiset<Bytes> expected;
    for (std::size_t i = 0; i < GetParam().copies.size(); ++i) {
        const Copy& copy = GetParam().copies[i];
        SCOPED_TRACE("copy " + std::to_string(i + 1));
        auto put = [&] { return copy.program ? CopyFrom(copy.program, copy.text) : Put(copy.text); };
        if (copy.saved) {
            const Bytes file = copy.text.empty() ? OwnersPicture() : FileBytesOf(copy.text);
            ASSERT_TRUE(CopyAndSave(file, put));
            expected.insert(file);
        } else {
            ASSERT_TRUE(put());
            PauseBetweenCopies(kCopyGapMs);  // the next copy comes later, as a person's would
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectFiles(expected));
    EXPECT_TRUE(app_->Answers());
}

const char kKeePass[] = "SkippedPrograms=KeePass.exe\r\n";

INSTANTIATE_TEST_SUITE_P(
    Copies, FilteredCopies,
    ::testing::Values(
        FilterCase{"ProgramsNamed",
                   "SkippedPrograms=KeePass.exe; mstsc.exe\r\n",
                   {{"KeePass.exe", L"密码甲", false}, {"notepad.exe", L"记事本里复制", true},
                    {"mstsc.exe", L"远程桌面里复制", false}}},
        FilterCase{"NameInAnotherLetterCase", kKeePass,
                   {{"keepass.EXE", L"大小写不同的密码", false}, {"Pass.exe", L"名字的一部分", true},
                    {"KeePass.exe.exe", L"名字更长", true}}},
        FilterCase{"NoListKeepsEveryProgram", "", {{"KeePass.exe", L"没有设置就保存", true}}},
        FilterCase{"ALeftOutCopyIsNotTheLastSaved", kKeePass,
                   {{"notepad.exe", L"甲", true}, {"KeePass.exe", L"乙", false}, {"notepad.exe", L"乙", true}}},
        // The same picture from a program not named is saved: pictures are
        // caught, and the one left out is not the last saved.
        FilterCase{"PictureOfAProgramNamed", "SaveCopiedPictures=1\r\nSkippedPrograms=KeePass.exe\r\n",
                   {{"KeePass.exe", L"", false}, {"mspaint.exe", L"", true}}},
        // As a Chinese input method writes it: a full-width semicolon and spaces.
        FilterCase{"FullWidthSemicolonAndSpaces", "SkippedPrograms=KeePass.exe；　mstsc.exe　\r\n",
                   {{"mstsc.exe", L"全角分号后的程序", false}, {"KeePass.exe", L"全角分号前的程序", false},
                    {"notepad.exe", L"不在列表里", true}}},
        FilterCase{"ShortestAtItsEdge", "ShortestText=3\r\n",
                   {{nullptr, L"ab", false}, {nullptr, L"abc", true}, {nullptr, L"中文", false},
                    {nullptr, L"中文字", true}, {nullptr, L"\U0001F600\U0001F600", false},
                    {nullptr, L"\U0001F600\U0001F600\U0001F600", true}, {nullptr, L"ab\r\n", false},
                    {nullptr, L"a\r\nbc", true}}},
        FilterCase{"BlanksAlone", "",
                   {{nullptr, L"   ", false}, {nullptr, L"\r\n", false}, {nullptr, L"\t \t", false},
                    {nullptr, L"\x3000\x3000", false}, {nullptr, L"\x00A0", false}, {nullptr, L" x ", true}}}),
    [](const auto& info) { return std::string(info.param.label); });

// A click is the user's own request: it saves what a program named put there.
TEST_F(CopyFilters, AClickSavesTheCopyOfAProgramNamed)
{
    ASSERT_NO_FATAL_FAILURE(Start("cf_click", kKeePass));
    ASSERT_TRUE(CopyFrom("KeePass.exe", L"点击仍然保存"));
    EXPECT_TRUE(app_->SaveByTime("点击仍然保存")) << app_->LastSave().Describe();
    EXPECT_EQ(TextsIn(desktop_), std::multiset<Bytes>{"点击仍然保存"});
}

// Collecting every copy into the day's file leaves out the same copies: the
// entry of a later copy proves that the earlier ones were dealt with.
TEST_F(CopyFilters, CollectingEveryCopyLeavesOutTheSameCopies)
{
    ASSERT_NO_FATAL_FAILURE(Start("cf_collect", "CollectIntoOneFile=1\r\nShortestText=3\r\n" + Bytes(kKeePass)));
    ASSERT_TRUE(CopyFrom("KeePass.exe", L"收集时的密码"));
    PauseBetweenCopies(kCopyGapMs);
    ASSERT_TRUE(Put(L"xy"));
    PauseBetweenCopies(kCopyGapMs);
    ASSERT_TRUE(Put(L" \r\n\x3000 "));
    PauseBetweenCopies(kCopyGapMs);
    ASSERT_TRUE(Put(L"收集到的字"));
    Bytes collected;
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> names = FileNamesIn(desktop_);
        collected = names.size() == 1 ? ReadFileBytes(desktop_ + names[0]).value_or("") : "";
        return collected.find("收集到的字") != Bytes::npos;
    }, kSlow)) << "the last copy was not collected";
    EXPECT_EQ(collected.find("收集时的密码"), Bytes::npos) << collected;
    EXPECT_EQ(collected.find("xy"), Bytes::npos) << collected;
    // One entry, the blanks left out too: one time line, whose date has one 年.
    const Bytes year = "年";
    EXPECT_EQ(collected.find(year), collected.rfind(year)) << collected;
}

// --- the settings window ------------------------------------------------------

// What the user writes is stored as written, in force at once and after a
// restart, its names compared without the blanks around them.
TEST_F(CopyFilters, SettingsAreStoredInForceAndKeptAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(Start("cf_settings", ""));
    HWND settings = OpenSettings();
    ASSERT_TRUE(settings);
    std::vector<HWND> fields = ChildrenOf(settings);
    EXPECT_EQ(TextOf(fields[kProgramsBox]), "");
    EXPECT_EQ(TextOf(fields[kShortestBox]), "1");
    SetTextOf(fields[kProgramsBox], "KeePass.exe ;; mstsc.exe");
    SetTextOf(fields[kShortestBox], " 3 ");
    // 保存设置 keeps the folder shown too; the hot key, unchanged, adds no line.
    const Bytes setDat =
        Bytes(kOn) + "HH=" + desktop_ + "\r\nSkippedPrograms=KeePass.exe ;; mstsc.exe\r\nShortestText=3\r\n";
    ASSERT_TRUE(app_->Save(setDat, [&] {
        PostMessageA(fields[kSaveButtonIndex], BM_CLICK, 0, 0);
        return WaitUntil([&] { return !IsWindow(settings); }, kSlow);
    }));
    EXPECT_EQ(SetDat(), setDat);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "after a restart" : "at once");
        ASSERT_TRUE(CopyFrom("mstsc.exe", run ? L"重启后远程桌面" : L"远程桌面"));
        PauseBetweenCopies(kCopyGapMs);
        ASSERT_TRUE(Put(L"ab"));
        PauseBetweenCopies(kCopyGapMs);
        ASSERT_TRUE(CopyAndSave(run ? "重启后abc" : "abc", [&] { return Put(run ? L"重启后abc" : L"abc"); }));
        if (run) {
            ASSERT_NO_FATAL_FAILURE(ExpectFiles({"abc", "重启后abc"}));
            break;
        }
        ASSERT_NO_FATAL_FAILURE(Restart());
        settings = OpenSettings();
        ASSERT_TRUE(settings);
        fields = ChildrenOf(settings);
        EXPECT_EQ(TextOf(fields[kProgramsBox]), "KeePass.exe ;; mstsc.exe");
        EXPECT_EQ(TextOf(fields[kShortestBox]), "3");
        PostMessageA(settings, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kSlow));
    }
}

// Each filter at fault is refused with a message that says what is wrong,
// the focus on its field; nothing is stored or put in force, neither the
// hot key changed beside it, and the window stays open to mend it.
TEST_F(CopyFilters, SettingsAtFaultAreRefusedWithAMessage)
{
    const Bytes before = Bytes(kOn) + "SkippedPrograms=KeePass.exe\r\nShortestText=5\r\n";
    ASSERT_NO_FATAL_FAILURE(Start("cf_refused", "SkippedPrograms=KeePass.exe\r\nShortestText=5\r\n"));
    const char kTooLong[] = "程序列表太长：最多 1000 个字节（一个汉字占两个）。";
    const char kPath[] = "程序名不能带路径（\\ / :），只写文件名，如 KeePass.exe。";
    const char kWildcard[] = "程序名不能带通配符（* ?）。";
    const char kNotInCodePage[] = "程序名里有代码页 936 没有的字符。";
    const char kForbidden[] = "程序名不能含有 \" < > | 或换行等控制字符。";
    const char kComma[] = "程序名之间请用分号（; 或 ；）分隔，不要用逗号或顿号。";
    const char kNotANumber[] = "最短字数只能填整数。";
    const char kOutOfRange[] = "最短字数要在 1 到 10000 之间。";
    struct Refusal {
        const char* label;
        std::wstring programs;
        const char* shortest;
        std::size_t field;
        const char* said;
    };
    const Refusal refusals[] = {
        {"TooLong", std::wstring(1001, L'a'), "5", kProgramsBox, kTooLong},
        {"TooLongInChinese", std::wstring(501, L'\x5BC6'), "5", kProgramsBox, kTooLong},
        {"Path", L"C:\\Tools\\KeePass.exe", "5", kProgramsBox, kPath},
        {"Slash", L"mstsc.exe; tools/a.exe", "5", kProgramsBox, kPath},
        {"Drive", L"D:KeePass.exe", "5", kProgramsBox, kPath},
        {"Star", L"*.exe", "5", kProgramsBox, kWildcard},
        {"QuestionMark", L"KeeP?ss.exe", "5", kProgramsBox, kWildcard},
        {"NotInCodePage", L"\xD55C\xAD6D.exe", "5", kProgramsBox, kNotInCodePage},
        {"LineEnd", L"KeePass.exe\r\nmstsc.exe", "5", kProgramsBox, kForbidden},
        {"FullWidthComma", L"KeePass.exe\xFF0C mstsc.exe", "5", kProgramsBox, kComma},
        {"NotANumber", L"KeePass.exe", "abc", kShortestBox, kNotANumber},
        {"Empty", L"KeePass.exe", "", kShortestBox, kNotANumber},
        {"Negative", L"KeePass.exe", "-1", kShortestBox, kNotANumber},
        {"Zero", L"KeePass.exe", "0", kShortestBox, kOutOfRange},
        {"TooLarge", L"KeePass.exe", "10001", kShortestBox, kOutOfRange},
        {"BothAtFaultListFirst", L"*.exe", "0", kProgramsBox, kWildcard},
    };
    const HWND settings = OpenSettings();
    ASSERT_TRUE(settings);
    const std::vector<HWND> fields = ChildrenOf(settings);
    EXPECT_EQ(WideTextOf(fields[kProgramsBox]), L"KeePass.exe");
    EXPECT_EQ(TextOf(fields[kShortestBox]), "5");
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.label);
        SendMessageW(fields[kProgramsBox], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(r.programs.c_str()));
        SetTextOf(fields[kShortestBox], r.shortest);
        SendMessageA(fields[kHotKeyBox], HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
        PostMessageA(fields[kSaveButtonIndex], BM_CLICK, 0, 0);
        HWND box = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND w : TopWindowsOf(app_->Pid(), "#32770"))
                if (TextOf(w) == kSettingsTitle) box = w;
            return box != nullptr;
        }, kSlow)) << "no message";
        std::string said;
        for (HWND c : ChildrenOf(box)) said += TextOf(c);
        EXPECT_NE(said.find(r.said), std::string::npos) << said;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kSlow));
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(app_->Pid()) == fields[r.field]; }, kSlow))
            << "the focus is not on the field at fault";
        EXPECT_TRUE(IsWindowVisible(settings)) << "the window closed";
        EXPECT_EQ(SetDat(), before);
    }
    PostMessageA(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kSlow));
    // What is in force shows when the window opens again.
    const HWND again = OpenSettings();
    ASSERT_TRUE(again);
    const std::vector<HWND> shown = ChildrenOf(again);
    EXPECT_EQ(WideTextOf(shown[kProgramsBox]), L"KeePass.exe");
    EXPECT_EQ(TextOf(shown[kShortestBox]), "5");
    EXPECT_EQ(SendMessageA(shown[kHotKeyBox], HKM_GETHOTKEY, 0, 0),
              MAKEWORD(kDefaultHotKeyKey, HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT));
    ASSERT_TRUE(CopyFrom("KeePass.exe", L"仍不保存"));
    PauseBetweenCopies(kCopyGapMs);
    ASSERT_TRUE(Put(L"四个字"));
    PauseBetweenCopies(kCopyGapMs);
    PostMessageA(again, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(again); }, kSlow));
    ASSERT_NO_FATAL_FAILURE(ExpectFiles({}));
    EXPECT_EQ(SetDat(), before);
}

}  // namespace
