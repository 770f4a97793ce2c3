// Faults and bad input around a save. Whatever goes wrong, the program must
// stay alive and answering, and no file the user already had may be lost,
// truncated or left beside a temporary file. Each group runs a table of cases
// and ends with one "[faults]" summary line that scripts/faults.sh collects;
// a line per case records what actually happened under this platform.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

const char kSettingsSaveText[] = "保存设置";
constexpr int kEntryId = 301;                        // the input box's edit field
constexpr std::size_t kSettingsSaveButton = 2;       // children of the settings window, top first
constexpr std::size_t kSettingsFolderBox = 4;
constexpr DWORD kLong = 15000;  // generous: the machine running these is small and busy

// --- the program ------------------------------------------------------------

// A sent message that gives up rather than hang the test with the program.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 8000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

void SetText(HWND window, const Bytes& text)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 5000, &ignored);
}

// Saves the clipboard under a typed name through the input box and returns
// once the save has run. `beforeConfirm` runs while the box is open, just
// before it is confirmed; `afterClosed` as soon as the box has gone, which is
// when the save starts. (Wine without a window manager takes about 2 s to
// hide the box.)
bool SaveAs(const App& app, const Bytes& name, const std::function<void()>& beforeConfirm = {},
            const std::function<void()>& afterClosed = {})
{
    const HWND box = app.DefineNameBox();
    if (Ask(box, BM_GETCHECK) != BST_CHECKED) Ask(box, BM_CLICK);
    PostMessageA(app.PasteButton(), BM_CLICK, 0, 0);
    const HWND dialog = WaitForTopWindow(app.Pid(), "#32770", kInputBoxTitle, kLong);
    if (!dialog) return false;
    SetText(GetDlgItem(dialog, kEntryId), name);
    if (beforeConfirm) beforeConfirm();
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    const bool closed = WaitUntil([&] { return !IsWindow(dialog); }, kLong);
    if (afterClosed) afterClosed();
    if (!closed) return false;
    // A sent message may be answered in the middle of the save (Wine pumps
    // sent messages while the clipboard is read), a posted one only after it.
    return app.WaitForMessageLoop(60000) && app.Answers();
}

// Saves under a time name with one sent click, which returns after the save.
bool SaveNamedByTime(const App& app)
{
    const HWND box = app.DefineNameBox();
    if (Ask(box, BM_GETCHECK) == BST_CHECKED) Ask(box, BM_CLICK);
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(app.PasteButton(), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &ignored) != 0;
}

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
    SetText(children[kSettingsFolderBox], folder);
    PostMessageA(children[kSettingsSaveButton], BM_CLICK, 0, 0);
    return WaitUntil([&] { return !IsWindow(settings); }, kLong) && app.Answers();
}

// One program folder with its own copy of the program and Set.dat. The
// program is started again when a case left it dead, hung or in a window.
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

    App& Start()
    {
        app_.reset();
        app_ = std::make_unique<App>(folder_);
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
    std::unique_ptr<App> app_;
};

// --- files ------------------------------------------------------------------

using Tree = std::map<std::string, Bytes>;  // full path -> bytes, files only

std::string WithoutTrailingBackslash(std::string folder)
{
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

void Collect(const std::string& folder, Tree& tree)
{
    WalkFolder(folder, [&](const std::string& path) { tree[path] = ReadFileBytes(path).value_or("<unreadable>"); });
}

Tree Snapshot(const std::vector<std::string>& folders)
{
    Tree tree;
    for (const std::string& f : folders) Collect(WithoutTrailingBackslash(f), tree);
    return tree;
}

bool IsTemporaryName(const std::string& path)
{
    const std::string name = path.substr(path.rfind('\\') + 1);
    return name.rfind("~cliptext", 0) == 0 && name.size() >= 4 && name.substr(name.size() - 4) == ".tmp";
}

std::string Shorten(const std::string& path)
{
    return path.size() <= 90 ? path : path.substr(0, 40) + "..." + path.substr(path.size() - 30);
}

// What a case did to the watched folders. A file counts as lost when it
// vanished or changed into anything but the complete saved text; a new file
// that is not exactly the saved text (cut short) or a temporary file left
// behind counts too.
struct Outcome {
    int lost = 0;
    std::vector<std::string> written;
    std::vector<std::string> problems;

    std::string Describe() const
    {
        std::string s = written.empty() ? "nothing written" : "wrote";
        for (const std::string& w : written) {
            s += ' ';
            s += Shorten(w);
        }
        for (const std::string& p : problems) {
            s += "; ";
            s += p;
        }
        return s;
    }
    bool Wrote(const std::string& path) const
    {
        for (const std::string& w : written)
            if (w == path || w == path + " (replaced)") return true;
        return false;
    }
};

Outcome Compare(const Tree& before, const Tree& after, const Bytes& saved)
{
    Outcome o;
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end()) {
            ++o.lost;
            o.problems.push_back("LOST " + Shorten(path));
        } else if (now->second != bytes) {
            if (now->second == saved) {
                o.written.push_back(path + " (replaced)");
            } else {
                ++o.lost;
                o.problems.push_back("DAMAGED " + Shorten(path) + " (" + std::to_string(now->second.size()) +
                                     " bytes)");
            }
        }
    }
    for (const auto& [path, bytes] : after) {
        if (before.count(path)) continue;
        if (IsTemporaryName(path)) {
            ++o.lost;
            o.problems.push_back("LEFT BEHIND " + Shorten(path));
        } else if (bytes != saved) {
            ++o.lost;
            o.problems.push_back("CUT SHORT " + Shorten(path) + " (" + std::to_string(bytes.size()) + " of " +
                                 std::to_string(saved.size()) + " bytes)");
        } else {
            o.written.push_back(path);
        }
    }
    return o;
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
    Bytes text;
    text.reserve(size + 32);
    char line[40];
    for (unsigned n = 0; text.size() < size; ++n) {
        std::snprintf(line, sizeof line, "%c%08u 文本\r\n", tag, n);
        text += line;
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

// --- the summary --------------------------------------------------------------

class Tally {
public:
    explicit Tally(std::string group) : group_(std::move(group)) {}

    void Add(const std::string& label, bool survived, const Outcome& o, std::string note = "")
    {
        ++tried_;
        survived_ += survived ? 1 : 0;
        lost_ += o.lost;
        while (!note.empty() && note.back() == ' ') note.pop_back();
        if (!note.empty()) note.insert(0, "; ");
        std::printf("[faults]   %s / %s: %s%s%s\n", group_.c_str(), label.c_str(),
                    survived ? "" : "PROGRAM DIED OR STOPPED ANSWERING; ", o.Describe().c_str(), note.c_str());
        std::fflush(stdout);
        EXPECT_TRUE(survived) << label;
        EXPECT_EQ(o.lost, 0) << label << ": " << o.Describe();
    }

    void Finish()
    {
        std::printf("[faults] %s: tried %d, survived %d, files lost %d\n", group_.c_str(), tried_, survived_, lost_);
        std::fflush(stdout);
        EXPECT_GT(tried_, 0);
        EXPECT_EQ(survived_, tried_);
        EXPECT_EQ(lost_, 0);
    }

private:
    std::string group_;
    int tried_ = 0;
    int survived_ = 0;
    int lost_ = 0;
};

// --- resources ------------------------------------------------------------------

struct Usage {
    DWORD gdiObjects;
    DWORD userObjects;
    SIZE_T privateBytes;
};

Usage UsageOf(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    // Wine leaves PrivateUsage at 0 for other processes but fills
    // PagefileUsage (its anonymous resident memory), which Windows keeps
    // equal to it.
    const SIZE_T privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    return {GetGuiResources(process, GR_GDIOBJECTS), GetGuiResources(process, GR_USEROBJECTS), privateBytes};
}

std::string Describe(const Usage& u)
{
    return "GDI " + std::to_string(u.gdiObjects) + ", USER " + std::to_string(u.userObjects) + ", private " +
           std::to_string(u.privateBytes / 1024) + " KB";
}

}  // namespace

// ---------------------------------------------------------------------------

// Names typed into the input box that Windows forbids, that name devices, that
// lead into subfolders or that make the path too long.
TEST(FaultSuite, Names)
{
    enum class Expect { Nothing, File, OneFile };
    struct Case {
        const char* label;
        Bytes name;
        Expect expect;
        const char* file;  // relative to the save folder, for Expect::File; null: the name and ".txt"
    };
    const Case cases[] = {
        {"backslash into an existing subfolder", "sub\\back", Expect::File, "sub\\back.txt"},
        {"slash into an existing subfolder", "sub/slash", Expect::File, "sub\\slash.txt"},
        {"backslash into a missing subfolder", "gone\\back", Expect::Nothing, nullptr},
        {"slash into a missing subfolder", "gone/slash", Expect::Nothing, nullptr},
        {"colon", "a:colon", Expect::Nothing, nullptr},
        {"asterisk", "a*star", Expect::Nothing, nullptr},
        {"question mark", "a?query", Expect::Nothing, nullptr},
        {"double quote", "a\"quote", Expect::Nothing, nullptr},
        {"less-than sign", "a<less", Expect::Nothing, nullptr},
        {"greater-than sign", "a>more", Expect::Nothing, nullptr},
        {"vertical bar", "a|bar", Expect::Nothing, nullptr},
        {"device CON", "CON", Expect::Nothing, nullptr},
        {"device NUL", "NUL", Expect::Nothing, nullptr},
        {"device COM1", "COM1", Expect::Nothing, nullptr},
        {"device PRN", "PRN", Expect::Nothing, nullptr},
        {"device name with an extension, CON.txt", "CON.txt", Expect::Nothing, nullptr},
        {"device name with an extension, nul.log", "nul.log", Expect::Nothing, nullptr},
        {"path just over MAX_PATH (240-byte name)", Bytes(240, 'm'), Expect::Nothing, nullptr},
        {"300-byte name", Bytes(300, 'n'), Expect::Nothing, nullptr},
        // Short enough in characters, which is what the platform counts.
        {"150 Chinese characters (300 bytes)", Repeat("名", 150), Expect::OneFile, nullptr},
        // The longest that Wine keeps whole: Linux holds 255 bytes of UTF-8 in
        // a name, 83 Chinese characters with ".txt"; longer names Wine cuts.
        {"83 Chinese characters (166 bytes)", Repeat("名", 83), Expect::File, nullptr},
    };
    const Bytes text = "名字测试 names\r\n";

    Session session("names");
    MakeFolder(session.Out() + "\\sub");
    session.WriteSettings(session.Out());
    Tally tally("names");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        [&] {
            App& app = session.Ready();
            SetClipboardBytes(text);
            const Tree before = Snapshot({session.Folder()});
            const bool saved = SaveAs(app, c.name);
            EXPECT_TRUE(saved) << "the input box did not come and go";
            const Outcome o = Compare(before, Snapshot({session.Folder()}), text);
            tally.Add(c.label, app.Answers(), o);
            if (c.expect == Expect::Nothing) {
                EXPECT_TRUE(o.written.empty()) << o.Describe();
            }
            if (c.expect == Expect::File) {
                const Bytes file = c.file ? Bytes(c.file) : c.name + ".txt";
                EXPECT_TRUE(o.Wrote(session.Out() + "\\" + file)) << o.Describe();
                EXPECT_EQ(o.written.size(), 1u) << o.Describe();
            }
            if (c.expect == Expect::OneFile) {
                // Whole, under a name that only the platform may have cut.
                EXPECT_EQ(o.written.size(), 1u) << o.Describe();
            }
        }();
    }
    tally.Finish();
}

// Existing files of the chosen name that must come through a save unchanged.
TEST(FaultSuite, Targets)
{
    struct Case {
        const char* label;
        DWORD attributes;      // set on the existing file
        DWORD holdShare;       // the test keeps the file open with this sharing, or not at all
        bool folder;           // a folder takes the file's name
    };
    constexpr DWORD kNotHeld = ~0u;
    const Case cases[] = {
        {"read-only file", FILE_ATTRIBUTE_READONLY, kNotHeld, false},
        {"hidden file", FILE_ATTRIBUTE_HIDDEN, kNotHeld, false},
        {"system file", FILE_ATTRIBUTE_SYSTEM, kNotHeld, false},
        {"read-only, hidden and system file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
         kNotHeld, false},
        {"file held open without sharing", 0, 0, false},
        {"file held open for reading, sharing reads", 0, FILE_SHARE_READ, false},
        {"folder of that name", 0, kNotHeld, true},
    };
    const Bytes old = "旧的内容 old bytes\r\n";
    const Bytes text = "新的内容 new bytes\r\n";

    Session session("targets");
    MakeFolder(session.Out());
    session.WriteSettings(session.Out());
    Tally tally("targets");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        [&] {
            App& app = session.Ready();
            const std::string name = "target" + std::to_string(++n);
            const std::string path = session.Out() + "\\" + name + ".txt";
            if (c.folder) {
                MakeFolder(path);
                WriteFileBytes(path + "\\inside.txt", old);
            } else {
                ASSERT_TRUE(WriteFileBytes(path, old));
                if (c.attributes) SetFileAttributesA(path.c_str(), c.attributes);
            }
            // Wine keeps DOS attributes only where the file system lets it.
            const DWORD kept = GetFileAttributesA(path.c_str());
            const bool attributesKept = c.folder || (kept & c.attributes) == c.attributes;
            SetClipboardBytes(text);
            const Tree before = Snapshot({session.Folder()});
            HANDLE held = INVALID_HANDLE_VALUE;
            if (c.holdShare != kNotHeld) {
                held = CreateFileA(path.c_str(), GENERIC_READ, c.holdShare, nullptr, OPEN_EXISTING, 0, nullptr);
                EXPECT_NE(held, INVALID_HANDLE_VALUE) << "could not hold the file";
            }
            EXPECT_TRUE(SaveAs(app, name)) << "the input box did not come and go";
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
            const Outcome o = Compare(before, Snapshot({session.Folder()}), text);
            tally.Add(c.label, app.Answers(), o, attributesKept ? "" : "Wine did not keep the attributes");
            if (attributesKept) {
                EXPECT_TRUE(o.written.empty()) << o.Describe();
            }
            if (c.folder) {
                EXPECT_TRUE(IsFolder(path));
            }
        }();
    }
    tally.Finish();
}

// Save folders (Set.dat beside the program) that are missing, are not
// folders, cannot be written, or are blank.
TEST(FaultSuite, Folders)
{
    enum class Where { Nowhere, Out, Desktop };
    struct Case {
        const char* label;
        Bytes value;  // of HH; "<out>" and "<blocker>" stand for folders of the session
        Where where;
    };
    // Running as root, permissions do not stop writes; a file standing where
    // the folder should be, and /proc, do.
    const Case cases[] = {
        {"missing folder", "<out>\\gone", Where::Nowhere},
        {"a file where the folder should be", "<blocker>", Where::Nowhere},
        {"a path through a file", "<blocker>\\below", Where::Nowhere},
        {"unwritable place (Z:\\proc)", "Z:\\proc", Where::Nowhere},
        {"folder without trailing backslash", "<out>", Where::Out},
        {"folder with trailing backslash", "<out>\\", Where::Out},
        {"folder with two trailing backslashes", "<out>\\\\", Where::Out},
        {"only blanks (desktop)", "   ", Where::Desktop},
        {"empty (desktop)", "", Where::Desktop},
    };
    const Bytes text = "保存目录 folders\r\n";

    Session session("folders");
    Tally tally("folders");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        [&] {
            session.Reset();
            const std::string blocker = session.Folder() + "\\blocker";
            MakeFolder(session.Out());
            WriteFileBytes(blocker, "a file, not a folder");
            Bytes value = c.value;
            if (value.rfind("<out>", 0) == 0) value = session.Out() + value.substr(5);
            if (value.rfind("<blocker>", 0) == 0) value = blocker + value.substr(9);
            session.WriteSettings(value);
            EmptyFolder(DesktopFolder());
            SetClipboardBytes(text);
            const std::string name = "folder" + std::to_string(++n);
            const std::vector<std::string> watched{session.Folder(), DesktopFolder()};
            const Tree before = Snapshot(watched);
            App& app = session.Start();
            EXPECT_TRUE(SaveAs(app, name)) << "the input box did not come and go";
            const std::string expected = c.where == Where::Out       ? session.Out() + "\\" + name + ".txt"
                                         : c.where == Where::Desktop ? DesktopFolder() + name + ".txt"
                                                                     : std::string();
            const Outcome o = Compare(before, Snapshot(watched), text);
            tally.Add(c.label, app.Answers(), o);
            if (expected.empty()) {
                EXPECT_TRUE(o.written.empty()) << o.Describe();
            } else {
                EXPECT_EQ(ReadFileBytes(expected), text);
                EXPECT_EQ(o.written.size(), 1u) << o.Describe();
            }
            if (value == "Z:\\proc") {
                EXPECT_EQ(GetFileAttributesA(("Z:\\proc\\" + name + ".txt").c_str()), INVALID_FILE_ATTRIBUTES);
            }
        }();
    }
    tally.Finish();
}

// The clipboard busy, holding no text, holding text with a zero byte, or a
// lot of text.
TEST(FaultSuite, Clipboard)
{
    const Bytes text = "剪贴板 clipboard\r\n";
    const Bytes old = "旧的内容 must stay\r\n";
    const Bytes big = Pattern(64u << 20, 'B');
    // Brief: held for 100 ms from a click that saves under the time, shorter
    // than the program's retries. Long: held for 1.5 s from the moment the
    // input box has gone, when the save starts.
    enum class Hold { None, Brief, Long };
    struct Case {
        const char* label;
        std::function<bool()> fill;     // puts something on the clipboard
        Hold hold;
        bool existing;                  // a file of the typed name exists beforehand
        std::optional<Bytes> expected;  // the saved file; nothing means no file written
    };
    auto putText = [&] {
        SetClipboardBytes(text);
        return true;
    };
    const Case cases[] = {
        {"held by another program for 100 ms", putText, Hold::Brief, false, text},
        {"held by another program for 1.5 s, file exists", putText, Hold::Long, true, std::nullopt},
        {"held by another program for 1.5 s, no file", putText, Hold::Long, false, std::nullopt},
        {"only a picture (CF_DIB)", PutPictureAsDib, Hold::None, false, Bytes()},
        {"only a picture (CF_DIB), file exists", PutPictureAsDib, Hold::None, true, std::nullopt},
        {"only a picture (CF_BITMAP)", PutPictureAsBitmap, Hold::None, false, Bytes()},
        {"only copied files (CF_HDROP)", PutCopiedFiles, Hold::None, false, Bytes()},
        {"text with a zero byte",
         [&] {
             SetClipboardBytes(Bytes("before\0after", 12));
             return true;
         },
         Hold::None, false, Bytes("before")},
        {"64 MB of text",
         [&] {
             SetClipboardBytes(big);
             return true;
         },
         Hold::None, false, big},
    };

    Session session("clipboard");
    MakeFolder(session.Out());
    session.WriteSettings(session.Out());
    Tally tally("clipboard");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        [&] {
            App& app = session.Ready();
            EmptyFolder(session.Out());
            const std::string name = "clip" + std::to_string(++n);
            const std::string path = session.Out() + "\\" + name + ".txt";
            if (c.existing) {
                ASSERT_TRUE(WriteFileBytes(path, old));
            }
            ASSERT_TRUE(c.fill()) << "could not fill the clipboard";
            const Tree before = Snapshot({session.Out()});
            std::string note;
            bool timely = true;
            if (c.hold == Hold::Brief) {
                ClipboardHolder holder;
                EXPECT_TRUE(holder.Held()) << "the test could not hold the clipboard";
                holder.ReleaseAfter(100);
                EXPECT_TRUE(SaveNamedByTime(app)) << "the click was not handled";
                const ULONGLONG held = holder.HeldAfterReleaseCallMs();
                // A busy machine may keep the holder from letting go in time.
                timely = held < 200;
                note = "held " + std::to_string(held) + " ms after the click";
            } else {
                std::unique_ptr<ClipboardHolder> holder;
                EXPECT_TRUE(SaveAs(
                    app, name, [&] { if (c.hold == Hold::Long) holder = std::make_unique<ClipboardHolder>(); },
                    [&] { if (holder) holder->ReleaseAfter(1500); }))
                    << "the input box did not come and go";
                if (holder) {
                    EXPECT_TRUE(holder->Held()) << "the test could not hold the clipboard";
                }
            }  // the other program has let go here
            const Outcome o = Compare(before, Snapshot({session.Out()}), c.expected.value_or(text));
            tally.Add(c.label, app.Answers(), o, note);
            if (c.hold == Hold::Brief) {
                if (timely) {
                    EXPECT_EQ(o.written.size(), 1u) << o.Describe();
                }
            } else if (c.expected) {
                const std::optional<Bytes> got = ReadFileBytes(path);
                ASSERT_TRUE(got.has_value()) << "no file";
                EXPECT_EQ(got->size(), c.expected->size());
                EXPECT_TRUE(*got == *c.expected) << "the bytes differ";
            } else {
                EXPECT_TRUE(o.written.empty()) << o.Describe();
                if (c.existing) {
                    EXPECT_EQ(ReadFileBytes(path), old);
                }
            }
        }();
    }
    EmptyFolder(session.Out());  // 64 MB
    tally.Finish();
}

// Set.dat that cannot be read, is a folder, holds an overlong value, or cannot
// be written when the settings window stores a folder.
TEST(FaultSuite, SettingsFile)
{
    enum class Where { Nowhere, Out, Out2, Desktop, OutOrDesktop };
    constexpr DWORD kNotHeld = ~0u;
    struct Case {
        const char* label;
        std::optional<Bytes> value;  // of HH, "<out>" standing for the first folder; none: Set.dat is a folder
        DWORD attributes;            // of Set.dat
        DWORD holdShare;             // the test holds Set.dat open with this sharing, or not at all
        bool letGoAfterStart;        // ...only while the program starts
        Where atStart;               // where a save right after the start goes
        bool store;                  // then "保存设置" stores the second folder...
        Where afterStore;            // ...and a save goes there
    };
    const Case cases[] = {
        {"held open without sharing while the program starts", Bytes("<out>"), 0, 0, true, Where::OutOrDesktop,
         false, Where::Nowhere},
        {"a folder named Set.dat, then 保存设置", std::nullopt, 0, kNotHeld, false, Where::Desktop, true, Where::Out2},
        {"value of 12000 bytes", "<out>\\" + Bytes(12000, 'v'), 0, kNotHeld, false, Where::Nowhere, false,
         Where::Nowhere},
        {"read-only, then 保存设置", Bytes("<out>"), FILE_ATTRIBUTE_READONLY, kNotHeld, false, Where::Out, true,
         Where::Out2},
        {"held open by another program (reads shared), then 保存设置", Bytes("<out>"), 0, FILE_SHARE_READ, false,
         Where::Out, true, Where::Out2},
    };
    const Bytes text = "配置文件 settings\r\n";

    Session session("setdat");
    Tally tally("Set.dat");
    const std::string desktop = WithoutTrailingBackslash(DesktopFolder());
    const std::string settingsFile = session.SettingsFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        [&] {
            session.Reset();
            EmptyFolder(desktop);
            const std::string out = session.Out();
            const std::string out2 = session.Out() + "2";
            MakeFolder(out);
            MakeFolder(out2);
            SetClipboardBytes(text);
            auto folderOf = [&](Where w) {
                return w == Where::Out ? out : w == Where::Out2 ? out2 : w == Where::Desktop ? desktop : "";
            };
            // Where a save under `name` went, checked against `expected`.
            auto check = [&](const std::string& name, Where expected, std::string& note) {
                const bool inOut = ReadFileBytes(out + "\\" + name + ".txt") == text;
                const bool onDesktop = ReadFileBytes(desktop + "\\" + name + ".txt") == text;
                if (expected == Where::OutOrDesktop) {
                    EXPECT_TRUE(inOut || onDesktop) << name << " went nowhere";
                    note += inOut ? "Wine still read Set.dat. " : "Set.dat unreadable: desktop used. ";
                } else if (expected != Where::Nowhere) {
                    EXPECT_EQ(ReadFileBytes(folderOf(expected) + "\\" + name + ".txt"), text)
                        << name << " is not where it belongs";
                }
            };

            if (c.value) {
                Bytes value = *c.value;
                if (value.rfind("<out>", 0) == 0) value = out + value.substr(5);
                session.WriteSettings(value);
            } else {
                ASSERT_TRUE(CreateDirectoryA(settingsFile.c_str(), nullptr));
            }
            if (c.attributes) SetFileAttributesA(settingsFile.c_str(), c.attributes);
            // Wine running as root may write a read-only file all the same.
            const HANDLE probe = CreateFileA(settingsFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, 0, nullptr);
            const bool writable = probe != INVALID_HANDLE_VALUE;
            if (writable) CloseHandle(probe);
            const std::optional<Bytes> settingsBefore = ReadFileBytes(settingsFile);
            Tree before = Snapshot({session.Folder(), desktop});

            HANDLE held = INVALID_HANDLE_VALUE;
            if (c.holdShare != kNotHeld) {
                held = CreateFileA(settingsFile.c_str(), GENERIC_READ, c.holdShare, nullptr, OPEN_EXISTING, 0, nullptr);
                EXPECT_NE(held, INVALID_HANDLE_VALUE) << "could not hold Set.dat";
            }
            App& app = session.Start();
            if (held != INVALID_HANDLE_VALUE && c.letGoAfterStart) {
                CloseHandle(held);
                held = INVALID_HANDLE_VALUE;
            }
            std::string note;
            EXPECT_TRUE(SaveAs(app, "start")) << "the input box did not come and go";
            check("start", c.atStart, note);
            if (c.store) {
                EXPECT_TRUE(StoreFolderThroughSettings(app, out2)) << "the settings window did not close";
                EXPECT_TRUE(SaveAs(app, "stored")) << "the input box did not come and go";
                check("stored", c.afterStore, note);
            }
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

            Tree after = Snapshot({session.Folder(), desktop});
            if (!c.value) {
                EXPECT_TRUE(IsFolder(settingsFile)) << "Set.dat is no longer a folder";
            } else if (c.store && (c.attributes & FILE_ATTRIBUTE_READONLY) && writable) {
                // Not the program's doing: the platform let the write through.
                note += "Wine let root write the read-only Set.dat. ";
                before.erase(settingsFile);
                after.erase(settingsFile);
            } else {
                EXPECT_EQ(ReadFileBytes(settingsFile), settingsBefore) << "Set.dat changed";
                if (c.store) note += "Set.dat kept its bytes. ";
            }
            const Outcome o = Compare(before, after, text);
            tally.Add(c.label, app.Answers(), o, note);
            if (c.atStart == Where::Nowhere && !c.store) {
                EXPECT_TRUE(o.written.empty()) << o.Describe();
            }
        }();
    }
    tally.Finish();
}

// Many saves and many openings of the settings window: the program must not
// pile up objects or memory, and must still answer.
TEST(FaultSuite, Load)
{
    const Bytes text = "负载 load\r\n";
    Session session("load");
    MakeFolder(session.Out());
    session.WriteSettings(session.Out());
    App& app = session.Start();
    SetClipboardBytes(text);
    Tally tally("load");

    // Posted in a row; the message loop comes back only after all of them.
    auto clicks = [&](int count) {
        for (int i = 0; i < count; ++i) PostMessageA(app.PasteButton(), BM_CLICK, 0, 0);
        return app.WaitForMessageLoop(90000);
    };
    auto settingsCycles = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const HWND settings = app.OpenSettings(kLong);
            if (!settings) return false;
            PostMessageA(settings, WM_CLOSE, 0, 0);
            if (!WaitUntil([&] { return !IsWindow(settings) && IsWindowEnabled(app.Main()); }, kLong)) return false;
        }
        return true;
    };
    auto check = [&](const std::string& label, const Usage& from, const Usage& to, const Tree& before) {
        // Clicks within one second share a name and write the same bytes, so
        // the files in the folder are few.
        tally.Add(label, app.Answers(), Compare(before, Snapshot({session.Out()}), text),
                  std::to_string(FileNamesIn(session.Out()).size()) + " files in the folder; " + Describe(from) +
                      " -> " + Describe(to));
        // Some noise is allowed: Wine's own caches and heap grow in steps.
        EXPECT_LE(to.gdiObjects, from.gdiObjects + 2);
        EXPECT_LE(to.userObjects, from.userObjects + 2);
        EXPECT_LE(to.privateBytes, from.privateBytes + (1u << 20));
    };

    // A warm-up round first, so that one-time allocations do not count.
    ASSERT_TRUE(clicks(20));
    ASSERT_TRUE(settingsCycles(2));
    const Usage warm = UsageOf(app.Process());
    if (warm.gdiObjects == 0 && warm.userObjects == 0)
        std::printf("[faults]   load: GetGuiResources gives 0 here (a stub in Wine); private bytes are the measure\n");
    EXPECT_GT(warm.privateBytes, 0u) << "no memory figure for the program";

    Tree before = Snapshot({session.Out()});
    EXPECT_TRUE(clicks(200)) << "the clicks were not all handled";
    const Usage afterClicks = UsageOf(app.Process());
    check("200 clicks in quick succession", warm, afterClicks, before);

    before = Snapshot({session.Out()});
    EXPECT_TRUE(settingsCycles(30)) << "the settings window did not open and close";
    check("30 openings of the settings window", afterClicks, UsageOf(app.Process()), before);
    tally.Finish();
}

// A drive that fills up. It needs a tiny drive (scripts/faults.sh mounts a
// 1 MB one as S:); elsewhere the group is skipped.
TEST(FaultSuite, DiskFull)
{
    const char* drive = std::getenv("CLIPTEXT_SMALL_DRIVE");
    if (!drive || !*drive)
        GTEST_SKIP() << "CLIPTEXT_SMALL_DRIVE is not set; scripts/faults.sh provides a 1 MB drive for this group";
    std::string root = drive;
    if (root.back() != '\\') root += '\\';
    const std::string folder = root + "faults";
    MakeFolder(folder);
    EmptyFolder(folder);
    ULARGE_INTEGER total{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(root.c_str(), nullptr, &total, nullptr)) << "no drive " << root;
    ASSERT_LE(total.QuadPart, 4u << 20) << root << " is not a small drive";

    struct Case {
        const char* label;
        std::size_t existing;  // bytes of a file of that name beforehand, or 0
        std::size_t size;      // bytes on the clipboard
        bool fits;
    };
    const Case cases[] = {
        {"new file larger than the drive", 0, 2u << 20, false},
        {"replacement larger than the room left", 600u << 10, 600u << 10, false},
        {"replacement that fits", 200u << 10, 300u << 10, true},
        {"new file that fits", 0, 100u << 10, true},
    };

    Session session("disk");
    session.WriteSettings(folder);
    Tally tally("disk full");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        [&] {
            App& app = session.Ready();
            EmptyFolder(folder);
            const std::string name = "disk" + std::to_string(++n);
            const std::string path = folder + "\\" + name + ".txt";
            const Bytes old = Pattern(c.existing, 'o');
            if (c.existing) {
                ASSERT_TRUE(WriteFileBytes(path, old)) << "could not prepare the old file";
            }
            const Bytes text = Pattern(c.size, 'n');
            SetClipboardBytes(text);
            ULARGE_INTEGER free{};
            GetDiskFreeSpaceExA(root.c_str(), &free, nullptr, nullptr);
            const Tree before = Snapshot({folder, session.Folder()});
            EXPECT_TRUE(SaveAs(app, name)) << "the input box did not come and go";
            const Outcome o = Compare(before, Snapshot({folder, session.Folder()}), text);
            tally.Add(c.label, app.Answers(), o,
                      std::to_string(free.QuadPart / 1024) + " KB free, " + std::to_string(c.size / 1024) +
                          " KB to save");
            if (c.fits) {
                EXPECT_TRUE(ReadFileBytes(path) == text) << "not saved exactly";
            } else {
                EXPECT_TRUE(o.written.empty()) << o.Describe();
                EXPECT_EQ(FileNamesIn(folder).size(), c.existing ? 1u : 0u);
                if (c.existing) {
                    EXPECT_TRUE(ReadFileBytes(path) == old) << "the old file changed";
                }
            }
        }();
    }
    EmptyFolder(folder);
    tally.Finish();
}
