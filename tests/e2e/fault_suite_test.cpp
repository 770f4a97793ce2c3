// Faults and bad input around a save. Whatever goes wrong, the program must
// stay alive and answering, and no file the user already had may be lost,
// truncated or left beside a temporary file. Each group is a table whose rows
// are tests of their own (FaultSuite/<Group>.<Test>/<Row>) sharing one
// program folder; each row prints a "[faults]" line of what actually happened
// under this platform, and each group ends with a summary line that
// scripts/faults.sh collects.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/in_program_reader.h"
#include "tests/unit/wic_codec.h"

using namespace e2e;

namespace {

const char kSettingsSaveText[] = "保存设置";
constexpr std::size_t kSettingsSaveButton = 2;       // children of the settings window, top first
constexpr std::size_t kSettingsFolderBox = 4;
constexpr DWORD kLong = 15000;  // generous: the machine running these is small and busy
constexpr DWORD kNotHeld = ~0u;

// --- the program ------------------------------------------------------------

// Puts `folder` into the settings window and presses "保存设置"; true when
// the window then closed.
bool StoreFolderThroughSettings(const App& app, const Bytes& folder)
{
    const HWND settings = app.OpenSettings(kLong);
    if (!settings) return false;
    const std::vector<HWND> children = ChildrenOf(settings);
    if (children.size() <= kSettingsFolderBox || TextOf(children[kSettingsSaveButton]) != kSettingsSaveText)
        return false;
    // The box is disabled for the user, but takes text sent to it.
    SetTextOf(children[kSettingsFolderBox], folder);
    PostMessageA(children[kSettingsSaveButton], BM_CLICK, 0, 0);
    return WaitUntil([&] { return !IsWindow(settings); }, kLong) && app.Answers();
}

// One program folder with its own copy of the program and Set.dat. The
// program is started again when a row left it dead, hung or in a window.
class Session {
public:
    explicit Session(const std::string& name) : name_("faults-" + name) { Reset(); }

    const std::string& Folder() const { return folder_; }
    std::string Out() const { return folder_ + "\\out"; }
    std::string SettingsFile() const { return folder_ + "\\Set.dat"; }

    void Reset()
    {
        app_.reset();
        folder_ = FreshProgramFolder(name_);
    }
    void WriteSettings(const Bytes& value) const { WriteFileBytes(SettingsFile(), "[Set]\r\nHH=" + value + "\r\n"); }
    // Saves are checked there too, besides the program's folder and the desktop.
    void Watch(const std::string& folder) { watched_.push_back(folder); }

    App& Start()
    {
        app_.reset();
        app_ = std::make_unique<App>(folder_);
        for (const std::string& f : watched_) app_->Watch(f);
        return *app_;
    }
    App& Ready()
    {
        if (!app_ || !app_->Answers() || !IsWindowEnabled(app_->Main())) Start();
        return *app_;
    }

private:
    std::string name_;
    std::string folder_;
    std::vector<std::string> watched_;
    std::unique_ptr<App> app_;
};

// --- files ------------------------------------------------------------------

// Saves `text` under the typed `name` while the test keeps the file at `path`
// open with the sharing `holdShare` (or not at all, kNotHeld), as another
// program would.
void SaveTypedWhileHeld(App& app, const std::string& path, DWORD holdShare, const Bytes& name, const Bytes& text)
{
    HANDLE held = INVALID_HANDLE_VALUE;
    if (holdShare != kNotHeld) {
        held = CreateFileA(path.c_str(), GENERIC_READ, holdShare, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(held, INVALID_HANDLE_VALUE) << "could not hold the file";
    }
    EXPECT_TRUE(app.SaveTyped(name, text)) << "the input box did not come and go";
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
}

bool IsFolder(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Text without zero bytes, numbered line by line so that a piece out of
// place shows.
Bytes Pattern(std::size_t size, char tag)
{
    Bytes line = std::string(1, tag) + "00000000 文本\r\n";
    Bytes text;
    text.reserve(size + line.size());
    while (text.size() < size) {
        text += line;
        // The next number, counted in the line itself: 64 MB are four million lines.
        for (std::size_t digit = 8; digit > 0 && ++line[digit] > '9'; --digit) line[digit] = '0';
    }
    text.resize(size);
    return text;
}

Bytes Repeat(const Bytes& piece, int times)
{
    Bytes text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// --- the record ---------------------------------------------------------------

// What the rows of one group recorded, by the group's test suite name.
struct GroupCount {
    std::string title;
    int tried = 0;
    int survived = 0;
    int lost = 0;
};

std::map<std::string, GroupCount>& GroupCounts()
{
    static std::map<std::string, GroupCount> counts;
    return counts;
}

// Prints each group's summary once its rows have run. It only reports: every
// row fails by itself when the program did not survive it or a file was lost.
class GroupSummary : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override
    {
        const auto count = GroupCounts().find(suite.name());
        if (count == GroupCounts().end()) return;
        const GroupCount& c = count->second;
        std::printf("[faults] %s: tried %d, survived %d, files lost %d\n", c.title.c_str(), c.tried, c.survived,
                    c.lost);
        std::fflush(stdout);
    }
};

const bool kGroupSummaryListens = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new GroupSummary);
    return true;
}();

// Row names for GoogleTest, from the labels: the ASCII words run together,
// a decimal point as "_" ("1.5 s" gives 1_5S, not 15S).
std::string RowName(const std::string& label)
{
    auto digitAt = [&](std::size_t i) {
        return i < label.size() && std::isdigit(static_cast<unsigned char>(label[i]));
    };
    std::string name;
    bool wordStart = true;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(label[i]);
        if (c == '.' && i > 0 && digitAt(i - 1) && digitAt(i + 1)) {
            name += '_';
        } else if (c < 0x80 && (std::isalnum(c) || c == '_')) {
            name += static_cast<char>(wordStart ? std::toupper(c) : c);
            wordStart = false;
            continue;
        }
        wordStart = true;
    }
    return name;
}

struct NameFromLabel {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return RowName(info.param.label);
    }
};

// A group: a table of rows sharing one program folder (and the program
// running in it), made when the first row runs and ended after the last.
template <class Row>
class FaultGroup : public ::testing::TestWithParam<Row> {
public:
    static void TearDownTestSuite() { session.reset(); }

protected:
    static void Open(const char* title, const char* folder)
    {
        group = title;
        session = std::make_unique<Session>(folder);
    }

    void TearDown() override
    {
        if (!::testing::Test::IsSkipped() && !::testing::Test::HasFatalFailure()) {
            EXPECT_TRUE(recorded_) << "the row recorded no outcome";
        }
    }

    // Records the row: a "[faults]" line and its part of the group's summary.
    // The row fails when the program did not survive or a file was lost.
    void Record(const std::string& label, bool survived, const SaveOutcome& o, std::string note = "")
    {
        recorded_ = true;
        GroupCount& count = GroupCounts()[::testing::UnitTest::GetInstance()->current_test_suite()->name()];
        count.title = group;
        ++count.tried;
        count.survived += survived ? 1 : 0;
        count.lost += o.lost;
        while (!note.empty() && note.back() == ' ') note.pop_back();
        if (!note.empty()) note.insert(0, "; ");
        std::printf("[faults]   %s / %s: %s%s%s\n", group.c_str(), label.c_str(),
                    survived ? "" : "PROGRAM DIED OR STOPPED ANSWERING; ", o.Describe().c_str(), note.c_str());
        std::fflush(stdout);
        EXPECT_TRUE(survived) << label;
        EXPECT_EQ(o.lost, 0) << label << ": " << o.Describe();
    }

    inline static std::string group;
    inline static std::unique_ptr<Session> session;

private:
    bool recorded_ = false;
};

// --- resources ------------------------------------------------------------------

struct Usage {
    DWORD gdiObjects;
    DWORD userObjects;
    std::size_t windows;  // top-level (shown or not), message-only and child windows
    SIZE_T privateBytes;
};

BOOL CALLBACK CountWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<std::size_t*>(count);
    return TRUE;
}

struct WindowSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnedTop(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid) search->found.push_back(window);
    return TRUE;
}

// Every window of a process: the USER objects that Wine's GetGuiResources
// does not count.
std::size_t WindowsOf(DWORD pid)
{
    WindowSearch search{pid, {}};
    EnumWindows(CollectOwnedTop, reinterpret_cast<LPARAM>(&search));
    for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr))
        CollectOwnedTop(w, reinterpret_cast<LPARAM>(&search));
    std::size_t count = search.found.size();
    for (HWND top : search.found) EnumChildWindows(top, CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Whether GetGuiResources counts each kind of object here, asked about this
// process while it surely holds a brush and a window. Wine's is a stub that
// gives 0; that is printed once, and the comparisons of those counts are left
// out rather than passed.
struct GuiCounts {
    bool gdi;
    bool user;
};

GuiCounts GuiResourcesCounted()
{
    static const GuiCounts counted = [] {
        const HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        const HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        const GuiCounts c{GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) > 0,
                          GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS) > 0};
        DestroyWindow(window);
        DeleteObject(brush);
        if (!c.gdi || !c.user) {
            std::printf("[faults] environment: GetGuiResources gives 0 for a process holding a brush and a window "
                        "(a stub in Wine): %s not compared; the GDI objects the program counts itself, windows "
                        "and private bytes are the measure\n",
                        !c.gdi && !c.user ? "GDI and USER object counts" : !c.gdi ? "GDI objects" : "USER objects");
            std::fflush(stdout);
        }
        return c;
    }();
    return counted;
}

Usage UsageOf(const App& app)
{
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(app.Process(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    // Wine leaves PrivateUsage at 0 for other processes but fills
    // PagefileUsage (its anonymous resident memory), which Windows keeps
    // equal to it.
    const SIZE_T privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    return {GetGuiResources(app.Process(), GR_GDIOBJECTS), GetGuiResources(app.Process(), GR_USEROBJECTS),
            WindowsOf(app.Pid()), privateBytes};
}

std::string Describe(const Usage& u)
{
    return "GDI " + std::to_string(u.gdiObjects) + ", USER " + std::to_string(u.userObjects) + ", windows " +
           std::to_string(u.windows) + ", private " + std::to_string(u.privateBytes / 1024) + " KB";
}

// ---------------------------------------------------------------------------

// Names typed into the input box that Windows forbids, that name devices, that
// lead into subfolders or that make the path too long. A name is saved only
// where it is a possible path, and never makes a folder it names.
enum class Expect { Nothing, File, OneFile };
struct NameRow {
    friend void PrintTo(const NameRow& row, std::ostream* out) { *out << row.label; }
    const char* label;
    Bytes name;
    Expect expect;
    const char* file;  // relative to the save folder, for Expect::File; null: the name and ".txt"
};
const NameRow kNameRows[] = {
    {"backslash into an existing subfolder", "sub\\back", Expect::File, "sub\\back.txt"},
    {"slash into an existing subfolder", "sub/slash", Expect::File, "sub\\slash.txt"},
    {"Chinese name into an existing subfolder", "sub\\笔记", Expect::File, "sub\\笔记.txt"},
    {"backslash into a missing subfolder", "gone\\back", Expect::Nothing, nullptr},
    {"slash into a missing subfolder", "gone/slash", Expect::Nothing, nullptr},
    {"Chinese name into a missing Chinese subfolder", "没有\\笔记", Expect::Nothing, nullptr},
    {"colon", "a:colon", Expect::Nothing, nullptr},
    {"colon in an existing subfolder", "sub\\a:b", Expect::Nothing, nullptr},
    {"asterisk", "a*star", Expect::Nothing, nullptr},
    {"question mark", "a?query", Expect::Nothing, nullptr},
    {"question mark after Chinese", "为什么?", Expect::Nothing, nullptr},
    {"double quote", "a\"quote", Expect::Nothing, nullptr},
    {"less-than sign", "a<less", Expect::Nothing, nullptr},
    {"greater-than sign", "a>more", Expect::Nothing, nullptr},
    {"vertical bar", "a|bar", Expect::Nothing, nullptr},
    {"device CON", "CON", Expect::Nothing, nullptr},
    {"device con in lower case", "con", Expect::Nothing, nullptr},
    {"device NUL", "NUL", Expect::Nothing, nullptr},
    {"device COM1", "COM1", Expect::Nothing, nullptr},
    {"device PRN", "PRN", Expect::Nothing, nullptr},
    {"device name with an extension, CON.txt", "CON.txt", Expect::Nothing, nullptr},
    {"device name with an extension, nul.log", "nul.log", Expect::Nothing, nullptr},
    {"device name with a blank, com1 .backup", "com1 .backup", Expect::Nothing, nullptr},
    {"device name in an existing subfolder", "sub\\Prn", Expect::Nothing, nullptr},
    {"path just over MAX_PATH (240-byte name)", Bytes(240, 'm'), Expect::Nothing, nullptr},
    {"300-byte name", Bytes(300, 'n'), Expect::Nothing, nullptr},
    // Short enough in characters, which is what the platform counts.
    {"150 Chinese characters (300 bytes)", Repeat("名", 150), Expect::OneFile, nullptr},
    // The longest that Wine keeps whole: Linux holds 255 bytes of UTF-8 in
    // a name, 83 Chinese characters with ".txt"; longer names Wine cuts.
    {"83 Chinese characters (166 bytes)", Repeat("名", 83), Expect::File, nullptr},
};

class Names : public FaultGroup<NameRow> {
public:
    static void SetUpTestSuite()
    {
        Open("names", "names");
        MakeFolder(session->Out());
        session->WriteSettings(session->Out());
    }
};

// The folders below `folder`, relative to it.
std::vector<std::string> FoldersBelow(const std::string& folder)
{
    std::vector<std::string> found;
    WalkFolder(folder, [](const std::string&) {}, [&](const std::string& path) {
        found.push_back(path.substr(folder.size() + 1));
    });
    return found;
}

TEST_P(Names, SurvivesAndLosesNothing)
{
    const NameRow& c = GetParam();
    const Bytes text = "名字测试 names\r\n";
    App& app = session->Ready();
    EmptyFolder(session->Out());
    MakeFolder(session->Out() + "\\sub");
    SetClipboardBytes(text);
    EXPECT_TRUE(app.SaveTyped(c.name, text)) << "the input box did not come and go";
    const SaveOutcome o = app.LastSave();
    Record(c.label, app.Answers(), o);
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
    const Bytes file = c.expect == Expect::File ? (c.file ? Bytes(c.file) : c.name + ".txt") : Bytes();
    if (c.expect == Expect::Nothing) {
        EXPECT_TRUE(o.written.empty()) << o.Describe();
    } else {
        EXPECT_EQ(o.written.size(), 1u) << o.Describe();
    }
    if (c.expect == Expect::File) {
        EXPECT_TRUE(o.Wrote(session->Out() + "\\" + file)) << o.Describe();
        EXPECT_EQ(ReadFileBytes(session->Out() + "\\" + file), text);
    }
    // Nothing lands beside or in the subfolder but the file expected; a
    // "OneFile" name, which only the platform may cut, lands beside it.
    const bool inSub = file.rfind("sub\\", 0) == 0;
    EXPECT_EQ(FileNamesIn(session->Out() + "\\sub").size(), inSub ? 1u : 0u);
    EXPECT_EQ(FileNamesIn(session->Out()).size(), c.expect != Expect::Nothing && !inSub ? 1u : 0u);
    // A folder named in the name is never made.
    EXPECT_EQ(FoldersBelow(session->Out()), std::vector<std::string>{"sub"});
}

INSTANTIATE_TEST_SUITE_P(FaultSuite, Names, ::testing::ValuesIn(kNameRows), NameFromLabel());

// Existing files of the chosen name that must come through a save unchanged:
// their bytes, their attributes, and nothing beside them; one held open by
// another program is replaced by the same save once it is let go.
struct TargetRow {
    friend void PrintTo(const TargetRow& row, std::ostream* out) { *out << row.label; }
    const char* label;
    DWORD attributes;  // set on the existing file
    DWORD holdShare;   // the test keeps the file open with this sharing, or not at all
    bool folder;       // a folder takes the file's name
};
const TargetRow kTargetRows[] = {
    {"read-only file", FILE_ATTRIBUTE_READONLY, kNotHeld, false},
    {"hidden file", FILE_ATTRIBUTE_HIDDEN, kNotHeld, false},
    {"system file", FILE_ATTRIBUTE_SYSTEM, kNotHeld, false},
    {"read-only, hidden and system file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
     kNotHeld, false},
    {"file held open without sharing", 0, 0, false},
    {"file held open for reading, sharing reads", 0, FILE_SHARE_READ, false},
    {"file held open, sharing everything", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false},
    {"folder of that name", 0, kNotHeld, true},
};

class Targets : public FaultGroup<TargetRow> {
public:
    static void SetUpTestSuite()
    {
        Open("targets", "targets");
        MakeFolder(session->Out());
        session->WriteSettings(session->Out());
    }
};

TEST_P(Targets, SurvivesAndLosesNothing)
{
    const TargetRow& c = GetParam();
    const Bytes old = "旧的内容 old bytes\r\n";
    const Bytes text = "新的内容 new bytes\r\n";
    App& app = session->Ready();
    EmptyFolder(session->Out());
    const std::string name = RowName(c.label);
    const std::string path = session->Out() + "\\" + name + ".txt";
    if (c.folder) {
        MakeFolder(path);
        WriteFileBytes(path + "\\inside.txt", old);
    } else {
        ASSERT_TRUE(WriteFileBytes(path, old));
        if (c.attributes) {
            // Wine keeps DOS attributes where the file system lets it (in
            // extended attributes); without them the row would prove nothing.
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), c.attributes));
            ASSERT_EQ(GetFileAttributesA(path.c_str()) & c.attributes, c.attributes)
                << "the file did not keep its attributes";
        }
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    SetClipboardBytes(text);
    SaveTypedWhileHeld(app, path, c.holdShare, name, text);
    const SaveOutcome o = app.LastSave();
    Record(c.label, app.Answers(), o);
    EXPECT_TRUE(o.written.empty()) << o.Describe();
    EXPECT_EQ(GetFileAttributesA(path.c_str()), attributes) << "the attributes changed";
    EXPECT_EQ(FileNamesIn(session->Out()), (c.folder ? std::vector<std::string>{} : std::vector<std::string>{name + ".txt"}));
    if (c.folder) {
        EXPECT_TRUE(IsFolder(path));
        EXPECT_EQ(ReadFileBytes(path + "\\inside.txt"), old);
    } else {
        EXPECT_EQ(ReadFileBytes(path), old);
    }
    if (c.holdShare != kNotHeld) {
        EXPECT_TRUE(app.SaveTyped(name, text)) << "the input box did not come and go";
        EXPECT_EQ(ReadFileBytes(path), text) << "not replaced once let go";
    }
}

INSTANTIATE_TEST_SUITE_P(FaultSuite, Targets, ::testing::ValuesIn(kTargetRows), NameFromLabel());

// The clipboard holding a picture alone, or text with a zero byte.
bool PutTextWithZero()
{
    SetClipboardBytes(Bytes("before\0after", 12));
    return true;
}

// The pictures the harness puts there, as PNG files: PutPictureAsDib's
// translucent grey, PutPictureAsBitmap's colours made opaque.
const Bytes& DibPicture()
{
    static const Bytes png = wic_codec::Encode(2, 2, std::vector<std::uint32_t>(4, 0x7F7F7F7F));
    return png;
}
const Bytes& BitmapPicture()
{
    static const Bytes png = wic_codec::Encode(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    return png;
}
const Bytes& BeforeTheZero()
{
    static const Bytes before = "before";
    return before;
}

struct ClipboardRow {
    friend void PrintTo(const ClipboardRow& row, std::ostream* out) { *out << row.label; }
    const char* label;
    bool (*fill)();      // puts something on the clipboard
    bool existing;       // a text file of the typed name exists beforehand
    const Bytes& (*expected)();  // the saved file
    const char* extension = ".txt";  // of the saved file
};
const ClipboardRow kClipboardRows[] = {
    {"only a picture (CF_DIB)", PutPictureAsDib, false, DibPicture, ".png"},
    {"only a picture (CF_DIB), file exists", PutPictureAsDib, true, DibPicture, ".png"},
    {"only a picture (CF_BITMAP)", PutPictureAsBitmap, false, BitmapPicture, ".png"},
    {"text with a zero byte", PutTextWithZero, false, BeforeTheZero},
};

class Clipboard : public FaultGroup<ClipboardRow> {
public:
    static void SetUpTestSuite()
    {
        Open("clipboard", "clipboard");
        MakeFolder(session->Out());
        session->WriteSettings(session->Out());
    }
};

TEST_P(Clipboard, SurvivesAndLosesNothing)
{
    const ClipboardRow& c = GetParam();
    const Bytes old = "旧的内容 must stay\r\n";
    App& app = session->Ready();
    EmptyFolder(session->Out());
    const std::string name = RowName(c.label);
    const std::string textPath = session->Out() + "\\" + name + ".txt";
    const std::string path = session->Out() + "\\" + name + c.extension;
    if (c.existing) {
        ASSERT_TRUE(WriteFileBytes(textPath, old));
    }
    ASSERT_TRUE(c.fill()) << "could not fill the clipboard";
    const Bytes& expected = c.expected();
    EXPECT_TRUE(app.SaveTyped(name, expected)) << "the input box did not come and go";
    const SaveOutcome& o = app.LastSave();
    Record(c.label, app.Answers(), o);
    const std::optional<Bytes> got = ReadFileBytes(path);
    ASSERT_TRUE(got.has_value()) << "no file";
    EXPECT_TRUE(*got == expected) << "the bytes differ";
    // A file of another kind beside it is not the save's to touch either.
    if (c.existing) {
        EXPECT_EQ(ReadFileBytes(textPath), old);
    }
}

INSTANTIATE_TEST_SUITE_P(FaultSuite, Clipboard, ::testing::ValuesIn(kClipboardRows), NameFromLabel());

// Where a save goes.
enum class Where { Nowhere, Out, Out2, Desktop };

// Set.dat that cannot be read, is a folder, holds an overlong value, or cannot
// be written when the settings window stores a folder.
struct SettingsFileRow {
    friend void PrintTo(const SettingsFileRow& row, std::ostream* out) { *out << row.label; }
    const char* label;
    std::optional<Bytes> value;  // of HH, "<out>" standing for the first folder; none: Set.dat is a folder
    DWORD attributes;            // of Set.dat
    DWORD holdShare;             // the test holds Set.dat open with this sharing, or not at all
    bool letGoAfterStart;        // ...only while the program starts
    Where atStart;               // where a save right after the start goes
    bool store;                  // then "保存设置" stores the second folder...
    Where afterStore;            // ...and a save goes there
};
const SettingsFileRow kSettingsFileRows[] = {
    // Unreadable at the start: no folder read, so the desktop, as without Set.dat.
    {"held open without sharing while the program starts", Bytes("<out>"), 0, 0, true, Where::Desktop, false,
     Where::Nowhere},
    {"a folder named Set.dat, then 保存设置", std::nullopt, 0, kNotHeld, false, Where::Desktop, true, Where::Out2},
    {"value of 12000 bytes", "<out>\\" + Bytes(12000, 'v'), 0, kNotHeld, false, Where::Nowhere, false,
     Where::Nowhere},
    {"read-only, then 保存设置", Bytes("<out>"), FILE_ATTRIBUTE_READONLY, kNotHeld, false, Where::Out, true,
     Where::Out2},
    {"held open by another program (reads shared), then 保存设置", Bytes("<out>"), 0, FILE_SHARE_READ, false,
     Where::Out, true, Where::Out2},
};

class SettingsFile : public FaultGroup<SettingsFileRow> {
public:
    static void SetUpTestSuite() { Open("Set.dat", "setdat"); }
};

TEST_P(SettingsFile, SurvivesAndLosesNothing)
{
    const SettingsFileRow& c = GetParam();
    const Bytes text = "配置文件 settings\r\n";
    session->Reset();
    const std::string desktop = DesktopFolder();
    const std::string settingsFile = session->SettingsFile();
    EmptyFolder(desktop);
    const std::string out = session->Out();
    const std::string out2 = session->Out() + "2";
    MakeFolder(out);
    MakeFolder(out2);
    SetClipboardBytes(text);
    auto folderOf = [&](Where w) {
        return w == Where::Out ? out + "\\" : w == Where::Out2 ? out2 + "\\" : w == Where::Desktop ? desktop : "";
    };
    // Where a save under `name` went, checked against `expected`.
    auto check = [&](const std::string& name, Where expected) {
        if (expected != Where::Nowhere) {
            EXPECT_EQ(ReadFileBytes(folderOf(expected) + name + ".txt"), text) << name << " is not where it belongs";
        }
    };

    if (c.value) {
        Bytes value = *c.value;
        if (value.rfind("<out>", 0) == 0) value = out + value.substr(5);
        session->WriteSettings(value);
    } else {
        ASSERT_TRUE(CreateDirectoryA(settingsFile.c_str(), nullptr));
    }
    if (c.attributes) {
        ASSERT_TRUE(SetFileAttributesA(settingsFile.c_str(), c.attributes));
        ASSERT_EQ(GetFileAttributesA(settingsFile.c_str()) & c.attributes, c.attributes) << "the attribute did not hold";
    }
    const std::optional<Bytes> settingsBefore = ReadFileBytes(settingsFile);
    // From before the start, over both saves and the storing in between.
    FolderWatch watch({session->Folder(), desktop});
    watch.Look();

    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.holdShare != kNotHeld) {
        held = CreateFileA(settingsFile.c_str(), GENERIC_READ, c.holdShare, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(held, INVALID_HANDLE_VALUE) << "could not hold Set.dat";
    }
    App& app = session->Start();
    if (held != INVALID_HANDLE_VALUE && c.letGoAfterStart) {
        CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
    }
    std::string note;
    EXPECT_TRUE(app.SaveTyped("start", text)) << "the input box did not come and go";
    check("start", c.atStart);
    if (c.store) {
        EXPECT_TRUE(StoreFolderThroughSettings(app, out2)) << "the settings window did not close";
        // A Set.dat that cannot take the folder is told, naming the file.
        const bool storeFails = !c.value || held != INVALID_HANDLE_VALUE || (c.attributes & FILE_ATTRIBUTE_READONLY);
        const HWND notice = WaitForNotice(app.Pid(), storeFails ? 15000 : 0);
        if (storeFails) {
            const std::string told = notice ? TextOf(notice) : "<no notice>";
            EXPECT_NE(told.find("未能保存设置"), std::string::npos) << told;
            EXPECT_NE(told.find(settingsFile), std::string::npos) << told;
            note += "told. ";
        } else {
            EXPECT_EQ(notice, nullptr) << TextOf(notice);
        }
        EXPECT_TRUE(app.SaveTyped("stored", text)) << "the input box did not come and go";
        check("stored", c.afterStore);
    }
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

    if (!c.value) {
        EXPECT_TRUE(IsFolder(settingsFile)) << "Set.dat is no longer a folder";
    } else {
        EXPECT_EQ(ReadFileBytes(settingsFile), settingsBefore) << "Set.dat changed";
        if (c.store) note += "Set.dat kept its bytes. ";
    }
    const SaveOutcome o = watch.Since(text);
    Record(c.label, app.Answers(), o, note);
    if (c.atStart == Where::Nowhere && !c.store) {
        EXPECT_TRUE(o.written.empty()) << o.Describe();
    }
}

// The labels name the button in Chinese; GoogleTest takes ASCII names only.
INSTANTIATE_TEST_SUITE_P(FaultSuite, SettingsFile, ::testing::ValuesIn(kSettingsFileRows),
                         [](const ::testing::TestParamInfo<SettingsFileRow>& info) {
                             return RowName(info.param.label) + (info.param.store ? "SaveSettings" : "");
                         });

// Many saves and many openings of the settings window: the program must not
// pile up objects or memory, and must still answer.
struct LoadRow {
    friend void PrintTo(const LoadRow& row, std::ostream* out) { *out << row.label; }
    const char* label;
    bool settings;  // opens the settings window `times` times; else clicks "粘贴至文本文件"
    int times;
};
const LoadRow kLoadRows[] = {
    {"200 clicks in quick succession", false, 200},
    {"30 openings of the settings window", true, 30},
};

class Load : public FaultGroup<LoadRow> {
public:
    static void SetUpTestSuite()
    {
        Open("load", "load");
        MakeFolder(session->Out());
        session->WriteSettings(session->Out());
    }

protected:
    static constexpr const char* kText = "负载 load\r\n";

    // Posted in a row; the message loop comes back only after all of them.
    static bool Clicks(const App& app, int count)
    {
        for (int i = 0; i < count; ++i) PostMessageA(app.PasteButton(), BM_CLICK, 0, 0);
        return app.WaitForMessageLoop(90000);
    }
    static bool SettingsCycles(const App& app, int count)
    {
        for (int i = 0; i < count; ++i) {
            const HWND settings = app.OpenSettings(kLong);
            if (!settings) return false;
            PostMessageA(settings, WM_CLOSE, 0, 0);
            if (!WaitUntil([&] { return !IsWindow(settings) && IsWindowEnabled(app.Main()); }, kLong)) return false;
        }
        return true;
    }
    inline static DWORD warmed = 0;  // the program that had its warm-up round
};

TEST_P(Load, SurvivesAndLosesNothing)
{
    const LoadRow& c = GetParam();
    App& app = session->Ready();
    SetClipboardBytes(kText);
    // A warm-up round first, so that one-time allocations do not count.
    if (app.Pid() != warmed) {
        ASSERT_TRUE(Clicks(app, 20));
        ASSERT_TRUE(SettingsCycles(app, 2));
        warmed = app.Pid();
    }
    const GuiCounts counted = GuiResourcesCounted();
    // Where the system does not count a process's GDI objects, the program
    // counts its own, through the reader hooked into its thread.
    const FontReader reader(GetWindowThreadProcessId(app.Main(), nullptr));
    ASSERT_TRUE(reader.Hooked()) << "the reader could not be hooked into the program";
    const auto gdiInside = [&] {
        const FontReport* report = reader.Read(app.Main());
        return report ? report->gdiObjects : -1;
    };
    const int gdiFrom = gdiInside();
    ASSERT_GT(gdiFrom, 0) << "no GDI count from inside the program";
    const Usage from = UsageOf(app);
    EXPECT_GT(from.privateBytes, 0u) << "no memory figure for the program";
    // The settings window is no save, but must not touch a file either.
    const bool done =
        app.Save(kText, [&] { return c.settings ? SettingsCycles(app, c.times) : Clicks(app, c.times); });
    EXPECT_TRUE(done) << (c.settings ? "the settings window did not open and close"
                                     : "the clicks were not all handled");
    const Usage to = UsageOf(app);
    const int gdiTo = gdiInside();
    // Clicks within one second share a name and write the same bytes, so
    // the files in the folder are few.
    Record(c.label, app.Answers(), app.LastSave(),
           std::to_string(FileNamesIn(session->Out()).size()) + " files in the folder; " + Describe(from) + " -> " +
               Describe(to) + "; GDI inside " + std::to_string(gdiFrom) + " -> " + std::to_string(gdiTo));
    // Some noise is allowed: Wine's own caches and heap grow in steps.
    if (counted.gdi) {
        EXPECT_LE(to.gdiObjects, from.gdiObjects + 2);
    }
    EXPECT_LE(gdiTo, gdiFrom + 2) << "GDI objects counted inside the program";
    if (counted.user) {
        EXPECT_LE(to.userObjects, from.userObjects + 2);
    }
    EXPECT_LE(to.windows, from.windows) << "windows were left behind";
    EXPECT_LE(to.privateBytes, from.privateBytes + (1u << 20));
}

INSTANTIATE_TEST_SUITE_P(FaultSuite, Load, ::testing::ValuesIn(kLoadRows), NameFromLabel());

// A drive that fills up. It needs a tiny drive (scripts/faults.sh and
// scripts/test.sh mount a 1 MB one as S:); elsewhere the group is skipped.
struct DiskRow {
    friend void PrintTo(const DiskRow& row, std::ostream* out) { *out << row.label; }
    const char* label;
    std::size_t existing;  // bytes of a file of that name beforehand, or 0
    std::size_t size;      // bytes on the clipboard
    bool fits;
};
const DiskRow kDiskRows[] = {
    {"new file larger than the drive", 0, 2u << 20, false},
    {"replacement larger than the room left", 600u << 10, 600u << 10, false},
    {"replacement that fits", 200u << 10, 300u << 10, true},
    {"new file that fits", 0, 100u << 10, true},
};

// The small drive's root with a trailing backslash, or empty without one.
std::string SmallDriveRoot()
{
    const char* drive = std::getenv("CLIPTEXT_SMALL_DRIVE");
    std::string root = drive ? drive : "";
    if (!root.empty() && root.back() != '\\') root += '\\';
    return root;
}

class DiskFull : public FaultGroup<DiskRow> {
public:
    static void SetUpTestSuite()
    {
        Open("disk full", "disk");
        if (SmallDriveRoot().empty()) return;
        session->WriteSettings(Folder());
        session->Watch(Folder());
    }
    static void TearDownTestSuite()
    {
        if (!SmallDriveRoot().empty()) EmptyFolder(Folder());
        FaultGroup::TearDownTestSuite();
    }

protected:
    static std::string Folder() { return SmallDriveRoot() + "faults"; }

    void SetUp() override
    {
        if (SmallDriveRoot().empty())
            GTEST_SKIP() << "CLIPTEXT_SMALL_DRIVE is not set; scripts/faults.sh provides a 1 MB drive for this group";
        MakeFolder(Folder());
        EmptyFolder(Folder());
        ULARGE_INTEGER total{};
        ASSERT_TRUE(GetDiskFreeSpaceExA(SmallDriveRoot().c_str(), nullptr, &total, nullptr))
            << "no drive " << SmallDriveRoot();
        ASSERT_LE(total.QuadPart, 4u << 20) << SmallDriveRoot() << " is not a small drive";
    }
};

TEST_P(DiskFull, SurvivesAndLosesNothing)
{
    const DiskRow& c = GetParam();
    App& app = session->Ready();
    const std::string name = RowName(c.label);
    const std::string path = Folder() + "\\" + name + ".txt";
    const Bytes old = Pattern(c.existing, 'o');
    if (c.existing) {
        ASSERT_TRUE(WriteFileBytes(path, old)) << "could not prepare the old file";
    }
    const Bytes text = Pattern(c.size, 'n');
    SetClipboardBytes(text);
    ULARGE_INTEGER free{};
    GetDiskFreeSpaceExA(SmallDriveRoot().c_str(), &free, nullptr, nullptr);
    EXPECT_TRUE(app.SaveTyped(name, text)) << "the input box did not come and go";
    const SaveOutcome& o = app.LastSave();
    Record(c.label, app.Answers(), o,
           std::to_string(free.QuadPart / 1024) + " KB free, " + std::to_string(c.size / 1024) + " KB to save");
    if (c.fits) {
        EXPECT_TRUE(ReadFileBytes(path) == text) << "not saved exactly";
    } else {
        EXPECT_TRUE(o.written.empty()) << o.Describe();
        EXPECT_EQ(FileNamesIn(Folder()).size(), c.existing ? 1u : 0u);
        if (c.existing) {
            EXPECT_TRUE(ReadFileBytes(path) == old) << "the old file changed";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FaultSuite, DiskFull, ::testing::ValuesIn(kDiskRows), NameFromLabel());

// --- collecting into one file ---------------------------------------------------------

// A file collected into that cannot take the entry: it stays byte for byte
// as it was, and the notice says why. The drive that fills up is the small
// one (skipped without it); the others are in the session's folder. A file
// with a character in GB18030's four bytes cannot turn into UTF-8 exactly,
// as an emoji would need.
struct CollectRow {
    friend void PrintTo(const CollectRow& row, std::ostream* out) { *out << row.label; }
    const char* label;
    DWORD attributes;  // set on the file
    DWORD holdShare;   // the test keeps the file open with this sharing, or not at all
    bool smallDrive;   // the file is on the drive that fills up
    const char* cause; // what the notice says
    bool gb18030 = false;  // the file holds 㐀 in GB18030's four bytes, and an emoji is copied
};
const CollectRow kCollectRows[] = {
    {"read-only file", FILE_ATTRIBUTE_READONLY, kNotHeld, false, "只读"},
    {"file held open without sharing", 0, 0, false, "正被其他程序打开"},
    {"file held open for reading, sharing reads", 0, FILE_SHARE_READ, false, "正被其他程序打开"},
    {"drive that fills up during the entry", 0, kNotHeld, true, "磁盘已满"},
    {"GB18030 file taking an emoji", 0, kNotHeld, false, "936 以外的字节", true},
};

class Collecting : public FaultGroup<CollectRow> {
public:
    static void SetUpTestSuite() { Open("collecting", "collecting"); }
    static void TearDownTestSuite()
    {
        if (!SmallDriveRoot().empty()) EmptyFolder(SmallDriveRoot() + "collecting");
        FaultGroup::TearDownTestSuite();
    }
};

TEST_P(Collecting, SurvivesAndLosesNothing)
{
    const CollectRow& c = GetParam();
    if (c.smallDrive && SmallDriveRoot().empty())
        GTEST_SKIP() << "CLIPTEXT_SMALL_DRIVE is not set; scripts/faults.sh provides a 1 MB drive for this row";
    const std::string folder = c.smallDrive ? SmallDriveRoot() + "collecting" : session->Out();
    MakeFolder(folder);
    EmptyFolder(folder);
    // Started for each row: the save folder is read at the start.
    WriteFileBytes(session->SettingsFile(), "[Set]\r\nHH=" + folder + "\r\nCollectIntoOneFile=1\r\n");
    session->Watch(folder);
    App& app = session->Start();
    const std::string name = RowName(c.label);
    const std::string path = folder + "\\" + name + ".txt";
    const Bytes old = c.smallDrive ? Pattern(300u << 10, 'o')
                                   : Bytes("2024年3月5日9时7分3秒\r\n旧的摘录") + (c.gb18030 ? "\x81\x39\xEE\x39" : "");
    ASSERT_TRUE(WriteFileBytes(path, old));
    if (c.attributes) {
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), c.attributes));
        ASSERT_EQ(GetFileAttributesA(path.c_str()) & c.attributes, c.attributes) << "the file did not keep its attributes";
    }
    const Bytes text = c.smallDrive ? Pattern(900u << 10, 'n') : Bytes("新的摘录");
    if (c.gb18030)
        SetClipboardUnicode(L"新的摘录\U0001F600");
    else
        SetClipboardBytes(text);
    SaveTypedWhileHeld(app, path, c.holdShare, name, text);
    const HWND notice = WaitForNotice(app.Pid(), kLong);
    const std::string told = notice ? TextOf(notice) : "<no notice>";
    const SaveOutcome& o = app.LastSave();
    Record(c.label, app.Answers(), o, told.substr(told.rfind("\r\n") + 2));
    EXPECT_TRUE(o.written.empty()) << o.Describe();
    EXPECT_TRUE(ReadFileBytes(path) == old) << "the file changed";
    EXPECT_EQ(FileNamesIn(folder).size(), 1u) << "a file was left beside it";
    EXPECT_NE(told.find("未能保存"), std::string::npos) << told;
    EXPECT_NE(told.find(c.cause), std::string::npos) << told;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(FaultSuite, Collecting, ::testing::ValuesIn(kCollectRows), NameFromLabel());

}  // namespace
