#include "ui/main_window.h"

#include <commctrl.h>

#include "capture/clipboard.h"
#include "capture/clipboard_save.h"
#include "capture/copy_catcher.h"
#include "capture/copy_listening.h"
#include "capture/date_time.h"
#include "capture/numbered_copy.h"
#include "capture/typed_name.h"
#include "config/active_hot_key.h"
#include "config/active_save_directory.h"
#include "config/collect_into_one_file.h"
#include "config/copy_filters.h"
#include "config/file_format.h"
#include "config/hot_key_setting.h"
#include "config/save_copied_pictures.h"
#include "config/save_directory.h"
#include "config/save_every_copy.h"
#include "config/save_to_current_folder.h"
#include "config/window_place.h"
#include "platform/ansi_path.h"
#include "platform/explorer_folder.h"
#include "platform/modality.h"
#include "platform/popup_menu.h"
#include "platform/program_window.h"
#include "platform/sign_in_start.h"
#include "platform/window_services.h"
#include "ui/input_box.h"
#include "ui/save_notice.h"
#include "ui/setting_notice.h"
#include "ui/settings_window.h"

namespace {

// Positions in kControls and kMenu.
enum Control : std::size_t { kDefineNameBox, kTransparencyBox, kOpacitySlider, kPasteButton };
enum MenuIndex : std::size_t {
    kSettingsMenu,
    kParameterSettingsItem,
    kSaveEveryCopyItem,
    kCollectItem,
    kCurrentFolderItem,
    kOpenSaveFolderItem,
    kStartAtSignInItem,
    kSavePicturesItem,
};

constexpr int kCollapsedHeight = 75;
constexpr int kExpandedHeight = 130;  // brings the slider into view
constexpr int kInitialAlpha = 150;

constexpr COLORREF kGreen = RGB(0, 128, 0);
const ColorPair kCheckBoxColors{RGB(255, 255, 255), kGreen};
const ButtonLooks kPasteButtonLooks{
    {RGB(0, 128, 128), RGB(255, 255, 255)},  // normal
    {RGB(0, 0, 0), RGB(255, 255, 255)},      // pressed
    {RGB(0, 0, 0), RGB(240, 240, 240)},      // focused
};
const SliderSettings kOpacitySettings{0, 255, kInitialAlpha, 10, 20, 5};
constexpr DWORD kCheckBoxStyle = WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE | BS_LEFT | BS_VCENTER;

// While every copy is saved, a white dot right of the paste button says so,
// on the background clear of every control.
constexpr RECT kSavingEveryCopyMark{139, 18, 147, 26};
constexpr COLORREF kMarkColor = RGB(255, 255, 255);

// The value of the current user's Run key that starts the program at sign-in,
// and its full name as the user is told it.
constexpr wchar_t kSignInValue[] = L"ClipToText";
constexpr char kSignInEntry[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\ClipToText";

HeardCopies g_heardCopies;
// The catching of copies in force while every copy is saved; 0 while not.
unsigned g_catching = 0;

// The place and opacity as last started with or kept, so that a press on the
// background that moved nothing writes nothing.
POINT g_placeKept{};
int g_opacityKept = kInitialAlpha;
// A kept place or opacity that cannot be written is told once a run: the
// user did not ask for these writes.
bool g_toldKeepingFailed = false;

// The name last collected into this run, proposed for a typed name while
// collecting; none before the first.
Text g_lastCollected;

// The file saved last this run, which 打开保存文件夹 shows; none before the first.
Text g_lastSaved;

// How long a save waits for Explorer to tell the folder it shows: a busy or
// hung Explorer must not hold the save up.
constexpr DWORD kExplorerAnswerMs = 500;

// How much of the clipboard's text a proposed name is looked for in.
constexpr std::size_t kProposalSample = 4096;

// Every save, a click's, the hot key's or a heard copy's (`heard`), goes
// through here, into `folder`: into a new file, or at the end of one while
// collecting. A name not typed is `when`'s in calendar words (the save's, or
// when a caught copy was made, however long the saves before it took), or a
// proposal taken as it stood, which is saved as a time name is: never over a
// file.
SaveOutcome Save(const Text& folder, const Text& name, bool nameTyped, DateTime when = LocalDateTimeNow(),
                 HeardCopies* heard = nullptr, ClipboardRead* caught = nullptr)
{
    SaveOutcome outcome;
    if (!CollectIntoOneFile()) {
        outcome = SaveClipboard(folder, name.empty() ? FormatDateTime(when) : name, nameTyped, heard, caught);
    } else {
        outcome = CollectClipboard(folder, name, nameTyped, when, heard, caught);
        const std::size_t start = folder.size() + 1, suffix = 4;  // "\", ".txt"
        // A picture's own file is not one to collect into.
        if ((outcome.result == SaveResult::Written || outcome.result == SaveResult::AlreadySaved) &&
            outcome.path.ends_with(".txt"))
            g_lastCollected = outcome.path.substr(start, outcome.path.size() - start - suffix);
    }
    if (outcome.result == SaveResult::Written || outcome.result == SaveResult::AlreadySaved)
        g_lastSaved = outcome.path;
    return outcome;
}

// A folder without the backslash a drive's root or the desktop ends with:
// the save joins it to the name with one.
Text WithoutEndingBackslash(Text folder)
{
    if (!folder.empty() && FindLastBackslash(folder) == folder.size() - 1) folder.pop_back();
    return folder;
}

// The folder a click or the hot key saves into: with 保存到当前文件夹, the
// one open in the topmost Explorer window, or the desktop's where the user
// last worked on the desktop, asked for as the save starts; else, and while
// collecting, the settings' folder. A path the code page lacks keeps its
// '?', which the save refuses with its notice rather than saving elsewhere.
FolderUsed ChooseSaveFolder(SaveTrigger trigger, Text& folder)
{
    folder = SaveDirectory();
    if (!SaveToCurrentFolder() || CollectIntoOneFile()) return FolderUsed::Settings;
    // A click comes once the user has come over to the program.
    const HWND front = trigger == SaveTrigger::HotKey ? GetForegroundWindow() : WindowLeftForProgram();
    const WorkingFolder working = FindWorkingFolder(front, kExplorerAnswerMs);
    switch (working.found) {
    case WorkingFolderFound::Explorer:
        folder = WithoutEndingBackslash(AnsiPathMarkingLost(working.path.c_str()));
        return FolderUsed::Current;
    case WorkingFolderFound::Desktop:
        folder = WithoutEndingBackslash(DesktopDirectory());
        return FolderUsed::Current;
    case WorkingFolderFound::TimedOut:
        return FolderUsed::CurrentLate;
    case WorkingFolderFound::None:
        break;
    }
    return FolderUsed::NoCurrent;
}

// What the input box opens with: while collecting, the file collected into
// last (the day's file before any), which Enter adds to; otherwise a name
// made of the text's first line, numbered past the files that have it.
Text ProposedNameNow(const Text& folder)
{
    if (CollectIntoOneFile()) return g_lastCollected.empty() ? FormatDate(LocalDateTimeNow()) : g_lastCollected;
    const Text name = ProposedName(ClipboardTextStart(kProposalSample));
    return name.empty() ? name : FirstFreeCopyName(folder, name);
}

// The mark's place at the DPI the window is laid out for.
RECT SavingEveryCopyMark(const ProgramWindow& w)
{
    const RECT& r = kSavingEveryCopyMark;
    return {w.Scaled(r.left), w.Scaled(r.top), w.Scaled(r.right), w.Scaled(r.bottom)};
}

// Switches the mode, and says whether it is on now. A mode that hears
// nothing must not show as on, and is told; one switched off drops the copy
// still settling, and those caught but not yet saved, so that nothing is
// saved after the switch.
bool ShowSaveEveryCopy(ProgramWindow& w, bool on)
{
    if (on) {
        g_catching = StartCatchingCopies(w.hwnd, kPostedToWindow);
        if (!g_catching) {
            TellListeningFailed(w.hwnd, GetLastError());
            on = false;
        }
    } else {
        StopCatchingCopies();
        g_catching = 0;
    }
    SetSaveEveryCopy(on);
    CheckMenuEntry(w, kSaveEveryCopyItem, on);
    const RECT mark = SavingEveryCopyMark(w);
    InvalidateRect(w.hwnd, &mark, TRUE);
    return on;
}

// Whether the copies caught while every copy is saved include pictures.
void ShowSaveCopiedPictures(ProgramWindow& w, bool on)
{
    SetSaveCopiedPictures(on);
    CatchPicturesToo(on);
    CheckMenuEntry(w, kSavePicturesItem, on);
}

// Set.dat could not take a setting the user chose; it holds for this run.
void TellNotKept(ProgramWindow& w, const SettingWrite& write)
{
    if (!write.stored) TellSettingNotKept(w.hwnd, SettingsFilePath(RunDirectory()), write.error);
}

void KeepQuietly(ProgramWindow& w, const SettingWrite& write)
{
    if (write.stored || g_toldKeepingFailed) return;
    g_toldKeepingFailed = true;
    TellNotKept(w, write);
}

// Back where the user left it; a first start, or a kept place on no monitor
// now, is centred as created.
void PlaceAsKept(ProgramWindow& w)
{
    g_opacityKept = LoadOpacity().value_or(kInitialAlpha);
    SetWindowAlpha(w.hwnd, g_opacityKept);
    SetSliderPosition(w.Control(kOpacitySlider), g_opacityKept);
    if (const std::optional<POINT> place = LoadWindowPlace()) MoveWindowOntoMonitor(w.hwnd, *place);
    g_placeKept = WindowTopLeft(w.hwnd);
}

void OnCreated(ProgramWindow& w)
{
    PlaceAsKept(w);
    ReplaceSaveDirectory(LoadSaveDirectory());
    // A combination another program holds leaves the program without one;
    // the settings window says so.
    PutHotKeyInForce(LoadHotKey(), w.hwnd);
    FilterCopies({LoadSkippedPrograms(), LoadShortestText()});
    SetFileFormat(LoadFileFormat());
    if (LoadSaveEveryCopy()) ShowSaveEveryCopy(w, true);
    SetCollectIntoOneFile(LoadCollectIntoOneFile());
    CheckMenuEntry(w, kCollectItem, CollectIntoOneFile());
    SetSaveToCurrentFolder(LoadSaveToCurrentFolder());
    CheckMenuEntry(w, kCurrentFolderItem, SaveToCurrentFolder());
    ShowSaveCopiedPictures(w, LoadSaveCopiedPictures());
}

// A typed name is asked for in an input box; a cancelled box saves nothing
// and tells nothing.
void SaveAndTell(ProgramWindow& w, SaveTrigger trigger)
{
    // Taken first: a close request during the input box may free `w`.
    const HWND hwnd = w.hwnd;
    // Asked before the input box, which comes to the front itself.
    Text folder;
    const FolderUsed used = ChooseSaveFolder(trigger, folder);
    if (!IsChecked(w.Control(kDefineNameBox))) {
        TellSaveOutcome(hwnd, Save(folder, Text(), false), trigger, used);
        return;
    }
    // A hot key is pressed in another program; the user goes back there once
    // the name is given.
    const HWND typingIn = trigger == SaveTrigger::HotKey ? GetForegroundWindow() : nullptr;
    const Text proposal = ProposedNameNow(folder);
    Text name = proposal;
    const bool confirmed = PromptForText(hwnd, "请输入自定义文件名,不包含后缀", "请输入要保存的文件名(不包含后缀)", name);
    if (typingIn && IsWindow(typingIn)) SetForegroundWindow(typingIn);
    if (!confirmed) return;
    // The clipboard is read only now, after the input box has closed. A file
    // may have taken the proposed name meanwhile; only a typed name replaces.
    const SaveOutcome outcome = Save(folder, name, name != proposal || CollectIntoOneFile());
    if (IsWindow(hwnd)) TellSaveOutcome(hwnd, outcome, trigger, used);
}

void OnPasteButtonClicked(ProgramWindow& w) { SaveAndTell(w, SaveTrigger::Click); }

// Does what a click does; while a window of the program keeps this one
// disabled (the input box, the settings), that window comes to the front.
void OnHotKey(ProgramWindow& w)
{
    if (IsWindowEnabled(w.hwnd))
        SaveAndTell(w, SaveTrigger::HotKey);
    else
        BringEnabledWindowForward(w.hwnd);
}

void OnTransparencyClicked(ProgramWindow& w)
{
    SetWindowHeight(w.hwnd, w.Scaled(IsChecked(w.Control(kTransparencyBox)) ? kExpandedHeight : kCollapsedHeight));
}

void OnOpacitySliderMoved(ProgramWindow& w) { SetWindowAlpha(w.hwnd, SliderPosition(w.Control(kOpacitySlider))); }

void OnOpacitySliderReleased(ProgramWindow& w)
{
    const int opacity = SliderPosition(w.Control(kOpacitySlider));
    if (opacity == g_opacityKept) return;
    g_opacityKept = opacity;
    KeepQuietly(w, StoreOpacity(opacity));
}

void OnMoved(ProgramWindow& w)
{
    const POINT place = WindowTopLeft(w.hwnd);
    if (place.x == g_placeKept.x && place.y == g_placeKept.y) return;
    g_placeKept = place;
    KeepQuietly(w, StoreWindowPlace(place));
}


// The registry is read as the popup opens, so that the mark shows what
// Windows will do, also after a change in Windows' own list.
void OnBackgroundRightButton(ProgramWindow& w)
{
    CheckMenuEntry(w, kStartAtSignInItem, StartsAtSignIn(kSignInValue, ProgramFilePath(true)));
    ShowPopupMenu(w, kSettingsMenu);
}

void OnStartAtSignIn(ProgramWindow& w)
{
    const bool starting = !StartsAtSignIn(kSignInValue, ProgramFilePath(true));
    const LSTATUS status =
        starting ? StartAtSignIn(kSignInValue, ProgramFilePath(true)) : StopStartingAtSignIn(kSignInValue);
    if (status != ERROR_SUCCESS)
        TellSignInStartNotChanged(w.hwnd, kSignInEntry, starting, static_cast<DWORD>(status));
}

void OnParameterSettings(ProgramWindow&) { RunModalWindow(SettingsWindowLayout()); }

// Set.dat keeps what the user chose only where the mode could follow: on,
// once the clipboard is listened to.
void OnSaveEveryCopy(ProgramWindow& w)
{
    const bool wanted = !SaveEveryCopy();
    if (ShowSaveEveryCopy(w, wanted) == wanted) TellNotKept(w, StoreSaveEveryCopy(wanted));
}

void OnSaveCopiedPictures(ProgramWindow& w)
{
    const bool on = !SaveCopiedPictures();
    ShowSaveCopiedPictures(w, on);
    TellNotKept(w, StoreSaveCopiedPictures(on));
}

// A popup item that only switches a setting: in force at once, its mark,
// and kept in Set.dat.
struct SwitchItem {
    std::size_t item;
    bool (*inForce)();
    void (*set)(bool on);
    SettingWrite (*store)(bool on, const Text& folder);
};

void Switch(ProgramWindow& w, const SwitchItem& s)
{
    const bool on = !s.inForce();
    s.set(on);
    CheckMenuEntry(w, s.item, on);
    TellNotKept(w, s.store(on, RunDirectory()));
}

void OnCollectIntoOneFile(ProgramWindow& w)
{
    Switch(w, {kCollectItem, CollectIntoOneFile, SetCollectIntoOneFile, StoreCollectIntoOneFile});
}

void OnSaveToCurrentFolder(ProgramWindow& w)
{
    Switch(w, {kCurrentFolderItem, SaveToCurrentFolder, SetSaveToCurrentFolder, StoreSaveToCurrentFolder});
}

// The folder of the last save with its file selected; the settings' folder
// before any.
void OnOpenSaveFolder(ProgramWindow&) { ShowInExplorer(g_lastSaved.empty() ? SaveDirectory() : g_lastSaved); }

// The copies the catching thread has read, in the order they were copied,
// into the settings' folder (background copies never chase Explorer), each
// told as `tell` tells. One caught before the mode was switched off, or by an
// earlier catching, is dropped.
void SaveCaughtCopies(ProgramWindow& w, void (*tell)(HWND, const SaveOutcome&, SaveTrigger))
{
    while (CaughtCopy* copy = TakeCaughtCopy()) {
        if (copy->catching == g_catching)
            tell(w.hwnd, Save(SaveDirectory(), Text(), false, copy->heard, &g_heardCopies, &copy->read),
                 SaveTrigger::Copy);
        delete copy;
    }
}

void TellCopyOutcome(HWND window, const SaveOutcome& outcome, SaveTrigger trigger)
{
    TellSaveOutcome(window, outcome, trigger);
}

void OnCopiesCaught(ProgramWindow& w) { SaveCaughtCopies(w, TellCopyOutcome); }

// Every copy heard before the window closes is written first, also the one
// still being read or settling.
void OnClosing(ProgramWindow& w)
{
    StopCatchingCopies(true);
    SaveCaughtCopies(w, TellSaveFailureAtTheEnd);
}

void PaintSavingEveryCopyMark(ProgramWindow& w, HDC dc)
{
    if (!SaveEveryCopy()) return;
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    SetDCBrushColor(dc, kMarkColor);
    const RECT r = SavingEveryCopyMark(w);
    // The null pen leaves out the right and bottom edges.
    Ellipse(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

constexpr ControlLayout kControls[] = {
    {.id = kDefineNameBox, .kind = ControlKind::CheckBox, .className = "BUTTON", .style = kCheckBoxStyle,
     .exStyle = 0, .left = 72, .top = 39, .width = 80, .height = 24, .text = "定义文件名", .visible = true,
     .font = {"微软雅黑", -12}, .colors = &kCheckBoxColors},
    {.id = kTransparencyBox, .kind = ControlKind::CheckBox, .className = "BUTTON", .style = kCheckBoxStyle,
     .exStyle = 0, .left = 8, .top = 40, .width = 56, .height = 24, .text = "透明度", .visible = true,
     .font = {"微软雅黑", -12}, .colors = &kCheckBoxColors, .onClick = OnTransparencyClicked},
    {.id = kOpacitySlider, .kind = ControlKind::Slider, .className = TRACKBAR_CLASSA,
     .style = WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS, .exStyle = 0, .left = 2, .top = 77,
     .width = 144, .height = 43, .text = "", .visible = true, .font = {}, .slider = &kOpacitySettings,
     .onChange = OnOpacitySliderMoved, .onChangeEnd = OnOpacitySliderReleased},
    {.id = kPasteButton, .kind = ControlKind::SelfDrawnButton, .className = "BUTTON",
     .style = WS_TABSTOP | BS_OWNERDRAW, .exStyle = 0, .left = 12, .top = 6, .width = 124, .height = 32,
     .text = "粘贴至文本文件", .visible = true, .font = {"微软雅黑", -14}, .looks = &kPasteButtonLooks,
     .onClick = OnPasteButtonClicked},
};

constexpr MenuEntry kMenu[] = {
    {.id = kSettingsMenu, .text = "设置", .level = 0, .hidden = true, .disabled = false, .checked = false,
     .onSelect = nullptr},
    {.id = kParameterSettingsItem, .text = "参数设置", .level = 1, .hidden = false, .disabled = false,
     .checked = false, .onSelect = OnParameterSettings},
    {.id = kSaveEveryCopyItem, .text = "复制即保存", .level = 1, .hidden = false, .disabled = false,
     .checked = false, .onSelect = OnSaveEveryCopy},
    {.id = kCollectItem, .text = "追加到同一文件", .level = 1, .hidden = false, .disabled = false,
     .checked = false, .onSelect = OnCollectIntoOneFile},
    {.id = kCurrentFolderItem, .text = "保存到当前文件夹", .level = 1, .hidden = false, .disabled = false,
     .checked = false, .onSelect = OnSaveToCurrentFolder},
    {.id = kOpenSaveFolderItem, .text = "打开保存文件夹", .level = 1, .hidden = false, .disabled = false,
     .checked = false, .onSelect = OnOpenSaveFolder},
    {.id = kStartAtSignInItem, .text = "开机启动", .level = 1, .hidden = false, .disabled = false,
     .checked = false, .onSelect = OnStartAtSignIn},
    {.id = kSavePicturesItem, .text = "复制图片也保存", .level = 1, .hidden = false, .disabled = false,
     .checked = false, .onSelect = OnSaveCopiedPictures},
};
static_assert(InIdOrder(kControls) && InIdOrder(kMenu) && std::size(kMenu) <= kMaxMenuEntries);

const WindowLayout kLayout{
    .title = "",
    .style = WS_CLIPCHILDREN | WS_MINIMIZEBOX,
    .exStyle = 0,
    .width = 150,
    .height = kCollapsedHeight,
    .borderless = true,
    .topmost = true,
    .escCloses = true,
    .dragByBackground = true,
    .background = kGreen,
    .backgroundSysColor = -1,
    .controls = kControls,
    .menu = kMenu,
    .onCreate = OnCreated,
    .onRightButtonDown = OnBackgroundRightButton,
    .onHotKey = OnHotKey,
    .onPosted = OnCopiesCaught,
    .onClose = OnClosing,
    .onMoved = OnMoved,
    .onPaintBackground = PaintSavingEveryCopyMark,
};

}  // namespace

const WindowLayout& MainWindowLayout() { return kLayout; }
