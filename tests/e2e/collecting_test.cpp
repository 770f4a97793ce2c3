// 追加到同一文件: the popup item that makes every save add to one file, the
// day's file and a typed one, every copy collected in order, and the name
// the input box proposes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/popup_picture.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 20000;  // the machine is shared and Wine is slow
constexpr DWORD kCopyGapMs = 150;
constexpr std::size_t kCollectItem = 2;  // the popup's third item
constexpr POINT kBackground{4, 70};
constexpr int kEntryId = 301;  // the input box's edit field

// The day's file name as the program makes it: 2024年3月5日.
Bytes DayName()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return std::to_string(now.wYear) + "年" + std::to_string(now.wMonth) + "月" + std::to_string(now.wDay) + "日";
}

// A collecting file's entries as (time line, text), split at the blank lines
// between them; the texts here hold none.
std::vector<std::pair<Bytes, Bytes>> EntriesOf(const Bytes& file)
{
    std::vector<std::pair<Bytes, Bytes>> entries;
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t end = file.find("\r\n\r\n", at);
        if (end == Bytes::npos) end = file.size();
        const Bytes entry = file.substr(at, end - at);
        const std::size_t lineEnd = entry.find("\r\n");
        entries.emplace_back(entry.substr(0, lineEnd), lineEnd == Bytes::npos ? "" : entry.substr(lineEnd + 2));
        at = end + 4;
    }
    return entries;
}

// `bytes` as text of `codePage`; empty where they are not valid in it.
std::wstring WideOf(const Bytes& bytes, UINT codePage)
{
    const int size = static_cast<int>(bytes.size());
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), size);
    wide.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
    return wide;
}

std::vector<Bytes> TextsOf(const Bytes& file)
{
    std::vector<Bytes> texts;
    for (const auto& [time, text] : EntriesOf(file)) texts.push_back(text);
    return texts;
}

class Collecting : public ::testing::Test {
protected:
    void Start(const std::string& name, const Bytes& settings)
    {
        folder_ = FreshProgramFolder(name);
        MakeFolder(Out());
        EmptyFolder(Out());
        ASSERT_TRUE(WriteFileBytes(folder_ + "\\Set.dat", "[Set]\r\nHH=" + Out() + "\r\n" + settings));
        app_ = std::make_unique<App>(folder_);
        ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    }
    void Restart() { ASSERT_TRUE(StartAgain(app_, folder_, kSlow)); }

    std::string Out() const { return folder_ + "\\out"; }
    std::string DayFile() const { return Out() + "\\" + DayName() + ".txt"; }
    Bytes File(const std::string& path) const { return ReadFileBytes(path).value_or("<none>"); }
    std::string SetDat() const { return ReadFileBytes(folder_ + "\\Set.dat").value_or(""); }

    void DefineName(bool ticked) const
    {
        const HWND box = app_->DefineNameBox();
        if ((SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != ticked) SendMessageA(box, BM_CLICK, 0, 0);
    }

    // A click on the paste button that returns after the save.
    bool Click() const
    {
        DefineName(false);
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutA(app_->PasteButton(), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &ignored) != 0 &&
               app_->WaitForMessageLoop(kSlow);
    }

    // Opens the input box with a click, 定义文件名 ticked; null if none came.
    HWND OpenInputBox() const
    {
        DefineName(true);
        PostMessageA(app_->PasteButton(), BM_CLICK, 0, 0);
        return WaitForTopWindow(app_->Pid(), "#32770", kInputBoxTitle, kSlow);
    }

    // Confirms the box as it stands, and waits until the save has ended.
    bool Confirm(HWND box) const
    {
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        return WaitUntil([&] { return !IsWindow(box); }, kSlow) && app_->WaitForMessageLoop(60000);
    }

    PopupPicture::Item ItemShown() const
    {
        const POINT at = OnScreen(app_->Main(), kBackground.x, kBackground.y);
        ClickAt(at.x, at.y, true);
        HWND popup = nullptr;
        WaitUntil([&] { return (popup = Popup()) != nullptr; }, kSlow);
        PopupPicture::Item item = PopupPicture::Item::Missing;
        if (popup) WaitUntil([&] { return (item = picture_.ItemShown(popup, kCollectItem)) != PopupPicture::Item::Missing; }, kSlow);
        PressKey(VK_ESCAPE);
        WaitUntil([&] { return Popup() == nullptr; }, kSlow);
        return item;
    }

    // Chosen with the keys, as a user without a mouse would.
    void Choose() const
    {
        const POINT at = OnScreen(app_->Main(), kBackground.x, kBackground.y);
        ClickAt(at.x, at.y, true);
        ASSERT_TRUE(WaitUntil([&] { return Popup() != nullptr; }, kSlow)) << "no popup";
        for (std::size_t i = 0; i <= kCollectItem; ++i) PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return Popup() == nullptr; }, kSlow));
        ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    }

    HWND Popup() const { return PopupOf(app_->Pid()); }

    const PopupPicture picture_{MainPopupItems()};
    std::string folder_;
    std::unique_ptr<App> app_;
};

TEST_F(Collecting, TheItemMakesEveryClickAddToTheDayFileAndOutlivesARestart)
{
    using Item = PopupPicture::Item;
    ASSERT_NO_FATAL_FAILURE(Start("collect_item", ""));
    EXPECT_EQ(ItemShown(), Item::Unchecked);
    ASSERT_NO_FATAL_FAILURE(Choose());
    EXPECT_EQ(ItemShown(), Item::Checked);
    EXPECT_EQ(SetDat(), "[Set]\r\nHH=" + Out() + "\r\nCollectIntoOneFile=1\r\n");

    SetClipboardBytes("第一段摘录");
    ASSERT_TRUE(Click());
    // A second click without a new copy adds nothing.
    ASSERT_TRUE(Click());
    SetClipboardBytes("第二段摘录");
    ASSERT_TRUE(Click());
    EXPECT_EQ(FileNamesIn(Out()), std::vector<std::string>{DayName() + ".txt"});
    const Bytes file = File(DayFile());
    EXPECT_EQ(TextsOf(file), (std::vector<Bytes>{"第一段摘录", "第二段摘录"})) << file;
    for (const auto& [time, text] : EntriesOf(file)) EXPECT_EQ(time.rfind(DayName(), 0), 0u) << time;

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(ItemShown(), Item::Checked);
    SetClipboardBytes("重启以后");
    ASSERT_TRUE(Click());
    EXPECT_EQ(TextsOf(File(DayFile())), (std::vector<Bytes>{"第一段摘录", "第二段摘录", "重启以后"}));

    // Off again: a click makes a file of its own, as it always did.
    ASSERT_NO_FATAL_FAILURE(Choose());
    EXPECT_EQ(SetDat(), "[Set]\r\nHH=" + Out() + "\r\nCollectIntoOneFile=0\r\n");
    SetClipboardBytes("单独的文件");
    ASSERT_TRUE(Click());
    EXPECT_EQ(FileNamesIn(Out()).size(), 2u);
    EXPECT_EQ(TextsOf(File(DayFile())).size(), 3u);
}

class TwentyCopies : public Collecting, public ::testing::WithParamInterface<bool> {};

// Twenty copies 150 ms apart in every-copy mode, then a twenty-first that
// proves none of them was still to come: each its own file with the mode
// alone, each an entry of the day's file, in copy order, while collecting.
TEST_P(TwentyCopies, AreEachSavedOnce)
{
    const bool collecting = GetParam();
    ASSERT_NO_FATAL_FAILURE(
        Start(collecting ? "twenty_collected" : "twenty_files",
              collecting ? "SaveEveryCopy=1\r\nCollectIntoOneFile=1\r\n" : "SaveEveryCopy=1\r\n"));
    auto saved = [&] {
        if (collecting) return TextsOf(File(DayFile()));
        std::vector<Bytes> found;
        for (const std::string& name : FileNamesIn(Out())) found.push_back(File(Out() + "\\" + name));
        return found;
    };
    std::vector<Bytes> texts;
    for (int i = 1; i <= 20; ++i) {
        texts.push_back("第" + std::to_string(i) + "段摘录");
        ASSERT_TRUE(PutTextOnClipboard(texts.back()));
        PauseBetweenCopies(kCopyGapMs);
    }
    EXPECT_TRUE(WaitUntil([&] { return saved().size() >= 20; }, kSlow));
    texts.push_back("第二十一段");
    ASSERT_TRUE(PutTextOnClipboard(texts.back()));
    EXPECT_TRUE(WaitUntil([&] { return saved().size() >= 21; }, kSlow));
    ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    std::vector<Bytes> got = saved();
    if (collecting) {
        EXPECT_EQ(FileNamesIn(Out()).size(), 1u);
    } else {
        // Files named in the same second carry numbers, so their order is not the copies'.
        std::sort(got.begin(), got.end());
        std::sort(texts.begin(), texts.end());
    }
    EXPECT_EQ(got, texts);
    EXPECT_TRUE(app_->Answers());
}

INSTANTIATE_TEST_SUITE_P(Collecting, TwentyCopies, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "IntoTheDayFile" : "IntoFilesOfTheirOwn");
                         });

// The box opens with a name made of the text's first line, all of it
// selected: Enter takes it.
TEST_F(Collecting, TheInputBoxProposesTheTextsFirstLineAndEnterTakesIt)
{
    ASSERT_NO_FATAL_FAILURE(Start("collect_proposal", ""));
    const Bytes text = "\r\n  会议纪要:第3次  \r\n今天讨论了三件事。";
    SetClipboardBytes(text);
    const HWND box = OpenInputBox();
    ASSERT_TRUE(box) << "no input box";
    const HWND entry = GetDlgItem(box, kEntryId);
    EXPECT_EQ(TextOf(entry), "会议纪要 第3次");
    DWORD start = 1, end = 0;
    SendMessageA(entry, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // Counted in characters.
    const Bytes shown = TextOf(entry);
    EXPECT_EQ(end, static_cast<DWORD>(MultiByteToWideChar(936, 0, shown.data(), static_cast<int>(shown.size()), nullptr, 0)))
        << "not all of it is selected";
    ASSERT_TRUE(Confirm(box));
    EXPECT_EQ(File(Out() + "\\会议纪要 第3次.txt"), text);
}

// While collecting, the box proposes the file collected into last, so that
// Enter adds to it again.
TEST_F(Collecting, ATypedFileIsCollectedIntoAndProposedAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start("collect_typed", "CollectIntoOneFile=1\r\n"));
    const std::string notes = Out() + "\\读书笔记.txt";
    ASSERT_TRUE(WriteFileBytes(notes, "已有的笔记\r\n"));
    SetClipboardBytes("第一条");
    HWND box = OpenInputBox();
    ASSERT_TRUE(box) << "no input box";
    EXPECT_EQ(TextOf(GetDlgItem(box, kEntryId)), DayName()) << "before any collection, the day's file";
    SetTextOf(GetDlgItem(box, kEntryId), "读书笔记");
    ASSERT_TRUE(Confirm(box));

    SetClipboardBytes("第二条");
    box = OpenInputBox();
    ASSERT_TRUE(box) << "no input box";
    EXPECT_EQ(TextOf(GetDlgItem(box, kEntryId)), "读书笔记");
    ASSERT_TRUE(Confirm(box));

    const Bytes file = File(notes);
    EXPECT_EQ(file.rfind("已有的笔记\r\n\r\n", 0), 0u) << file;
    const std::vector<std::pair<Bytes, Bytes>> entries = EntriesOf(file.substr(std::string("已有的笔记\r\n\r\n").size()));
    ASSERT_EQ(entries.size(), 2u) << file;
    EXPECT_EQ(entries[0].second, "第一条");
    EXPECT_EQ(entries[1].second, "第二条");
    EXPECT_EQ(FileNamesIn(Out()), std::vector<std::string>{"读书笔记.txt"});
}

// The hot key, pressed in another program, adds to the day's file as a
// click does, and tells where.
TEST_F(Collecting, TheHotKeyAddsToTheDayFileFromAnotherProgram)
{
    ASSERT_NO_FATAL_FAILURE(Start("collect_hot_key", "CollectIntoOneFile=1\r\n"));
    ASSERT_TRUE(WriteFileBytes(DayFile(), "已有\r\n"));
    SetClipboardBytes("热键摘录");
    ForeignWindow foreign;
    ASSERT_TRUE(foreign.ComeToFront());
    PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey);
    EXPECT_TRUE(WaitUntil([&] { return File(DayFile()).find("热键摘录") != Bytes::npos; }, kSlow))
        << File(DayFile());
    ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    const Bytes file = File(DayFile());
    ASSERT_EQ(file.rfind("已有\r\n\r\n", 0), 0u) << file;
    EXPECT_EQ(TextsOf(file.substr(std::string("已有\r\n\r\n").size())), std::vector<Bytes>{"热键摘录"}) << file;
    EXPECT_EQ(FileNamesIn(Out()), std::vector<std::string>{DayName() + ".txt"});
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    ASSERT_TRUE(notice) << "no notice after a hot-key save";
    EXPECT_EQ(TextOf(notice), "已保存\r\n" + DayFile());
    EXPECT_TRUE(foreign.HasTheFocus()) << "the save took the focus from the program in front";
}

// A system file of the typed name is not added to, and that is told.
TEST_F(Collecting, ASystemFileIsLeftAsItWasAndTheRefusalTold)
{
    ASSERT_NO_FATAL_FAILURE(Start("collect_system", "CollectIntoOneFile=1\r\n"));
    const std::string path = Out() + "\\系统.txt";
    ASSERT_TRUE(WriteFileBytes(path, "系统文件\r\n"));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_SYSTEM) << "the file did not keep its attribute";
    SetClipboardBytes("不该写入");
    const HWND box = OpenInputBox();
    ASSERT_TRUE(box) << "no input box";
    SetTextOf(GetDlgItem(box, kEntryId), "系统");
    ASSERT_TRUE(Confirm(box));
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    ASSERT_TRUE(notice) << "the refusal was not told";
    const std::string told = TextOf(notice);
    EXPECT_EQ(told.rfind("未能保存\r\n" + path, 0), 0u) << told;
    EXPECT_NE(told.find("系统文件"), std::string::npos) << told;
    EXPECT_EQ(File(path), "系统文件\r\n");
    EXPECT_EQ(FileNamesIn(Out()), std::vector<std::string>{"系统.txt"});
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file in UTF-8 without a byte-order mark whose first text beyond ASCII
// lies past its first 4 KB is still UTF-8: a copy that code page 936 holds
// is added in UTF-8 too, time line and all.
TEST_F(Collecting, AUtf8FileThatStartsWithLongAsciiTakesTheEntryInUtf8)
{
    ASSERT_NO_FATAL_FAILURE(Start("collect_utf8", "CollectIntoOneFile=1\r\n"));
    Bytes before;
    while (before.size() < 8192) before += "log line " + std::to_string(before.size()) + "\r\n";
    before += InCodePage(CP_UTF8, L"中文笔记\r\n");
    ASSERT_TRUE(WriteFileBytes(DayFile(), before));
    SetClipboardBytes("第一条");
    ASSERT_TRUE(Click());
    const Bytes file = File(DayFile());
    ASSERT_EQ(file.rfind(before + "\r\n", 0), 0u) << "what the file held changed";
    const std::vector<std::pair<Bytes, Bytes>> entries = EntriesOf(file.substr(before.size() + 2));
    ASSERT_EQ(entries.size(), 1u);
    const Bytes day = DayName();
    std::wstring wideDay(day.size(), L'\0');
    wideDay.resize(static_cast<std::size_t>(
        MultiByteToWideChar(936, 0, day.data(), static_cast<int>(day.size()), wideDay.data(), static_cast<int>(day.size()))));
    EXPECT_EQ(entries[0].first.rfind(InCodePage(CP_UTF8, wideDay), 0), 0u) << "the time line is not in UTF-8";
    EXPECT_EQ(entries[0].second, InCodePage(CP_UTF8, L"第一条"));
    EXPECT_EQ(FileNamesIn(Out()), std::vector<std::string>{DayName() + ".txt"});
}

}  // namespace

// A collected file never mixes encodings: with UTF-8 chosen, a day file of
// code page 936 takes the entry in 936, and a new day file is UTF-8 without a
// mark. With LF chosen the entry's lines, the text's own too, end with LF.
TEST_F(Collecting, AFileKeepsItsEncodingAndANewDayFileFollowsTheChoice)
{
    ASSERT_NO_FATAL_FAILURE(Start("collect_format", "CollectIntoOneFile=1\r\nFileEncoding=UTF-8\r\nLineEnds=LF\r\n"));
    const Bytes old = "2024年3月5日9时7分3秒\r\n旧的摘录";
    ASSERT_TRUE(WriteFileBytes(DayFile(), old));
    SetClipboardUnicode(L"新的\r\n摘录");
    ASSERT_TRUE(Click());
    const Bytes file = File(DayFile());
    ASSERT_EQ(file.rfind(old + "\n\n" + DayName(), 0), 0u) << file;
    const std::size_t timeEnd = file.find('\n', old.size() + 2);
    ASSERT_NE(timeEnd, Bytes::npos) << file;
    EXPECT_EQ(file.substr(timeEnd), "\n新的\n摘录") << file;

    ASSERT_TRUE(DeleteFileA(DayFile().c_str()));
    SetClipboardUnicode(L"第三段\r\n");
    ASSERT_TRUE(Click());
    const Bytes fresh = File(DayFile());
    const std::wstring wide = WideOf(fresh, CP_UTF8);
    ASSERT_FALSE(wide.empty()) << "not UTF-8: " << fresh;
    EXPECT_NE(fresh.rfind("\xEF\xBB\xBF", 0), 0u) << "a byte-order mark";
    EXPECT_EQ(wide.rfind(WideOf(DayName(), 936), 0), 0u) << fresh;
    EXPECT_TRUE(wide.ends_with(L"秒\n第三段\n")) << fresh;
}
