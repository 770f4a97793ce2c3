#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

const char kBoxPrompt[] = "请输入自定义文件名,不包含后缀";
constexpr DWORD kSlow = 20000;  // generous: the machine is shared and Wine is slow to start

// --- the clipboard as copying programs fill it -------------------------------

// Exactly these bytes as CF_TEXT, with no zero added at the end.
void PutRawText(const Bytes& raw) { ASSERT_TRUE(PutOnClipboard({{CF_TEXT, raw}})); }

// Unicode text alone, as a program copies it while the keyboard layout of
// `locale` is active; Windows makes CF_TEXT from it in that locale's code page.
void PutUnicodeCopiedIn(const std::wstring& text, LCID locale)
{
    ASSERT_TRUE(PutOnClipboard({{CF_UNICODETEXT, UnicodeData(text)}, {CF_LOCALE, LocaleData(locale)}}));
}

// Both texts, put by the copying program in this order.
void PutAnsiThenUnicode(const Bytes& ansi, const std::wstring& unicode)
{
    ASSERT_TRUE(PutOnClipboard({{CF_TEXT, AnsiData(ansi)}, {CF_UNICODETEXT, UnicodeData(unicode)}}));
}

void PutUnicodeThenAnsi(const std::wstring& unicode, const Bytes& ansi)
{
    ASSERT_TRUE(PutOnClipboard({{CF_UNICODETEXT, UnicodeData(unicode)}, {CF_TEXT, AnsiData(ansi)}}));
}

// Narrow literals are code page 936; these bytes stay UTF-8.
Bytes Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
const Bytes kUtf8Bom = "\xEF\xBB\xBF";

// --- names and files ---------------------------------------------------------

Bytes Ansi(const std::wstring& text) { return InCodePage(CP_ACP, text); }

// The file names of every whole second from `from` to `to`.
std::vector<std::string> NamesBetween(const SYSTEMTIME& from, const SYSTEMTIME& to)
{
    std::vector<std::string> names = CalendarNamesBetween(from, to);
    for (std::string& name : names) name += ".txt";
    return names;
}

// `file` is named for one of the seconds from `before` to `after`.
void ExpectTimeNameBetween(const std::string& file, const SYSTEMTIME& before, const SYSTEMTIME& after)
{
    const std::vector<std::string> allowed = NamesBetween(before, after);
    EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), file) != allowed.end())
        << file << " is not a time between " << allowed.front() << " and " << allowed.back();
}

std::vector<std::string> SortedFilesIn(const std::string& folder)
{
    std::vector<std::string> names = FileNamesIn(folder);
    std::sort(names.begin(), names.end());
    return names;
}

// --- driving the program -----------------------------------------------------

HWND ChildWithClass(HWND parent, const char* className)
{
    for (HWND c : ChildrenOf(parent))
        if (_stricmp(ClassOf(c).c_str(), className) == 0) return c;
    return nullptr;
}

// Ticks 定义文件名 and clicks the paste button; the input box is modal, so
// the click is posted. Returns the box once it has the focus in its entry field.
HWND OpenInputBox(const App& app)
{
    if (SendMessageA(app.DefineNameBox(), BM_GETCHECK, 0, 0) != BST_CHECKED)
        SendMessageA(app.DefineNameBox(), BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(app.DefineNameBox(), BM_GETCHECK, 0, 0), BST_CHECKED);
    PostMessageA(app.PasteButton(), BM_CLICK, 0, 0);
    const HWND box = WaitForTopWindow(app.Pid(), "#32770", kInputBoxTitle, kSlow);
    if (!box) return nullptr;
    const HWND entry = ChildWithClass(box, "Edit");
    if (!WaitUntil([&] { return FocusOf(app.Pid()) == entry && GetForegroundWindow() == box; }, kSlow)) {
        ADD_FAILURE() << "the input box is not in front with the focus in its entry field";
        return nullptr;
    }
    return box;
}

HWND EntryOf(HWND box) { return ChildWithClass(box, "Edit"); }

// Typed over the name the box proposes, which is all selected; an empty name
// is the proposal deleted.
void TypeName(HWND box, const std::wstring& name)
{
    if (name.empty())
        PressKey(VK_DELETE);
    else
        TypeText(name);
    const Bytes expected = Ansi(name);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(EntryOf(box)) == expected; })) << TextOf(EntryOf(box));
}

// Waits until the box has gone and the click that opened it has ended.
void WaitForBoxToClose(const App& app, HWND box)
{
    // Without a window manager Wine takes about two seconds to withdraw the box.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kSlow));
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
    ASSERT_TRUE(app.WaitForMessageLoop(kSlow)) << "the click did not end";
}

void ClickConfirm(HWND box) { PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }

// A save under a name typed into the input box, which `close` then closes
// (confirmed with the confirm button unless told otherwise); checked by the
// folder watch, `saved` being what a file written must hold.
void SaveNamed(App& app, const std::wstring& name, const Bytes& saved,
               const std::function<void(HWND box)>& close = ClickConfirm)
{
    ASSERT_TRUE(app.Save(saved, [&] {
        const HWND box = OpenInputBox(app);
        EXPECT_TRUE(box) << "the input box did not open";
        if (!box) return false;
        TypeName(box, name);
        close(box);
        WaitForBoxToClose(app, box);
        return !::testing::Test::HasFatalFailure();
    }));
}

// Every test starts from an empty desktop (the default save folder) and must
// leave no temporary file of the writer behind.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        desktop_ = DesktopFolder();
        EmptyFolder(desktop_);
        SetClipboardBytes("");
    }
    void TearDown() override
    {
        for (const std::string& name : FileNamesIn(desktop_))
            EXPECT_NE(name.rfind("~cliptext", 0), 0u) << "temporary file left behind: " << name;
    }
    std::string desktop_;
};

template <typename Param>
class SaveTable : public SaveTest, public ::testing::WithParamInterface<Param> {};

// A table whose rows save one after another with one running program, as a
// user does; started again where a row left it not answering.
template <typename Param>
class OneProgramTable : public SaveTable<Param> {
public:
    static void TearDownTestSuite() { app_.reset(); }

protected:
    App& Program(const char* folder)
    {
        if (!app_ || !app_->Answers() || !IsWindowEnabled(app_->Main())) {
            app_.reset();
            app_ = std::make_unique<App>(FreshProgramFolder(folder));
        }
        return *app_;
    }

private:
    inline static std::unique_ptr<App> app_;
};

template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.label;
}

}  // namespace

// --- time-named saves ----------------------------------------------------------

TEST_F(SaveTest, TimeNamedFileLandsOnTheDesktopUnderTheClickTime)
{
    App app(FreshProgramFolder("cs_timed"));
    SetClipboardBytes("中文\r\nabc");
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    ASSERT_TRUE(app.SaveByTime("中文\r\nabc"));
    GetLocalTime(&after);

    // The desktop folder ends with a backslash, so the path holds two in a row.
    const std::vector<std::string> files = FileNamesIn(desktop_);
    ASSERT_EQ(files.size(), 1u);
    ExpectTimeNameBetween(files[0], before, after);
    EXPECT_EQ(ReadFileBytes(desktop_ + files[0]), "中文\r\nabc");
    EXPECT_EQ(TopWindowsOf(app.Pid(), "#32770").size(), 0u) << "no input box without 定义文件名";
}

namespace {
struct ClipboardCase {
    const char* label;
    std::function<void()> put;
    Bytes saved;
};
void PrintTo(const ClipboardCase& row, std::ostream* os) { *os << row.label; }
}  // namespace

using ClipboardContents = SaveTable<ClipboardCase>;

TEST_P(ClipboardContents, FileHoldsExactlyTheClipboardText)
{
    App app(FreshProgramFolder("cs_contents"));
    GetParam().put();
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    ASSERT_TRUE(app.SaveByTime(GetParam().saved));
    GetLocalTime(&after);
    const std::vector<std::string> files = FileNamesIn(desktop_);
    ASSERT_EQ(files.size(), 1u);
    ExpectTimeNameBetween(files[0], before, after);
    EXPECT_EQ(ReadFileBytes(desktop_ + files[0]), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, ClipboardContents,
    ::testing::Values(
        ClipboardCase{"ChineseText", [] { SetClipboardBytes("中文剪贴板abc"); }, "中文剪贴板abc"},
        ClipboardCase{"LineBreaks", [] { SetClipboardBytes("第一行\r\n第二行\r\n\r\n"); }, "第一行\r\n第二行\r\n\r\n"},
        ClipboardCase{"CutAtTheFirstZeroByte", [] { PutRawText(Bytes("ab中\0cd\0ef", 9)); }, "ab中"},
        ClipboardCase{"UnicodeOnly", [] { SetClipboardUnicode(L"中文Unicode文本\r\n€"); }, Ansi(L"中文Unicode文本\r\n€")},
        // Characters code page 936 lacks (emoji, Korean, Han outside GBK, a
        // letter it would only approximate): the file is UTF-8 with a BOM.
        ClipboardCase{"UnicodeOnlyBeyondTheCodePage", [] { SetClipboardUnicode(L"表情😀 한국어 𠮷 À\r\n"); },
                      kUtf8Bom + Utf8(u8"表情😀 한국어 𠮷 À\r\n")},
        ClipboardCase{"UnicodeOnlyChineseGivesGbkWithoutBom", [] { SetClipboardUnicode(L"简体中文，全角标点。\r\n"); },
                      "简体中文，全角标点。\r\n"},
        ClipboardCase{"UnicodeOnlyCopiedUnderAnEnglishLayout",
                      [] { PutUnicodeCopiedIn(L"英文键盘下复制的中文", MAKELCID(0x0409, SORT_DEFAULT)); },
                      "英文键盘下复制的中文"},
        ClipboardCase{"AnsiOriginalKeepsBytesNoCharacterHas",
                      [] { SetClipboardBytes("ab\xFF中\x80\xA1"); }, "ab\xFF中\x80\xA1"},
        ClipboardCase{"AnsiPutBeforeUnicode", [] { PutAnsiThenUnicode("ANSI 文本", L"Unicode 文本😀"); }, "ANSI 文本"},
        ClipboardCase{"UnicodePutBeforeAnsi", [] { PutUnicodeThenAnsi(L"Unicode 文本😀", "ANSI 文本"); },
                      kUtf8Bom + Utf8(u8"Unicode 文本😀")}),
    RowName<ClipboardCase>);

namespace {
// What a program leaves on the clipboard when it holds no text.
struct NoText {
    const char* label;
    void (*put)();
};
const NoText kNoTexts[] = {
    {"Nothing", [] { EmptyTheClipboard(); }},
    // A program "clearing" the clipboard with an empty text.
    {"EmptyText", [] { SetClipboardBytes(""); }},
    {"EmptyUnicodeText", [] { SetClipboardUnicode(L""); }},
    {"ZeroByteFirst", [] { PutRawText(Bytes("\0abc", 4)); }},
    {"FilesOnly", [] { ASSERT_TRUE(PutCopiedFiles()); }},
};
void PrintTo(const NoText& row, std::ostream* os) { *os << row.label; }
enum class Named { ByTime, Typed };
void PrintTo(Named named, std::ostream* os) { *os << (named == Named::ByTime ? "by time" : "by a typed name"); }
using NoTextCase = std::tuple<NoText, Named, bool /* a file has the name already */>;

SYSTEMTIME SecondsLater(const SYSTEMTIME& t, int seconds)
{
    FILETIME f;
    SystemTimeToFileTime(&t, &f);
    ULARGE_INTEGER at{{f.dwLowDateTime, f.dwHighDateTime}};
    at.QuadPart += 10000000ull * static_cast<unsigned>(seconds);
    const FILETIME later{at.LowPart, at.HighPart};
    SYSTEMTIME result;
    FileTimeToSystemTime(&later, &result);
    return result;
}

std::string NoTextRowName(const ::testing::TestParamInfo<NoTextCase>& info)
{
    const auto& [clipboard, named, exists] = info.param;
    return std::string(clipboard.label) + (named == Named::ByTime ? "ByTime" : "ByTypedName") +
           (exists ? "OverAFile" : "");
}
}  // namespace

using NoTextOnTheClipboard = OneProgramTable<NoTextCase>;

// With no text on the clipboard a save writes an empty file under a free
// name, and leaves a file that has the name as it was.
TEST_P(NoTextOnTheClipboard, WritesAnEmptyFileOrLeavesTheExistingOneUntouched)
{
    const auto& [clipboard, named, exists] = GetParam();
    App& app = Program("cs_notext");
    clipboard.put();
    SYSTEMTIME before, after;
    GetLocalTime(&before);
    if (exists && named == Named::ByTime) {
        // Every name the click can take in the next half minute exists already.
        for (const std::string& name : NamesBetween(before, SecondsLater(before, 30)))
            ASSERT_TRUE(WriteFileBytes(desktop_ + name, "已有的内容"));
    }
    if (exists && named == Named::Typed) {
        ASSERT_TRUE(WriteFileBytes(desktop_ + "已有.txt", "已有的内容"));
    }
    const std::size_t existing = FileNamesIn(desktop_).size();
    if (named == Named::ByTime) {
        ASSERT_TRUE(app.SaveByTime(""));
    } else {
        SaveNamed(app, L"已有", "");
    }
    GetLocalTime(&after);
    EXPECT_TRUE(app.Answers());
    if (exists) {
        EXPECT_EQ(FileNamesIn(desktop_).size(), existing);
        EXPECT_TRUE(app.LastSave().written.empty()) << app.LastSave().Describe();
        for (const std::string& name : FileNamesIn(desktop_))
            EXPECT_EQ(ReadFileBytes(desktop_ + name), "已有的内容") << name;
        return;
    }
    const std::vector<std::string> files = FileNamesIn(desktop_);
    ASSERT_EQ(files.size(), 1u);
    if (named == Named::ByTime) {
        ExpectTimeNameBetween(files[0], before, after);
    } else {
        EXPECT_EQ(files[0], "已有.txt");
    }
    EXPECT_EQ(ReadFileBytes(desktop_ + files[0]), "");
}

INSTANTIATE_TEST_SUITE_P(Clipboard, NoTextOnTheClipboard,
                         ::testing::Combine(::testing::ValuesIn(kNoTexts),
                                            ::testing::Values(Named::ByTime, Named::Typed),
                                            ::testing::Bool()),
                         NoTextRowName);

// --- time names taken in the same second ---------------------------------------

namespace {

// A text copied as Unicode and the bytes its file must hold.
struct CopiedText {
    const char* label;
    std::wstring text;
    Bytes saved;
};

// Three different texts, each of its own length: two beyond code page 936
// (UTF-8 files), one that it holds (a GBK file).
std::vector<CopiedText> DifferentTexts()
{
    return {{"first", L"同一秒的第一段😀\r\n", kUtf8Bom + Utf8(u8"同一秒的第一段😀\r\n")},
            {"second", L"第二段 한국어", kUtf8Bom + Utf8(u8"第二段 한국어")},
            {"third", L"第三段：简体中文。", "第三段：简体中文。"}};
}

// How often a test tries to fit its saves into one second.
constexpr int kRounds = 8;

// Returns just after the local clock has begun a new second.
void WaitForTheNextSecond()
{
    SYSTEMTIME start, now;
    GetLocalTime(&start);
    do {
        Sleep(1);
        GetLocalTime(&now);
    } while (now.wSecond == start.wSecond);
}

// The time name a file was saved under: its name without ".txt" and without
// a copy's " (n)" (neither byte of " (" can end a double-byte character).
std::string TimeNameOf(const std::string& file)
{
    std::string name = file.substr(0, file.size() - 4);
    const std::size_t copy = name.rfind(" (");
    if (copy != std::string::npos && name.back() == ')') name.erase(copy);
    return name;
}

// The file in `folder` holding exactly `bytes`, or "". Files of another size
// are not opened, so that the test holds no file the program may be replacing.
std::string FileHolding(const std::string& folder, const Bytes& bytes)
{
    for (const std::string& name : FileNamesIn(folder)) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA((folder + name).c_str(), GetFileExInfoStandard, &data)) continue;
        if (data.nFileSizeHigh != 0 || data.nFileSizeLow != bytes.size()) continue;
        if (ReadFileBytes(folder + name) == bytes) return name;
    }
    return "";
}

// Posts a click on the paste button (定义文件名 not ticked), as a save the
// folder watch checks, and waits until a file in `folder` holds exactly
// `saved` and the click has ended; that file's name, or "" when none came.
std::string PostClickAndWaitForFile(App& app, const std::string& folder, const Bytes& saved)
{
    std::string found;
    const bool ended = app.Save(saved, [&] {
        PostMessageA(app.PasteButton(), BM_CLICK, 0, 0);
        WaitUntil([&] { return !(found = FileHolding(folder, saved)).empty(); }, kSlow);
        return app.WaitForMessageLoop(kSlow);
    });
    EXPECT_TRUE(ended) << "the click did not end";
    return ended ? found : "";
}

using FilesAndBytes = std::map<std::string, Bytes>;

FilesAndBytes FilesWithBytesIn(const std::string& folder)
{
    FilesAndBytes files;
    for (const std::string& name : FileNamesIn(folder)) files[name] = ReadFileBytes(folder + name).value_or("?");
    return files;
}

// Copies each text and saves it under a time name, all within one second:
// starts just after a second has begun, posts each click and waits for its
// file before the next copy. Where the program's time names show that the
// saves fell into two seconds, the round is emptied and tried again. The
// files of the round that fitted into one second, with their bytes.
FilesAndBytes SaveWithinOneSecond(App& app, const std::string& folder, const std::vector<CopiedText>& texts)
{
    for (int round = 1; round <= kRounds; ++round) {
        EmptyFolder(folder);
        WaitForTheNextSecond();
        for (const CopiedText& t : texts) {
            SetClipboardUnicode(t.text);
            if (PostClickAndWaitForFile(app, folder, t.saved).empty()) {
                ADD_FAILURE() << "no file holds the " << t.label << " text";
                return FilesWithBytesIn(folder);
            }
        }
        const FilesAndBytes files = FilesWithBytesIn(folder);
        std::set<std::string> seconds;
        for (const auto& [name, bytes] : files) seconds.insert(TimeNameOf(name));
        if (seconds.size() <= 1) return files;
        std::printf("round %d: the saves fell into %d seconds; trying again\n", round, static_cast<int>(seconds.size()));
    }
    ADD_FAILURE() << "no round of saves fitted into one second";
    return {};
}

// Which file a path names, as the file system tells files apart, and when it
// was last written: a file replaced by a new one shows another.
std::tuple<DWORD, ULONGLONG, ULONGLONG> FileIdentityOf(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (file != INVALID_HANDLE_VALUE) {
        GetFileInformationByHandle(file, &info);
        CloseHandle(file);
    }
    const auto join = [](DWORD high, DWORD low) { return (static_cast<ULONGLONG>(high) << 32) | low; };
    return {info.dwVolumeSerialNumber, join(info.nFileIndexHigh, info.nFileIndexLow),
            join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

struct TextCountCase {
    const char* label;
    std::size_t count;  // of DifferentTexts()
};
void PrintTo(const TextCountCase& row, std::ostream* os) { *os << row.label; }

}  // namespace

using DifferentTextsInOneSecond = SaveTable<TextCountCase>;

// Each text keeps a file of its own: the first the time name, the next ones
// its copies (2), (3), in the order of the saves.
TEST_P(DifferentTextsInOneSecond, EachKeepsItsOwnFile)
{
    App app(FreshProgramFolder("cs_onesecond"));
    std::vector<CopiedText> texts = DifferentTexts();
    texts.resize(GetParam().count);
    const FilesAndBytes files = SaveWithinOneSecond(app, desktop_, texts);
    ASSERT_FALSE(files.empty());
    const std::string name = TimeNameOf(files.begin()->first);
    FilesAndBytes expected{{name + ".txt", texts[0].saved}};
    for (std::size_t i = 1; i < texts.size(); ++i)
        expected[name + " (" + std::to_string(i + 1) + ").txt"] = texts[i].saved;
    EXPECT_EQ(files, expected);
}

INSTANTIATE_TEST_SUITE_P(Save, DifferentTextsInOneSecond,
                         ::testing::Values(TextCountCase{"Two", 2}, TextCountCase{"Three", 3}),
                         RowName<TextCountCase>);

// A second click with nothing new copied: the save finds its text saved and
// writes nothing, not even the same bytes again.
TEST_F(SaveTest, SameTextTwiceInOneSecondLeavesOneFileUntouched)
{
    App app(FreshProgramFolder("cs_sametext"));
    const CopiedText text = DifferentTexts()[0];
    for (int round = 1; round <= kRounds; ++round) {
        EmptyFolder(desktop_);
        WaitForTheNextSecond();
        SetClipboardUnicode(text.text);
        const std::string name = PostClickAndWaitForFile(app, desktop_, text.saved);
        ASSERT_NE(name, "") << "the first click saved nothing or did not end";
        const auto identity = FileIdentityOf(desktop_ + name);
        SetClipboardUnicode(text.text);  // copied again
        ASSERT_TRUE(app.Save(text.saved, [&] {
            PostMessageA(app.PasteButton(), BM_CLICK, 0, 0);
            return app.WaitForMessageLoop(kSlow);
        })) << "the second click did not end";
        // The second save fell between the first file's second and now.
        SYSTEMTIME now;
        GetLocalTime(&now);
        if (CalendarName(now) != TimeNameOf(name)) {
            std::printf("round %d: the saves may have fallen into two seconds; trying again\n", round);
            continue;
        }
        EXPECT_EQ(FilesWithBytesIn(desktop_), (FilesAndBytes{{name, text.saved}}));
        EXPECT_EQ(FileIdentityOf(desktop_ + name), identity) << "the file was written again";
        return;
    }
    FAIL() << "no round of saves fitted into one second";
}

// A time name whose file must not be replaced is taken like any other: the
// text goes to the next name.
TEST_F(SaveTest, TimeNameHeldByAReadOnlyFileSendsTheTextToTheNextName)
{
    App app(FreshProgramFolder("cs_readonlytime"));
    // Every name the click can take in the next half minute is a read-only file.
    SYSTEMTIME now;
    GetLocalTime(&now);
    FilesAndBytes expected;
    for (const std::string& name : NamesBetween(now, SecondsLater(now, 30))) {
        ASSERT_TRUE(WriteFileBytes(desktop_ + name, "只读的旧内容"));
        ASSERT_TRUE(SetFileAttributesA((desktop_ + name).c_str(), FILE_ATTRIBUTE_READONLY));
        expected[name] = "只读的旧内容";
    }
    const CopiedText text = DifferentTexts()[1];
    SetClipboardUnicode(text.text);
    ASSERT_TRUE(app.SaveByTime(text.saved));

    const std::string saved = FileHolding(desktop_, text.saved);
    ASSERT_NE(saved, "") << "the text was not saved";
    expected[TimeNameOf(saved) + " (2).txt"] = text.saved;
    EXPECT_EQ(FilesWithBytesIn(desktop_), expected);
    for (const auto& [name, bytes] : expected) {
        if (name != saved) {
            EXPECT_TRUE(GetFileAttributesA((desktop_ + name).c_str()) & FILE_ATTRIBUTE_READONLY) << name;
        }
    }
}

namespace {
// 64 MB of text, put on the clipboard once for every row.
const Bytes& LargeText()
{
    static const Bytes text = LinesOfText(64u << 20);
    return text;
}
}  // namespace

class LargeTextSave : public OneProgramTable<Named> {
public:
    static void SetUpTestSuite() { ASSERT_TRUE(PutTextOnClipboard(LargeText())); }

protected:
    void SetUp() override
    {
        desktop_ = DesktopFolder();
        EmptyFolder(desktop_);
    }
    void TearDown() override
    {
        SaveTest::TearDown();
        // Left on the desk's desktop, the file would be read at every later
        // save there, by the watch of each test that does not empty it.
        EmptyFolder(desktop_);
    }
};

TEST_P(LargeTextSave, SixtyFourMegabytesAreSavedWhole)
{
    App& app = Program("cs_large");
    if (GetParam() == Named::ByTime) {
        ASSERT_TRUE(app.SaveByTime(LargeText()));
    } else {
        ASSERT_TRUE(app.SaveTyped("大文本", LargeText())) << "the input box did not come and go";
        EXPECT_EQ(FileNamesIn(desktop_), std::vector<std::string>{"大文本.txt"});
    }
    EXPECT_EQ(FileNamesIn(desktop_).size(), 1u);
    // The save's watch has read the new file and compared it with the text.
    EXPECT_EQ(app.LastSave().written.size(), 1u) << app.LastSave().Describe();
    EXPECT_TRUE(app.Answers());
}

INSTANTIATE_TEST_SUITE_P(Clipboard, LargeTextSave, ::testing::Values(Named::ByTime, Named::Typed),
                         [](const ::testing::TestParamInfo<Named>& info) {
                             return std::string(info.param == Named::ByTime ? "ByTime" : "ByTypedName");
                         });

// --- the input box -------------------------------------------------------------

TEST_F(SaveTest, InputBoxLooksAsExpectedAndDisablesTheMainWindow)
{
    App app(FreshProgramFolder("cs_box"));
    const HWND box = OpenInputBox(app);
    ASSERT_TRUE(box);
    EXPECT_EQ(GetWindow(box, GW_OWNER), app.Main());
    EXPECT_FALSE(IsWindowEnabled(app.Main()));

    const HWND prompt = ChildWithClass(box, "Static");
    ASSERT_TRUE(prompt);
    EXPECT_EQ(TextOf(prompt), kBoxPrompt);
    const HWND entry = EntryOf(box);
    ASSERT_TRUE(entry);
    EXPECT_EQ(TextOf(entry), "");
    EXPECT_EQ(FocusOf(app.Pid()), entry);
    EXPECT_EQ(TextOf(GetDlgItem(box, IDOK)), "确认输入(&O)");
    EXPECT_EQ(TextOf(GetDlgItem(box, IDCANCEL)), "取消(&C)");
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(box, IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
    EXPECT_TRUE(GetWindowLongA(box, GWL_STYLE) & WS_SYSMENU) << "the box has a close box";

    PostMessageA(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
    WaitForBoxToClose(app, box);
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
}

enum class Confirm { Button, Enter, AltO };

namespace {
struct NamedCase {
    const char* label;
    std::wstring typed;
    Confirm confirm;
    const char* file;
};
void PrintTo(const NamedCase& row, std::ostream* os) { *os << row.label; }
}  // namespace

using NamedSave = SaveTable<NamedCase>;

TEST_P(NamedSave, TypedNameGetsTxtAppended)
{
    App app(FreshProgramFolder("cs_named"));
    SetClipboardBytes("命名的内容");
    SaveNamed(app, GetParam().typed, "命名的内容", [confirm = GetParam().confirm](HWND box) {
        switch (confirm) {
        case Confirm::Button: ClickConfirm(box); break;
        case Confirm::Enter: PressKey(VK_RETURN); break;
        case Confirm::AltO: PressKey('O', false, true); break;
        }
    });
    EXPECT_EQ(SortedFilesIn(desktop_), std::vector<std::string>{GetParam().file});
    EXPECT_EQ(ReadFileBytes(desktop_ + GetParam().file), "命名的内容");
}

INSTANTIATE_TEST_SUITE_P(Box, NamedSave,
                         ::testing::Values(NamedCase{"ChineseByButton", L"笔记1", Confirm::Button, "笔记1.txt"},
                                           NamedCase{"TxtKeptByEnter", L"a.txt", Confirm::Enter, "a.txt.txt"},
                                           NamedCase{"ChineseByAltO", L"快捷确认", Confirm::AltO, "快捷确认.txt"},
                                           NamedCase{"BlanksInsideByButton", L"x y z", Confirm::Button,
                                                     "x y z.txt"},
                                           // Only alike to device names: 乗 ends in the byte of a backslash.
                                           NamedCase{"TrailByteBeforeCon", L"乗CON", Confirm::Button, "乗CON.txt"},
                                           NamedCase{"LongerThanADevice", L"CONSOLE", Confirm::Button,
                                                     "CONSOLE.txt"}),
                         RowName<NamedCase>);

namespace {
struct CancelCase {
    const char* label;
    std::function<void(HWND box)> cancel;
};
void PrintTo(const CancelCase& row, std::ostream* os) { *os << row.label; }
}  // namespace

using CancelledBox = SaveTable<CancelCase>;

TEST_P(CancelledBox, WritesNoFile)
{
    App app(FreshProgramFolder("cs_cancel"));
    SetClipboardBytes("不应保存");
    SaveNamed(app, L"取消了", "不应保存", GetParam().cancel);
    EXPECT_TRUE(FileNamesIn(desktop_).empty());
    EXPECT_TRUE(app.LastSave().written.empty()) << app.LastSave().Describe();
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
    EXPECT_TRUE(app.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Box, CancelledBox,
    ::testing::Values(
        CancelCase{"CancelButton", [](HWND box) { PostMessageA(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0); }},
        CancelCase{"AltC", [](HWND) { PressKey('C', false, true); }},
        CancelCase{"Esc", [](HWND) { PressKey(VK_ESCAPE); }},
        CancelCase{"CloseMessage", [](HWND box) { PostMessageA(box, WM_CLOSE, 0, 0); }},
        CancelCase{"CloseBox", [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }}),
    RowName<CancelCase>);

namespace {
struct BlankNameCase {
    const char* label;
    std::wstring typed;
};
void PrintTo(const BlankNameCase& row, std::ostream* os) { *os << row.label; }
}  // namespace

using BlankTypedName = SaveTable<BlankNameCase>;

// Confirmed, such a name would make or replace ".txt": the box stays open and
// says why, and a name typed then is saved.
TEST_P(BlankTypedName, SavesNothingAndTheBoxSaysWhy)
{
    App app(FreshProgramFolder("cs_blank"));
    ASSERT_TRUE(WriteFileBytes(desktop_ + ".txt", "已有的内容"));
    SetClipboardBytes("有名字才保存");
    ASSERT_TRUE(app.Save("有名字才保存", [&] {
        const HWND box = OpenInputBox(app);
        EXPECT_TRUE(box) << "the input box did not open";
        if (!box) return false;
        const HWND prompt = GetDlgItem(box, 300);
        const std::string asked = TextOf(prompt);
        TypeName(box, GetParam().typed);
        ClickConfirm(box);
        EXPECT_TRUE(WaitUntil([&] { return TextOf(prompt) != asked; })) << "the box does not say why";
        EXPECT_NE(TextOf(prompt).find("文件名不能为空"), std::string::npos) << TextOf(prompt);
        EXPECT_TRUE(IsWindowVisible(box)) << "the box closed";
        EXPECT_EQ(ReadFileBytes(desktop_ + ".txt"), "已有的内容");
        EXPECT_EQ(FileNamesIn(desktop_).size(), 1u);
        TypeName(box, L"有名字");
        ClickConfirm(box);
        WaitForBoxToClose(app, box);
        return !::testing::Test::HasFatalFailure();
    }));
    EXPECT_TRUE(app.LastSave().Wrote(desktop_ + "有名字.txt")) << app.LastSave().Describe();
    EXPECT_EQ(ReadFileBytes(desktop_ + ".txt"), "已有的内容");
}

INSTANTIATE_TEST_SUITE_P(Box, BlankTypedName,
                         ::testing::Values(BlankNameCase{"Empty", L""}, BlankNameCase{"Spaces", L"   "},
                                           BlankNameCase{"IdeographicSpace", L"\u3000"}),
                         RowName<BlankNameCase>);

// --- the name the box proposes ----------------------------------------------------

namespace {
// A first line longer than the 40 characters proposed, and those 40.
const Bytes kLongLine = "甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸子丑寅卯辰";
const Bytes kLongLineProposed = kLongLine.substr(0, 80);

// A format beside the copied text, which may mark it as not to be recorded.
ClipboardItem Mark(const char* format, DWORD value) { return {RegisterClipboardFormatA(format), DwordData(value)}; }

struct ProposalCase {
    const char* label;
    Bytes text;                         // copied as CF_TEXT
    std::vector<ClipboardItem> beside;  // put on the clipboard after it
    std::vector<Bytes> taken;           // names of files on the desktop before the box opens, without ".txt"
    std::vector<Bytes> takenWhileOpen;  // the same, made while the box is open
    Bytes proposed;                     // the box's entry as it opens
    std::wstring typed;                 // typed over the proposal; none: Enter takes it
    Bytes savedAs;                      // the desktop file that gets the text
};
void PrintTo(const ProposalCase& row, std::ostream* os) { *os << row.label; }
}  // namespace

using ProposedName = SaveTable<ProposalCase>;

// Enter on the proposal replaces nothing the user never named, and the box
// never shows a text its program marked as private; a typed name is saved as
// ever.
TEST_P(ProposedName, NamesNoExistingFileAndNoMarkedText)
{
    const ProposalCase& row = GetParam();
    const Bytes kept = "已有的文件";
    for (const Bytes& name : row.taken) ASSERT_TRUE(WriteFileBytes(desktop_ + name + ".txt", kept));
    App app(FreshProgramFolder("cs_proposal"));
    std::vector<ClipboardItem> copy{{CF_TEXT, AnsiData(row.text)}};
    copy.insert(copy.end(), row.beside.begin(), row.beside.end());
    ASSERT_TRUE(PutOnClipboard(copy));
    const HWND box = OpenInputBox(app);
    ASSERT_TRUE(box) << "the input box did not open";
    EXPECT_EQ(TextOf(EntryOf(box)), row.proposed);
    for (const Bytes& name : row.takenWhileOpen) ASSERT_TRUE(WriteFileBytes(desktop_ + name + ".txt", kept));
    const std::string saved = desktop_ + row.savedAs;
    const bool replacing = Exists(saved);
    ASSERT_TRUE(app.Save(row.text, [&] {
        if (!row.typed.empty()) TypeName(box, row.typed);
        PressKey(VK_RETURN);
        WaitForBoxToClose(app, box);
        return !::testing::Test::HasFatalFailure();
    }));
    EXPECT_EQ(app.LastSave().written, std::vector<std::string>{replacing ? saved + " (replaced)" : saved})
        << app.LastSave().Describe();
    for (const std::vector<Bytes>* names : {&row.taken, &row.takenWhileOpen}) {
        for (const Bytes& name : *names) {
            if (name + ".txt" != row.savedAs) {
                EXPECT_EQ(ReadFileBytes(desktop_ + name + ".txt"), kept) << name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Box, ProposedName,
    ::testing::Values(
        ProposalCase{"NameTaken", "标题\r\n正文", {}, {"标题"}, {}, "标题 (2)", L"", "标题 (2).txt"},
        ProposalCase{"NameAndCopyTwoTaken", "标题\r\n正文", {}, {"标题", "标题 (2)"}, {}, "标题 (3)", L"",
                     "标题 (3).txt"},
        // The number follows the 40 characters, so it is never cut away.
        ProposalCase{"LongNameTaken", kLongLine + "\r\n正文", {}, {kLongLineProposed}, {},
                     kLongLineProposed + " (2)", L"", kLongLineProposed + " (2).txt"},
        ProposalCase{"NameTakenWhileTheBoxIsOpen", "标题\r\n正文", {}, {}, {"标题"}, "标题", L"", "标题 (2).txt"},
        ProposalCase{"TypedNameOfAFileReplacesIt", "标题\r\n正文", {}, {"标题"}, {}, "标题 (2)", L"标题",
                     "标题.txt"},
        ProposalCase{"MarkedViewerIgnore", "密码甲\r\n", {Mark(kViewerIgnore, 1)}, {}, {}, "", L"记下的",
                     "记下的.txt"},
        ProposalCase{"MarkedExcludeFromMonitors", "密码乙", {Mark(kExcludeFromMonitors, 1)}, {}, {}, "", L"记下的",
                     "记下的.txt"},
        ProposalCase{"MarkedNotForHistory", "验证码 123456", {Mark(kCanIncludeInHistory, 0)}, {}, {}, "",
                     L"记下的", "记下的.txt"},
        ProposalCase{"MarkedNotForCloud", "验证码 654321", {Mark(kCanUploadToCloud, 0)}, {}, {}, "", L"记下的",
                     "记下的.txt"},
        ProposalCase{"HistoryAllowedIsNoMark", "可以记录", {Mark(kCanIncludeInHistory, 1)}, {}, {}, "可以记录", L"",
                     "可以记录.txt"}),
    RowName<ProposalCase>);

TEST_F(SaveTest, ClipboardIsReadAfterTheInputBoxCloses)
{
    App app(FreshProgramFolder("cs_late"));
    SetClipboardBytes("点击时的内容");
    SaveNamed(app, L"后来", "输入框打开后复制的内容", [](HWND box) {
        SetClipboardBytes("输入框打开后复制的内容");
        ClickConfirm(box);
    });
    EXPECT_EQ(ReadFileBytes(desktop_ + "后来.txt"), "输入框打开后复制的内容");
}

// --- a busy clipboard ----------------------------------------------------------

namespace {
struct BusyCase {
    const char* label;
    bool briefly;  // let go 100 ms after the click, while the program retries; else held until the save has ended
    Named named;
    bool exists;   // a file has the typed name already
};
void PrintTo(const BusyCase& row, std::ostream* os) { *os << row.label; }
}  // namespace

using BusyClipboard = OneProgramTable<BusyCase>;

// A clipboard another program holds open: let go while the program retries,
// the text is saved; held beyond the retries, nothing is written and a file
// of the name keeps its bytes, and the same save goes through once it is free.
TEST_P(BusyClipboard, IsSavedOnlyOnceLetGo)
{
    const BusyCase& c = GetParam();
    App& app = Program("cs_busy");
    const Bytes text = "新的内容";
    if (c.exists) {
        ASSERT_TRUE(WriteFileBytes(desktop_ + "保留.txt", "旧的内容"));
    }
    SetClipboardBytes(text);
    auto save = [&](const std::function<void(HWND box)>& close = ClickConfirm) {
        if (c.named == Named::ByTime) {
            ASSERT_TRUE(app.SaveByTime(text));
        } else {
            SaveNamed(app, L"保留", text, close);
        }
    };
    const std::vector<std::string> before = FileNamesIn(desktop_);
    if (c.briefly) {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.Held()) << "the test could not hold the clipboard";
        // The click starts at once; the clipboard is let go while the program retries.
        holder.ReleaseAfter(100);
        save();
        const ULONGLONG held = holder.HeldAfterReleaseCallMs();
        const std::vector<std::string> files = FileNamesIn(desktop_);
        ASSERT_EQ(files.size(), 1u) << "the other program let go " << held << " ms after the click";
        EXPECT_EQ(ReadFileBytes(desktop_ + files[0]), text);
        return;
    }
    {
        // Held from before the click (or its confirmation) until the program has given up.
        std::optional<ClipboardHolder> holder;
        if (c.named == Named::ByTime) holder.emplace();
        save([&](HWND box) {
            holder.emplace();
            ClickConfirm(box);
        });
        ASSERT_TRUE(holder && holder->Held()) << "the test could not hold the clipboard";
        EXPECT_TRUE(app.LastSave().written.empty()) << app.LastSave().Describe();
        EXPECT_EQ(FileNamesIn(desktop_), before);
        if (c.exists) {
            EXPECT_EQ(ReadFileBytes(desktop_ + "保留.txt"), "旧的内容");
        }
        EXPECT_TRUE(app.Answers());
    }
    // With the clipboard free again the same save goes through.
    save();
    EXPECT_EQ(app.LastSave().written.size(), 1u) << app.LastSave().Describe();
    if (c.named == Named::Typed) {
        EXPECT_EQ(ReadFileBytes(desktop_ + "保留.txt"), text);
    }
}

INSTANTIATE_TEST_SUITE_P(Clipboard, BusyClipboard,
                         ::testing::Values(BusyCase{"LetGoDuringTheRetriesByTime", true, Named::ByTime, false},
                                           BusyCase{"HeldBeyondTheRetriesByTime", false, Named::ByTime, false},
                                           BusyCase{"HeldBeyondTheRetriesByTypedName", false, Named::Typed, false},
                                           BusyCase{"HeldBeyondTheRetriesOverAFile", false, Named::Typed, true}),
                         RowName<BusyCase>);

// --- replacing an existing file -------------------------------------------------

namespace {
struct ReplaceCase {
    const char* label;
    Bytes before;
    Bytes after;
};
void PrintTo(const ReplaceCase& row, std::ostream* os) { *os << row.label; }
}  // namespace

using ExistingFile = SaveTable<ReplaceCase>;

TEST_P(ExistingFile, IsReplacedWithExactlyTheNewBytes)
{
    WriteFileBytes(desktop_ + "同名.txt", GetParam().before);
    App app(FreshProgramFolder("cs_replace"));
    SetClipboardBytes(GetParam().after);
    SaveNamed(app, L"同名", GetParam().after);
    EXPECT_EQ(ReadFileBytes(desktop_ + "同名.txt"), GetParam().after);
    EXPECT_EQ(FileNamesIn(desktop_).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Save, ExistingFile,
    ::testing::Values(ReplaceCase{"Shorter", "很长很长的旧内容\r\n第二行\r\n第三行", "短"},
                      ReplaceCase{"Longer", "短", "比原来长得多的新内容\r\n第二行"}),
    RowName<ReplaceCase>);

// A replacement that the drive has no room for beside the old file.
TEST_F(SaveTest, AFullDriveKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const char* drive = std::getenv("CLIPTEXT_SMALL_DRIVE");
    if (!drive || !*drive) GTEST_SKIP() << "no small drive: scripts/test.sh mounts a 1 MB one as S:";
    const std::string program = FreshProgramFolder("cs_failedreplace");
    std::string folder = drive;
    if (folder.back() != '\\') folder += '\\';
    folder += "cs_failedreplace\\";
    MakeFolder(folder);
    EmptyFolder(folder);
    ASSERT_TRUE(WriteFileBytes(program + "\\Set.dat", "[Set]\r\nHH=" + folder + "\r\n"));
    const Bytes old(600u << 10, 'o');
    const Bytes text(600u << 10, 'n');
    const std::string path = folder + "保留.txt";
    ASSERT_TRUE(WriteFileBytes(path, old));
    App app(program);
    app.Watch(folder);
    SetClipboardBytes(text);
    SaveNamed(app, L"保留", text);

    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{"保留.txt"});
    EXPECT_TRUE(ReadFileBytes(path) == old) << "the old file changed";
    EmptyFolder(folder);
}

// --- out of memory -------------------------------------------------------------

namespace {

// fatal_probe.exe runs into an allocation that cannot succeed; it has no main
// window, so it is started as a plain Process, not as an App.
struct DismissCase {
    const char* label;
    std::function<void(HWND box)> dismiss;
};
void PrintTo(const DismissCase& row, std::ostream* os) { *os << row.label; }

class OutOfMemory : public ::testing::TestWithParam<DismissCase> {};

}  // namespace

TEST_P(OutOfMemory, ShowsAnErrorBoxThenEndsWithMinusOneWithoutTheExitRoutine)
{
    const std::string folder = FreshProgramFolder("cs_fatal");
    Process probe(folder + "\\fatal_probe.exe");
    const HWND box = WaitForTopWindow(probe.Pid(), "#32770", "错误", kSlow);
    ASSERT_TRUE(box) << "no error box";
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);

    bool mentionsMemory = false, hasIcon = false;
    std::vector<HWND> buttons;
    for (HWND c : ChildrenOf(box)) {
        if (!IsWindowVisible(c)) continue;
        const std::string cls = ClassOf(c);
        if (_stricmp(cls.c_str(), "Static") == 0) {
            if (TextOf(c).find("内存不足") != std::string::npos) mentionsMemory = true;
            if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && SendMessageA(c, STM_GETICON, 0, 0))
                hasIcon = true;
        } else if (_stricmp(cls.c_str(), "Button") == 0) {
            buttons.push_back(c);
        }
    }
    EXPECT_TRUE(mentionsMemory);
    EXPECT_TRUE(hasIcon) << "an error box shows its icon";
    ASSERT_EQ(buttons.size(), 1u) << "an OK box";
    EXPECT_EQ(GetDlgCtrlID(buttons[0]), IDOK);
    // The box's thread handles its messages, and the process is still there.
    EXPECT_TRUE(WaitForInputHandled(probe.Pid(), kSlow));
    EXPECT_TRUE(probe.Running()) << "the process does not wait for the box";
    // The clipboard it had open when the memory ran out is free for others.
    EXPECT_TRUE(ClipboardHolder().Held()) << "the clipboard is held while the box is shown";

    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }, kSlow)) << "the box is not in front";
    GetParam().dismiss(box);
    EXPECT_EQ(probe.WaitForExit(kSlow), 0xFFFFFFFFu);
    EXPECT_FALSE(Exists(folder + "\\exit_routine_ran"));
}

INSTANTIATE_TEST_SUITE_P(
    Fatal, OutOfMemory,
    ::testing::Values(DismissCase{"OkButton", [](HWND box) { PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
                      DismissCase{"Enter", [](HWND) { PressKey(VK_RETURN); }}),
    [](const ::testing::TestParamInfo<DismissCase>& info) { return std::string(info.param.label); });
