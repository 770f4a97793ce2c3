#pragma once
// Drives the real ClipToText.exe from a second Windows process in the same
// Wine session, as a user would: it starts the program, finds its windows,
// sends real input, puts text on the clipboard and reads the files written.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// Strings are code-page-936 bytes, like the program's own texts.
using Bytes = std::string;

// Waits up to `timeoutMs` for `condition`, polling every `pollMs` and handling
// the messages of the test's own windows meanwhile.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000, DWORD pollMs = 20);

// --- files and folders ----------------------------------------------------

std::string DesktopFolder();  // with a trailing backslash
std::optional<Bytes> ReadFileBytes(const std::string& path);
bool Exists(const std::string& path);  // a file or folder of that name
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
std::vector<std::string> FileNamesIn(const std::string& folder);  // plain names, no folders
void EmptyFolder(const std::string& folder);                      // deletes files and subfolders
// Calls `onFile` for every file below `folder`, and `onFolder` for every
// subfolder after its content has been visited.
void WalkFolder(const std::string& folder, const std::function<void(const std::string& path)>& onFile,
                const std::function<void(const std::string& path)>& onFolder = nullptr);
void MakeFolder(const std::string& folder);                       // with its parents

// The folder of the test program, where the build puts ClipToText.exe too.
std::string OwnFolder();

// A fresh folder C:\e2e\<name> holding a copy of the program (ClipToText.exe
// from the folder of the test program), so Set.dat lies beside it.
std::string FreshProgramFolder(const std::string& name);

// A copy of the program in the folder C:\e2e\<name>, whose name may hold
// characters the code page lacks: the program file's full path.
std::wstring FreshProgramFile(const std::wstring& name);
// The calendar words of a local time, as the program names a file or a
// collected entry's time line by it: 2024年3月5日9时7分3秒, trailing zero
// fields left out.
std::string CalendarName(const SYSTEMTIME& t);
// Those of every whole second from `from` to `to`.
std::vector<std::string> CalendarNamesBetween(SYSTEMTIME from, SYSTEMTIME to);

// Copies `file` into `folder`, as `name` or under its own name; throws when
// it cannot.
void CopyIntoFolder(const std::string& file, const std::string& folder, const std::string& name = "");

// Whether `path` holds `size` bytes and its writer has closed it: a writer
// that opens without sharing keeps every other open out until it closes.
bool FileIsComplete(const std::string& path, ULONGLONG size);
// Whether a file in `folder` whose name ends in `ending` is complete.
bool CompleteFileIn(const std::string& folder, const std::string& ending, ULONGLONG size);

// The 32-bit product, which the scripts build beside the test build. Tests
// only read it: the Wine installed here runs 64-bit programs only.
std::string Product32Path();

// A build of the program that a test reads as a file, by a label and a path.
struct ProgramFile {
    const char* name;
    std::string (*path)();
};
void PrintTo(const ProgramFile& file, std::ostream* out);

// A program file as the loader reads it: its data directories, and where an
// address of the loaded image lies in the file.
class ProgramImage {
public:
    explicit ProgramImage(const std::string& path);
    bool Valid() const { return valid_; }  // read, and a PE file
    bool Is64() const { return is64_; }
    const Bytes& FileBytes() const { return bytes_; }
    IMAGE_DATA_DIRECTORY Directory(int entry) const;  // zeros when the file has none
    // The file offset of a relative virtual address, through the section holding it.
    std::optional<std::size_t> FileOffsetOf(DWORD rva) const;

private:
    Bytes bytes_;
    bool valid_ = false;
    bool is64_ = false;
    std::vector<IMAGE_DATA_DIRECTORY> directories_;
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

// The DLL names of an image's import directory, in its order.
std::vector<std::string> ImportedDlls(const ProgramImage& image);

// --- the oracle: nothing lost ---------------------------------------------

// What a save did to the folders watched. A save may add files holding
// exactly the saved bytes, or replace a file with them; anything else loses
// something: a file that vanished or changed into other bytes, a new file
// that is not exactly the saved bytes (cut short), a writer's temporary file
// left behind.
struct SaveOutcome {
    int lost = 0;
    std::vector<std::string> written;  // full paths; a replaced file as "<path> (replaced)"
    std::vector<std::string> problems;

    std::string Describe() const;
    bool Wrote(const std::string& path) const;  // created or replaced
};

// The files below some folders, with their bytes, as a save found them.
class FolderWatch {
public:
    explicit FolderWatch(std::vector<std::string> folders = {});
    void Add(const std::string& folder);
    void Look();  // remembers every file and its bytes as they are now
    // What happened since Look(), for a save whose file bytes are `saved`.
    SaveOutcome Since(const Bytes& saved) const;

private:
    std::vector<std::string> folders_;
    std::map<std::string, Bytes> before_;  // full path -> bytes
};

// Called with every checked save that lost something; the tests make it a
// failure. Without one, losses are only in App::LastSave().
void ReportLossesTo(std::function<void(const SaveOutcome&)> report);

// --- the clipboard --------------------------------------------------------

// The clipboard is opened with a window of this process: Wine lets a second
// OpenClipboard(NULL) in, so a NULL owner would not keep others out.

// One format's data as the copying program hands it to SetClipboardData;
// without data, the format is promised and never given, as by a program that
// renders on request and does not answer (this process does not).
struct ClipboardItem {
    UINT format;
    std::optional<Bytes> data;
};
Bytes AnsiData(const Bytes& text);            // with its terminating zero
Bytes UnicodeData(const std::wstring& text);  // UTF-16, with its terminating zero
Bytes LocaleData(LCID locale);                // CF_LOCALE: the locale the text was copied in
Bytes DwordData(DWORD value);                 // a format whose data is a DWORD

// The marks with which a program keeps a copy out of clipboard records (a
// password, a one-time code), as formats beside its text: the first two by
// being there, whatever their data, the last two by a DWORD 0.
constexpr char kViewerIgnore[] = "Clipboard Viewer Ignore";
constexpr char kExcludeFromMonitors[] = "ExcludeClipboardContentFromMonitorProcessing";
constexpr char kCanIncludeInHistory[] = "CanIncludeInClipboardHistory";
constexpr char kCanUploadToCloud[] = "CanUploadToCloudClipboard";

// Empties the clipboard and puts `items` on it in this order; false if it
// could not.
bool PutOnClipboard(const std::vector<ClipboardItem>& items);
// Puts `items` beside what the clipboard holds, in a change of its own, as a
// program that adds its formats one by one.
bool AddToClipboard(const std::vector<ClipboardItem>& items);
// `text` and a terminating zero as `format` only, copied once into the block
// the clipboard takes: texts here run to 64 MB.
bool PutTextOnClipboard(const Bytes& text, UINT format = CF_TEXT);
bool PutPictureAsBitmap();  // CF_BITMAP only
// `text` in that code page (CP_ACP, CP_UTF8, ...), as WideCharToMultiByte gives it.
Bytes InCodePage(UINT codePage, const std::wstring& text);

// `size` bytes of GBK lines of Chinese, digits and letters, the last one cut
// short: a large clipboard text.
Bytes LinesOfText(std::size_t size);

// The window's constant alpha as another process sees it, or -1.
int AlphaOf(HWND window);

Bytes SmallDib();           // a 2 x 2 picture as CF_DIB data
bool PutPictureAsDib();     // CF_DIB only
bool PutCopiedFiles();      // CF_HDROP only, as a file manager copies files

// Puts `bytes` (and a terminating zero) on the clipboard as `format`; these
// throw when the clipboard cannot be had.
void SetClipboardBytes(const Bytes& bytes, UINT format = CF_TEXT);
void SetClipboardUnicode(const std::wstring& text);
void EmptyTheClipboard();

// Holds the clipboard open from a thread of this process, as a busy program
// does: from construction until the delay given to ReleaseAfter has passed,
// or until destruction.
class ClipboardHolder {
public:
    ClipboardHolder();  // returns once the clipboard is held, or cannot be
    ~ClipboardHolder();
    ClipboardHolder(const ClipboardHolder&) = delete;
    ClipboardHolder& operator=(const ClipboardHolder&) = delete;

    bool Held() const { return held_; }
    void ReleaseAfter(DWORD delayMs);  // returns at once
    // Waits for the release; how long it came after the ReleaseAfter call.
    ULONGLONG HeldAfterReleaseCallMs();

private:
    void Join();
    HANDLE opened_;
    HANDLE go_;
    HANDLE done_;
    DWORD delayMs_ = 0;
    bool held_ = false;
    ULONGLONG heldAfterCall_ = 0;
    std::thread thread_;
};

// --- the program ----------------------------------------------------------

// A program started from `exe` with `arguments`, with C:\ as its current
// folder; ended on destruction if it is still running.
class Process {
public:
    explicit Process(const std::string& exe, const std::string& arguments = "");  // throws when it cannot start
    explicit Process(const std::wstring& exe);  // a path the code page may lack
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    DWORD Pid() const { return info_.dwProcessId; }
    HANDLE Handle() const { return info_.hProcess; }
    // Waits for the process to end; its exit code, or nullopt on time-out.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs = 5000);
    bool Running() const;

private:
    PROCESS_INFORMATION info_{};
};

// A thread stopped while this lives (the program's UI thread, say), so that
// messages and input sent meanwhile are all queued before the first of them
// is handled.
class ThreadSuspended {
public:
    explicit ThreadSuspended(DWORD threadId);
    ~ThreadSuspended();
    ThreadSuspended(const ThreadSuspended&) = delete;
    ThreadSuspended& operator=(const ThreadSuspended&) = delete;
    bool Ok() const { return suspended_; }

private:
    HANDLE thread_;
    bool suspended_ = false;
};

// Waits until the process's thread has taken and handled every input event
// sent before the call. It invalidates the process's windows shown (not their
// controls, and erasing nothing, so nothing is drawn again) and waits until
// they are valid once more: a thread is handed WM_PAINT only when no sent,
// posted or input message waits for it, and under Wine SendInput has queued
// its events when it returns. A handler that opened a modal loop (a menu, a
// box) has reached that loop's wait. False on time-out.
bool WaitForInputHandled(DWORD pid, DWORD timeoutMs);

// The full paths of the modules a process has loaded.
std::vector<std::string> ModulesOf(DWORD pid);

class App {
public:
    // Starts `folder`\ClipToText.exe and waits for its main window to be visible.
    explicit App(const std::string& folder, const std::string& exeName = "ClipToText.exe");
    // Starts the program file `exe`, whose path the code page may lack; its
    // saves are watched on the desktop only.
    explicit App(const std::wstring& exe);

    HWND Main() const { return main_; }
    DWORD Pid() const { return process_.Pid(); }
    HANDLE Process() const { return process_.Handle(); }

    // The main window's controls by their layout position.
    HWND DefineNameBox() const;     // "定义文件名"
    HWND TransparencyBox() const;   // "透明度"
    HWND OpacitySlider() const;
    HWND PasteButton() const;       // "粘贴至文本文件"

    std::optional<DWORD> WaitForExit(DWORD timeoutMs = 5000) { return process_.WaitForExit(timeoutMs); }
    bool Running() const { return process_.Running(); }
    // Alive and answering: the process runs, its main window exists and it
    // handles a message within a few seconds.
    bool Answers() const;

    // Saves, checked by the watch over the program's folder, the desktop and
    // any folder added with Watch(): `saved` is what the file must hold.
    // Under a typed name through the input box (ticks 定义文件名, posts the
    // click, puts `name` into the entry and confirms); `beforeConfirm` runs
    // while the box is open, `afterClosed` as soon as it has gone, which is
    // when the save starts. True when the box came and went, the click ended
    // and the program answers.
    bool SaveTyped(const Bytes& name, const Bytes& saved, const std::function<void()>& beforeConfirm = {},
                   const std::function<void()>& afterClosed = {});
    // Under a time name (unticks 定义文件名): one sent click, which returns
    // after the save. True when it returned.
    bool SaveByTime(const Bytes& saved);
    // Any other way of saving (keys, a posted click): `save` runs it and
    // returns once it has ended.
    bool Save(const Bytes& saved, const std::function<bool()>& save);
    // A copy that `put` makes, which must make one new file in `folder`
    // holding `saved`: true once the file is complete and the handler that
    // wrote it has ended.
    bool SaveByCopy(const std::string& folder, const Bytes& saved, const std::function<bool()>& put,
                    DWORD timeoutMs);
    void Watch(const std::string& folder) { watch_.Add(folder); }
    const SaveOutcome& LastSave() const { return lastSave_; }

    // Posts the command of the popup item "参数设置"; the settings window
    // once it is visible, or null after `timeoutMs`.
    HWND OpenSettings(DWORD timeoutMs) const;

    // The program has handled every input event sent before (see the free
    // function of that name).
    bool WaitForInputHandled(DWORD timeoutMs) const { return e2e::WaitForInputHandled(Pid(), timeoutMs); }

    // Waits until the program's thread is back in its message loop, which a
    // posted message proves: it is taken only there, after every message
    // posted before it, and once a modal box has gone only after the click
    // that opened it has ended. False on time-out.
    bool WaitForMessageLoop(DWORD timeoutMs) const;

private:
    void WaitForMainWindow();

    e2e::Process process_;
    HWND main_ = nullptr;
    FolderWatch watch_;
    SaveOutcome lastSave_;
};

// Closes the program as a close request from outside does, waits for it to
// end, and starts it again from `folder`, back in its message loop. False
// where either step takes longer than `timeoutMs`.
bool StartAgain(std::unique_ptr<App>& app, const std::string& folder, DWORD timeoutMs);

// The settings window's title, the command that the popup item "参数设置"
// sends to the main window, and the input box's caption.
constexpr char kSettingsTitle[] = "保存路径设置";
constexpr WPARAM kParameterSettingsCommand = 20001;
constexpr char kInputBoxTitle[] = "请输入要保存的文件名(不包含后缀)";

// Top-level visible windows of a process, optionally of one class.
std::vector<HWND> TopWindowsOf(DWORD pid, const char* className = nullptr);
// The program's popup menu while one shows, or null.
HWND PopupOf(DWORD pid);
// Opens the main window's popup with a right click on its green background,
// clear of every control; the popup, or null after `timeoutMs`.
HWND OpenPopup(const App& app, DWORD timeoutMs);
HWND WaitForTopWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs = 5000);
std::vector<HWND> ChildrenOf(HWND parent);  // direct children in z-order, top first
std::string ClassOf(HWND window);
std::string TextOf(HWND window);            // WM_GETTEXT, also for edit controls
std::vector<std::string> ItemsOfList(HWND list);  // a drop-down list's items in code page 936, in its order
void SetTextOf(HWND window, const Bytes& text);  // WM_SETTEXT, giving up after a few seconds
RECT WindowRectOf(HWND window);
RECT RectInClient(HWND child, HWND parent);  // the child's window rectangle in the parent's client coordinates
bool SameRect(const RECT& a, const RECT& b);
LONG_PTR StyleOf(HWND window);
LONG_PTR ExStyleOf(HWND window);
RECT ClientRectOnScreen(HWND window);       // the client area in screen coordinates
HWND FocusOf(DWORD threadOwnerPid);         // the focus window of the process's GUI thread
HWND CaptureOf(DWORD threadOwnerPid);       // the window that holds the pointer there, or null
// The window in front and the program's active, focus and capture windows and
// modal loops, for the message of a test that found the input going astray.
std::string InputStateOf(DWORD threadOwnerPid);
POINT OnScreen(HWND window, int x, int y);  // a client point in screen coordinates

// --- pixels ---------------------------------------------------------------

// The pixels of a rectangle, top row first. Xvfb draws layered windows
// opaque, so the colours on the screen are exactly those painted.
class ScreenShot {
public:
    explicit ScreenShot(HWND window);             // its client area, as on the screen
    ScreenShot(HDC source, const RECT& area);     // any device context, e.g. a memory one
    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const;
    int Count(const RECT& area, COLORREF colour) const;
    // The smallest rectangle around everything in `area` but `background`.
    RECT Ink(const RECT& area, COLORREF background) const;
    ScreenShot Cut(const RECT& area) const;
    bool operator==(const ScreenShot& other) const = default;

private:
    ScreenShot() = default;
    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> pixels_;
};

// `text` drawn in `font` as a window draws it, on a bitmap of its own size.
ScreenShot TextAsDrawn(const Bytes& text, HFONT font, COLORREF ink, COLORREF paper);

// --- real input -----------------------------------------------------------

// Keys and clicks go to the program's queue; a test waits for their effect,
// or for App::WaitForInputHandled where there must be none.
void PressKey(WORD vk, bool shift = false, bool alt = false);
void TypeText(const std::wstring& text);
// These return once the pointer is at the point (false if it never got there).
bool MoveMouse(int x, int y);                    // screen coordinates
bool ClickAt(int x, int y, bool right = false);  // screen coordinates
bool ClickWindowCentre(HWND window, bool right = false);
void MouseButton(DWORD flag);  // MOUSEEVENTF_LEFTDOWN etc., where the pointer is
// A left-button drag from `from` by (dx, dy) in small steps, as a hand
// moves; true once `app` has handled the release.
bool Drag(const App& app, POINT from, int dx, int dy);
// Gives `input` (a click, a hot key) that should bring `window` of `app` to
// the front, once `app` has handled what it was sent before; true once it is
// there and `app` has handled what came with it.
// Without a window manager each Wine process asks the X server for the X
// focus itself, and a request of the window that was in front can land after
// the program's own: Wine then hands the foreground to the desktop, or leaves
// no window in front at all (GetForegroundWindow() null, the program's active
// window none). A user would do it again, and so does this, once, only in
// those cases.
bool BringToFrontBy(const App& app, HWND window, const std::function<void()>& input);

}  // namespace e2e

namespace e2e {

// --- hot keys and notices ---------------------------------------------------

// The program's default hot key, Ctrl+Shift+Alt+V, as RegisterHotKey takes it.
constexpr UINT kDefaultHotKeyModifiers = MOD_CONTROL | MOD_SHIFT | MOD_ALT;
constexpr UINT kDefaultHotKeyKey = 'V';

// Presses `key` with the modifiers (MOD_CONTROL, MOD_SHIFT, MOD_ALT) held,
// through SendInput, as a person does.
void PressCombination(UINT modifiers, WORD key);

// The program's notices after a save ("未能保存", "已保存"): visible windows
// of this class.
constexpr char kNoticeClass[] = "ClipToTextNotice";
std::vector<HWND> NoticesOf(DWORD pid);
HWND WaitForNotice(DWORD pid, DWORD timeoutMs = 15000);

// A window of the test process with an edit box, brought to the front with
// the focus in the box: the program the user is typing in.
class ForeignWindow {
public:
    // Of the window class `className`, registered already.
    explicit ForeignWindow(const char* className = "STATIC");
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    HWND Window() const { return window_; }
    HWND Box() const { return box_; }
    // Brings it to the front with the focus in the box; true once it is so.
    bool ComeToFront();
    // In front, and the box has the focus.
    bool HasTheFocus() const;

private:
    HWND window_;
    HWND box_;
};

// The time between two copies of a program that owns the clipboard: it
// handles its messages meanwhile, as a copying program's message loop does,
// since Wine asks the owner while another program reads its clipboard.
void PauseBetweenCopies(DWORD ms);

// --- display scale --------------------------------------------------------

// The system DPI (HKCU\Control Panel\Desktop, LogPixels) that programs
// started while this lives read at their start; what was there before is put
// back at the end.
class DisplayDpi {
public:
    explicit DisplayDpi(DWORD dpi);
    ~DisplayDpi();
    DisplayDpi(const DisplayDpi&) = delete;
    DisplayDpi& operator=(const DisplayDpi&) = delete;

private:
    std::optional<DWORD> before_;
};

}  // namespace e2e
