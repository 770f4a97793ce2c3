#include "ui/settings_window.h"

#include <commctrl.h>

#include "capture/copy_catcher.h"
#include "config/active_hot_key.h"
#include "config/active_save_directory.h"
#include "config/copy_filters.h"
#include "config/file_format.h"
#include "config/hot_key_setting.h"
#include "config/save_directory.h"
#include "platform/folder_browser.h"
#include "platform/hot_key.h"
#include "platform/label.h"
#include "platform/program_window.h"
#include "platform/window_services.h"
#include "ui/setting_notice.h"

namespace {

// Positions in kControls.
enum Control : std::size_t {
    kCommonDialog, kAuthorLabel, kSaveButton, kBrowseButton, kFolderBox, kFolderLabel,
    kShortestBox, kShortestLabel, kProgramsBox, kProgramsLabel, kLineEndLabel, kLineEndList, kEncodingLabel,
    kEncodingList, kHotKeyLabel, kHotKeyBox, kHotKeyNote, kKeptNote,
    kOtherSettings,
};

const char kFolderNotInCodePage[] =
    "这个文件夹的路径里有本程序所用的代码页（中文 936）没有的字符，程序无法在那里保存文件。请另选一个文件夹。";

// Every setting beyond the folder lies below the first rows, in the group
// 其他设置; the window grew by it. Within the group, labels and fields keep
// the columns of 选择路径 and its box where the label fits, and the Tab order
// runs top to bottom (the focus goes through the table from its end). Each
// row added to the group grows the group and the window by kRowStep.
constexpr int kRowStep = 32;
constexpr int kRows = 4;
constexpr int kHeight = 157 + 52 + kRows * kRowStep;
constexpr int kGroupTop = 118;
constexpr int kGroupRow = kGroupTop + 40;
constexpr int kGroupHeight = 48 + kRows * kRowStep;
constexpr int kFormatRow = kGroupRow + kRowStep;
constexpr int kProgramsRow = kGroupRow + 2 * kRowStep;
constexpr int kShortestRow = kGroupRow + 3 * kRowStep;
// The filters' labels are longer: their fields start further right.
constexpr int kFilterField = 152;
// A drop-down list's field is a row high; its open list takes three items below.
constexpr int kListHeight = 24 + 3 * 20;

const ColorPair kFolderBoxColors{RGB(0, 0, 0), RGB(255, 255, 255)};
constexpr DWORD kButtonStyle = WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER | BS_MULTILINE;

// What is wrong with a filter the user wrote: by ProgramListFault, then for
// 最短字数 not a number and out of range.
static_assert(kLongestProgramList == 1000 && kMostShortestText == 10000, "the messages name the limits");
const char* const kFilterFaults[] = {
    "程序列表太长：最多 1000 个字节（一个汉字占两个）。",
    "程序名不能带路径（\\ / :），只写文件名，如 KeePass.exe。",
    "程序名不能带通配符（* ?）。",
    "程序名里有代码页 936 没有的字符。",
    "程序名不能含有 \" < > | 或换行等控制字符。",
    "程序名之间请用分号（; 或 ；）分隔，不要用逗号或顿号。",
    "最短字数只能填整数。",
    "最短字数要在 1 到 10000 之间。",
};
constexpr int kFirstShortestFault = static_cast<int>(ProgramListFault::Comma) + 1;

// Beside the hot-key box: why the combination shown does not work.
void ShowHotKeyNote(ProgramWindow& w, HotKeyRegistration registration)
{
    WriteWindowText(w.Control(kHotKeyNote), registration == HotKeyRegistration::Taken     ? "已被其他程序占用"
                                            : registration == HotKeyRegistration::Refused ? "无法使用"
                                                                                          : "");
}

void OnCreated(ProgramWindow& w)
{
    // The folder in force, so that 保存设置 after changing only the hot key
    // keeps it.
    WriteWindowText(w.Control(kFolderBox), SaveDirectory().empty() ? DesktopDirectory() : SaveDirectory());
    RequireCtrlOrAlt(w.Control(kHotKeyBox));
    ShowHotKeyInBox(w.Control(kHotKeyBox), HotKeyInForce().hotKey);
    ShowHotKeyNote(w, HotKeyInForce().registration);
    const CopyFilter& filter = CopiesFiltered();
    WriteWindowText(w.Control(kProgramsBox), filter.programs);
    WriteWindowText(w.Control(kShortestBox), Decimal(filter.shortest));
    const FileFormat format = FileFormatInForce();
    SendMessageA(w.Control(kEncodingList), CB_SETCURSEL, static_cast<WPARAM>(format.encoding), 0);
    SendMessageA(w.Control(kLineEndList), CB_SETCURSEL, static_cast<WPARAM>(format.lineEnds), 0);
    // The first focus stays on "浏览..." as before the hot-key row came.
    w.focusMemory = w.Control(kBrowseButton);
    SetWindowTopmost(w.hwnd);
}

void OnBrowseClicked(ProgramWindow& w)
{
    // Taken first: a click that the dialog's own loop dispatches may close
    // this window, and free `w`, before the dialog returns.
    const HWND folderBox = w.Control(kFolderBox);
    const HWND window = w.hwnd;
    // A cancel, or an item without a file-system path, keeps the folder shown.
    Text folder;
    const FolderChoice choice = BrowseForFolder("请选择保存路径", folder);
    if (choice == FolderChoice::Chosen) WriteWindowText(folderBox, folder);
    // Refused, as no file could be saved there: the box keeps its folder.
    if (choice == FolderChoice::NotInCodePage && IsWindow(window))
        MessageBoxA(window, kFolderNotInCodePage, "保存路径设置", MB_OK | MB_ICONWARNING);
}

// The filters as the fields give them, or a message saying what is wrong
// with the first field at fault, which then has the focus (true).
bool FiltersRefused(ProgramWindow& w, CopyFilter& filter)
{
    // A longer list is cut one past the longest, and then found too long.
    wchar_t list[kLongestProgramList + 2];
    GetWindowTextW(w.Control(kProgramsBox), list, static_cast<int>(std::size(list)));
    int fault = static_cast<int>(CheckProgramList(list, filter.programs));
    const unsigned shortest = WholeNumberIn(ReadWindowText(w.Control(kShortestBox)));
    if (!fault && shortest == kNotANumber) fault = kFirstShortestFault;
    if (!fault && (shortest < 1 || shortest > kMostShortestText)) fault = kFirstShortestFault + 1;
    if (!fault) {
        filter.shortest = shortest;
        return false;
    }
    // Before the box: the window gives the focus back where it was as the
    // box goes.
    SetFocus(w.Control(fault < kFirstShortestFault ? kProgramsBox : kShortestBox));
    MessageBoxA(w.hwnd, kFilterFaults[fault - 1], "保存路径设置", MB_OK | MB_ICONWARNING);
    return true;
}

// Each drop-down list holds one item for each choice, in the enum's order.
constexpr LRESULT kListItems = 3;
static_assert(static_cast<LRESULT>(EncodingChoice::Utf8Bom) == kListItems - 1 &&
              static_cast<LRESULT>(LineEndChoice::Lf) == kListItems - 1);

// The position of the item chosen in a drop-down list: the first where none
// is, or where the choice is an item another program added.
unsigned char ChosenIn(HWND list)
{
    const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
    return static_cast<unsigned char>(at > 0 && at < kListItems ? at : 0);
}

// Stores the folder, the hot key, the file format and the filters and puts
// them in force, also where Set.dat cannot take them, which the main window's
// notice then says. A newly chosen combination that another program holds keeps the window open,
// saying so, for the user to choose another. The filters go with them, and a
// filter at fault keeps everything as it was until it is mended.
void OnSaveClicked(ProgramWindow& w)
{
    CopyFilter filter;
    if (FiltersRefused(w, filter)) return;
    SettingWrite write = StoreSaveDirectory(ReadWindowText(w.Control(kFolderBox)));
    ReplaceSaveDirectory(ReadWindowText(w.Control(kFolderBox)));
    const HotKey chosen = HotKeyInBox(w.Control(kHotKeyBox));
    const bool changed = !(chosen == HotKeyInForce().hotKey);
    // Only a hot key that differs from what Set.dat gives adds or changes its
    // line: a user who never touches it keeps the file as it was.
    if (write.stored && !(chosen == LoadHotKey())) write = StoreHotKey(chosen);
    if (write.stored && filter.programs != LoadSkippedPrograms()) write = StoreSkippedPrograms(filter.programs);
    if (write.stored && filter.shortest != LoadShortestText()) write = StoreShortestText(filter.shortest);
    FilterCopies(filter);
    const FileFormat format{static_cast<EncodingChoice>(ChosenIn(w.Control(kEncodingList))),
                            static_cast<LineEndChoice>(ChosenIn(w.Control(kLineEndList)))};
    if (write.stored) write = StoreFileFormat(format);
    SetFileFormat(format);
    const std::vector<HWND> mainWindows = ParentlessProgramWindows(w.hwnd);
    if (!write.stored && !mainWindows.empty())
        TellSettingNotKept(mainWindows.front(), SettingsFilePath(RunDirectory()), write.error);
    const HotKeyRegistration registration = PutHotKeyInForce(chosen);
    ShowHotKeyNote(w, registration);
    const bool works = registration == HotKeyRegistration::Registered || registration == HotKeyRegistration::None;
    if (works || !changed) RequestWindowDestroy(w);
}

constexpr ControlLayout kControls[] = {
    {.id = kCommonDialog, .kind = ControlKind::Placeholder, .className = "STATIC", .style = 0, .exStyle = 0,
     .left = 48, .top = 72, .width = 32, .height = 24, .text = "", .visible = false, .font = {}},
    {.id = kAuthorLabel, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 288, .top = 96, .width = 96, .height = 16, .text = "BY：qelvarin", .visible = true, .font = {}},
    {.id = kSaveButton, .kind = ControlKind::PushButton, .className = "BUTTON", .style = kButtonStyle,
     .exStyle = 0, .left = 152, .top = 64, .width = 80, .height = 24, .text = "保存设置", .visible = true,
     .font = {}, .onClick = OnSaveClicked},
    {.id = kBrowseButton, .kind = ControlKind::PushButton, .className = "BUTTON", .style = kButtonStyle,
     .exStyle = 0, .left = 320, .top = 15, .width = 64, .height = 32, .text = "浏览...", .visible = true,
     .font = {}, .onClick = OnBrowseClicked},
    {.id = kFolderBox, .kind = ControlKind::EditBox, .className = "EDIT",
     .style = WS_DISABLED | WS_TABSTOP | ES_AUTOHSCROLL, .exStyle = WS_EX_CLIENTEDGE, .left = 61, .top = 16,
     .width = 259, .height = 32, .text = "", .visible = true, .font = {}, .colors = &kFolderBoxColors},
    {.id = kFolderLabel, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 8, .top = 16, .width = 56, .height = 32, .text = "选择路径", .visible = true, .font = {}},
    // Each row of the group comes before the row above it: the focus goes
    // through the table from its end, and so through the group from its top.
    {.id = kShortestBox, .kind = ControlKind::EditBox, .className = "EDIT", .style = WS_TABSTOP | ES_AUTOHSCROLL,
     .exStyle = WS_EX_CLIENTEDGE, .left = kFilterField, .top = kShortestRow, .width = 56, .height = 24, .text = "",
     .visible = true, .font = {}},
    {.id = kShortestLabel, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 16, .top = kShortestRow, .width = 136, .height = 24, .text = "最短字数", .visible = true, .font = {}},
    {.id = kProgramsBox, .kind = ControlKind::EditBox, .className = "EDIT", .style = WS_TABSTOP | ES_AUTOHSCROLL,
     .exStyle = WS_EX_CLIENTEDGE, .left = kFilterField, .top = kProgramsRow, .width = 224, .height = 24, .text = "",
     .visible = true, .font = {}},
    {.id = kProgramsLabel, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 16, .top = kProgramsRow, .width = 136, .height = 24, .text = "不保存这些程序的复制", .visible = true,
     .font = {}},
    {.id = kLineEndLabel, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 232, .top = kFormatRow, .width = 40, .height = 24, .text = "换行符", .visible = true, .font = {}},
    {.id = kLineEndList, .kind = ControlKind::DropDownList, .className = "COMBOBOX",
     .style = WS_TABSTOP | CBS_DROPDOWNLIST, .exStyle = 0, .left = 272, .top = kFormatRow, .width = 104,
     .height = kListHeight, .text = "保持原样\0CRLF\0LF\0", .visible = true, .font = {}},
    {.id = kEncodingLabel, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 16, .top = kFormatRow, .width = 56, .height = 24, .text = "文件编码", .visible = true, .font = {}},
    {.id = kEncodingList, .kind = ControlKind::DropDownList, .className = "COMBOBOX",
     .style = WS_TABSTOP | CBS_DROPDOWNLIST, .exStyle = 0, .left = 72, .top = kFormatRow, .width = 149,
     .height = kListHeight, .text = "自动\0UTF-8\0UTF-8 (带BOM)\0", .visible = true, .font = {}},
    {.id = kHotKeyLabel, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 16, .top = kGroupRow, .width = 45, .height = 24, .text = "快捷键", .visible = true, .font = {}},
    {.id = kHotKeyBox, .kind = ControlKind::HotKeyBox, .className = HOTKEY_CLASSA, .style = WS_TABSTOP,
     .exStyle = WS_EX_CLIENTEDGE, .left = 61, .top = kGroupRow, .width = 160, .height = 24, .text = "",
     .visible = true, .font = {}},
    {.id = kHotKeyNote, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 232, .top = kGroupRow, .width = 144, .height = 24, .text = "", .visible = true, .font = {}},
    {.id = kKeptNote, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = 0, .exStyle = 0,
     .left = 16, .top = kGroupTop + 16, .width = 360, .height = 16, .text = "这些设置和文件夹一起，点“保存设置”时保存。",
     .visible = true, .font = {}},
    // Last, so lowest in the z-order: the controls inside it are drawn over it.
    {.id = kOtherSettings, .kind = ControlKind::Label, .className = "ClipToTextLabel", .style = kLabelFramesGroup,
     .exStyle = 0, .left = 8, .top = kGroupTop, .width = 376, .height = kGroupHeight, .text = "其他设置", .visible = true,
     .font = {}},
};
static_assert(InIdOrder(kControls));

const WindowLayout kLayout{
    .title = "保存路径设置",
    .style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
    .exStyle = 0,
    .width = 397,
    .height = kHeight,
    .borderless = false,
    .topmost = false,
    .escCloses = true,
    .dragByBackground = false,
    .background = 0,
    .backgroundSysColor = COLOR_BTNFACE,
    .controls = kControls,
    .menu = {},
    .onCreate = OnCreated,
    .onRightButtonDown = nullptr,
    .onEnterInField = OnSaveClicked,
};

}  // namespace

const WindowLayout& SettingsWindowLayout() { return kLayout; }
