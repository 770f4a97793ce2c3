// A click with a picture and no text on the clipboard saves a PNG file that
// decodes to the picture's exact pixels; a damaged picture saves nothing and
// is told; text, where there is some, still wins.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/popup_picture.h"
#include "tests/unit/picture_fixtures.h"
#include "tests/unit/wic_codec.h"

using namespace e2e;
using picture_fixtures::Dib;

namespace {

constexpr DWORD kLong = 15000;

std::string Le32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

const std::vector<std::uint32_t> kSquare = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030};

// kSquare as 24-bit rows from the bottom up.
Bytes Square24()
{
    Dib dib{.width = 2, .height = 2, .bits = 24};
    dib.rows = std::string("\xFF\x00\x00\x30\x20\x10\0\0", 8) + std::string("\x00\x00\xFF\x00\xFF\x00\0\0", 8);
    return dib.Block();
}

const std::vector<std::uint32_t> kTranslucent = {0x80112233, 0x00FFFFFF, 0xFF445566};

Bytes Translucent32V5()
{
    Dib dib{.headerSize = 124, .width = 3, .height = -1, .bits = 32, .compression = BI_BITFIELDS,
            .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}};
    for (const std::uint32_t p : kTranslucent) dib.rows += Le32(p);
    return dib.Block();
}

UINT PngFormat() { return RegisterClipboardFormatA("PNG"); }

Bytes SquarePng() { return wic_codec::Encode(2, 2, kSquare); }

struct PictureRow {
    const char* label;
    std::vector<ClipboardItem> (*items)();
    bool typed;                          // saved under a typed name, else by the time
    std::vector<std::uint32_t> pixels;   // what the saved PNG holds (2 x 2, 3 x 1 as `width`)
    UINT width;
    const char* cause = nullptr;         // a failure: what the notice says; no file
};
void PrintTo(const PictureRow& row, std::ostream* os) { *os << row.label; }

const PictureRow kRows[] = {
    {"Dib24", [] { return std::vector<ClipboardItem>{{CF_DIB, Square24()}}; }, false, kSquare, 2},
    {"DibV5WithAlpha", [] { return std::vector<ClipboardItem>{{CF_DIBV5, Translucent32V5()}}; }, false, kTranslucent,
     3},
    // Both bitmaps put by the copying program, each another picture: the one
    // it put first, its preferred one, is saved.
    {"DibV5WithAlphaBeforeA24BitDib",
     [] { return std::vector<ClipboardItem>{{CF_DIBV5, Translucent32V5()}, {CF_DIB, Square24()}}; }, false,
     kTranslucent, 3},
    {"A24BitDibBeforeADibV5WithAlpha",
     [] { return std::vector<ClipboardItem>{{CF_DIB, Square24()}, {CF_DIBV5, Translucent32V5()}}; }, false, kSquare,
     2},
    {"DibUnderATypedName", [] { return std::vector<ClipboardItem>{{CF_DIB, Square24()}}; }, true, kSquare, 2},
    {"PngBeforeTheDib",
     [] {
         // The bitmap beside it is another picture: the "PNG" data must win.
         return std::vector<ClipboardItem>{{CF_DIB, Translucent32V5()}, {PngFormat(), SquarePng()}};
     },
     false, kSquare, 2},
    {"DamagedPngBesideADib",
     [] {
         // The bitmap is the picture that can be saved: damaged "PNG" data must not stop it.
         return std::vector<ClipboardItem>{{CF_DIB, Square24()}, {PngFormat(), Bytes("GIF89a, not a PNG at all...........")}};
     },
     false, kSquare, 2},
    {"RowsPastTheBlock",
     [] { return std::vector<ClipboardItem>{{CF_DIB, Square24().substr(0, 40 + 12)}}; }, false, {}, 0,
     "数据不完整"},
    {"ZeroWidth",
     [] {
         Dib dib{.width = 0, .height = 2, .bits = 32, .rows = std::string(16, '\1')};
         return std::vector<ClipboardItem>{{CF_DIB, dib.Block()}};
     },
     false, {}, 0, "宽度或高度不对"},
    {"RunLengthCompressed",
     [] {
         Dib dib{.width = 2, .height = 2, .bits = 8, .compression = BI_RLE8, .palette = std::vector<std::uint32_t>(256),
                 .rows = std::string(8, '\0')};
         return std::vector<ClipboardItem>{{CF_DIB, dib.Block()}};
     },
     true, {}, 0, "压缩方式"},
    {"PngThatIsNoPng",
     [] { return std::vector<ClipboardItem>{{PngFormat(), Bytes("GIF89a, not a PNG at all....................")}}; },
     false, {}, 0, "不是 PNG 图片"},
};

class PictureSave : public testing::TestWithParam<PictureRow> {
protected:
    static void SetUpTestSuite()
    {
        folder_ = FreshProgramFolder("pictures");
        MakeFolder(Out());
        WriteFileBytes(folder_ + "\\Set.dat", "[Set]\r\nHH=" + Out() + "\r\n");
        app_ = std::make_unique<App>(folder_);
        app_->Watch(Out());
    }
    static void TearDownTestSuite() { app_.reset(); }
    static std::string Out() { return folder_ + "\\out"; }

    static std::string folder_;
    static std::unique_ptr<App> app_;
};
std::string PictureSave::folder_;
std::unique_ptr<App> PictureSave::app_;

TEST_P(PictureSave, GivesAPngOfItsExactPixelsOrANoticeAndNoFile)
{
    const PictureRow& row = GetParam();
    EmptyFolder(Out());
    const std::vector<ClipboardItem> items = row.items();
    ASSERT_TRUE(PutOnClipboard(items));
    // The file's bytes, for the watch that checks nothing is lost: "PNG"
    // data as it came, a bitmap as the same encoder makes it.
    Bytes saved = wic_codec::Encode(row.width, row.width ? static_cast<UINT>(row.pixels.size()) / row.width : 0,
                                    row.pixels);
    for (const ClipboardItem& item : items)
        if (item.format == PngFormat() && item.data && item.data->rfind("\x89PNG", 0) == 0) saved = *item.data;
    if (row.typed)
        ASSERT_TRUE(app_->SaveTyped(row.label, saved));
    else
        ASSERT_TRUE(app_->SaveByTime(saved));
    const std::vector<std::string> names = FileNamesIn(Out());
    if (row.cause) {
        EXPECT_TRUE(names.empty()) << names.size() << " files, the first " << names.front();
        HWND notice = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            notice = WaitForNotice(app_->Pid(), 0);
            return notice && TextOf(notice).find(row.cause) != std::string::npos;
        }, kLong)) << "no notice saying " << row.cause << (notice ? ": " + TextOf(notice) : "");
        if (notice) {
            EXPECT_EQ(TextOf(notice).rfind("未能保存\r\n", 0), 0u) << TextOf(notice);
            EXPECT_NE(TextOf(notice).find(".png"), std::string::npos) << TextOf(notice);
        }
        EXPECT_TRUE(app_->Answers());
        return;
    }
    ASSERT_EQ(names.size(), 1u);
    const std::string& name = names.front();
    ASSERT_GT(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
    if (row.typed) {
        EXPECT_EQ(name, std::string(row.label) + ".png");
    }
    EXPECT_TRUE(app_->LastSave().Wrote(Out() + "\\" + name)) << app_->LastSave().Describe();
    const wic_codec::Picture got = wic_codec::Decode(ReadFileBytes(Out() + "\\" + name).value_or(""));
    ASSERT_EQ(got.hr, S_OK);
    EXPECT_TRUE(IsEqualGUID(got.container, wic_codec::kPngContainer));
    EXPECT_EQ(got.width, row.width);
    EXPECT_EQ(got.argb, row.pixels);
}

// Excel and Word put text and a picture of it: the text is saved, as ever.
TEST_F(PictureSave, TextBesideAPictureWins)
{
    EmptyFolder(Out());
    const Bytes text = "表格 text\r\n";
    ASSERT_TRUE(PutOnClipboard({{CF_TEXT, AnsiData(text)}, {CF_DIB, Square24()}}));
    ASSERT_TRUE(app_->SaveByTime(text));
    const std::vector<std::string> names = FileNamesIn(Out());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.front().substr(names.front().size() - 4), ".txt");
    EXPECT_EQ(ReadFileBytes(Out() + "\\" + names.front()), text);
}

// A program that puts only a device-dependent bitmap there.
TEST_F(PictureSave, BitmapAloneGivesItsPixelsOpaque)
{
    EmptyFolder(Out());
    ASSERT_TRUE(PutPictureAsBitmap());
    const std::vector<std::uint32_t> opaque = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    ASSERT_TRUE(app_->SaveByTime(wic_codec::Encode(2, 2, opaque)));
    const std::vector<std::string> names = FileNamesIn(Out());
    ASSERT_EQ(names.size(), 1u);
    const wic_codec::Picture got = wic_codec::Decode(ReadFileBytes(Out() + "\\" + names.front()).value_or(""));
    ASSERT_EQ(got.hr, S_OK);
    EXPECT_EQ(got.width, 2u);
    EXPECT_EQ(got.argb, opaque);
}

// A picture has no first line to make a name of.
TEST_F(PictureSave, TheInputBoxProposesNoName)
{
    EmptyFolder(Out());
    ASSERT_TRUE(PutOnClipboard({{CF_DIB, Square24()}}));
    SendMessageA(app_->DefineNameBox(), BM_SETCHECK, BST_CHECKED, 0);
    PostMessageA(app_->PasteButton(), BM_CLICK, 0, 0);
    const HWND box = WaitForTopWindow(app_->Pid(), "#32770", kInputBoxTitle, kLong);
    ASSERT_TRUE(box) << "the input box did not open";
    const HWND entry = FindWindowExA(box, nullptr, "Edit", nullptr);
    ASSERT_TRUE(entry);
    EXPECT_EQ(TextOf(entry), "");
    PostMessageA(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kLong));
    EXPECT_TRUE(app_->WaitForMessageLoop(kLong));
    EXPECT_TRUE(FileNamesIn(Out()).empty());
}

// While every save collects into the day's file, a picture gets a file of its
// own under the time, and the day's file an entry naming it, in its place.
TEST(PictureCollecting, GoesIntoAFileOfItsOwnUnderTheTimeThatTheDayFileNames)
{
    const std::string folder = FreshProgramFolder("pictures_collecting");
    // Outside the folders the program's watch reads: one save makes two
    // files here, which are checked below.
    const std::string out = folder + "_out";
    MakeFolder(out);
    EmptyFolder(out);
    ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat", "[Set]\r\nHH=" + out + "\r\nCollectIntoOneFile=1\r\n"));
    App app(folder);
    ASSERT_TRUE(PutOnClipboard({{CF_DIB, Square24()}}));
    ASSERT_TRUE(app.SaveByTime(""));
    std::string picture, day;
    for (const std::string& name : FileNamesIn(out)) (name.substr(name.size() - 4) == ".png" ? picture : day) = name;
    EXPECT_EQ(FileNamesIn(out).size(), 2u);
    // A time name ends with the seconds, the day's name with the day.
    ASSERT_GT(picture.size(), 6u);
    EXPECT_EQ(picture.substr(picture.size() - 6), "秒.png") << picture;
    EXPECT_EQ(wic_codec::Decode(ReadFileBytes(out + "\\" + picture).value_or("")).argb, kSquare);
    ASSERT_GT(day.size(), 6u);
    EXPECT_EQ(day.substr(day.size() - 6), "日.txt") << day;
    EXPECT_NE(ReadFileBytes(out + "\\" + day).value_or("").find(picture), std::string::npos)
        << "the day's file does not name the picture";
}

// Where `dll` is loaded in the program, or "" while it is not.
std::string LoadedIn(DWORD pid, const char* dll)
{
    for (const std::string& path : ModulesOf(pid)) {
        const std::size_t slash = path.rfind('\\');
        if (_stricmp(path.c_str() + (slash == std::string::npos ? 0 : slash + 1), dll) == 0) return path;
    }
    return "";
}

// The imaging component costs a start nothing: it comes with the first
// picture, from the system folder, and a text saves without it. (Wine's own
// DLLs load ole32 at every start, so only the imaging DLL shows it here.)
TEST(PictureImaging, IsLoadedOnlyOnceAPictureIsSaved)
{
    const std::string folder = FreshProgramFolder("pictures_imaging");
    const std::string out = folder + "\\out";
    MakeFolder(out);
    ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat", "[Set]\r\nHH=" + out + "\r\n"));
    App app(folder);
    app.Watch(out);
    ASSERT_FALSE(ModulesOf(app.Pid()).empty()) << "the program's modules cannot be read";
    EXPECT_EQ(LoadedIn(app.Pid(), "windowscodecs.dll"), "");
    ASSERT_TRUE(PutOnClipboard({{CF_TEXT, AnsiData("文字 text")}}));
    ASSERT_TRUE(app.SaveByTime("文字 text"));
    EXPECT_EQ(LoadedIn(app.Pid(), "windowscodecs.dll"), "");
    ASSERT_TRUE(PutOnClipboard({{CF_DIB, Square24()}}));
    ASSERT_TRUE(app.SaveByTime(wic_codec::Encode(2, 2, kSquare)));
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_EQ(_stricmp(LoadedIn(app.Pid(), "windowscodecs.dll").c_str(),
                       (std::string(system) + "\\windowscodecs.dll").c_str()),
              0)
        << LoadedIn(app.Pid(), "windowscodecs.dll");
}

// 复制即保存 hears pictures only with 复制图片也保存 on: then each picture is
// saved once, the same picture copied again is not, and a picture that is
// not the last saved is; a text copied after them, saved once all before it
// are, ends each run.
struct HeardRow {
    const char* label;
    const char* key;  // the Set.dat line of 复制图片也保存
    std::size_t pictures;  // PNG files made
};
void PrintTo(const HeardRow& row, std::ostream* os) { *os << row.label; }

class HeardPictures : public testing::TestWithParam<HeardRow> {};

TEST_P(HeardPictures, AreSavedOnceEachOnlyWithTheItemOn)
{
    const HeardRow& row = GetParam();
    const std::string folder = FreshProgramFolder(std::string("pictures_heard_") + row.label);
    const std::string out = folder + "\\out";
    MakeFolder(out);
    ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat",
                               "[Set]\r\nHH=" + out + "\r\nSaveEveryCopy=1\r\n" + row.key + "\r\n"));
    App app(folder);
    const Bytes square = wic_codec::Encode(2, 2, kSquare);
    ASSERT_TRUE(PutOnClipboard({{CF_DIB, Square24()}}));
    if (row.pictures) {
        ASSERT_TRUE(WaitUntil([&] { return CompleteFileIn(out, ".png", square.size()); }, kLong));
    }
    // Copied again in a later second, where a time name would not meet the
    // first file: only the memory of the last picture keeps it from a file.
    auto second = [] {
        SYSTEMTIME now;
        GetLocalTime(&now);
        return now.wSecond;
    };
    const WORD saved = second();
    ASSERT_TRUE(WaitUntil([&] { return second() != saved; }, kLong));
    ASSERT_TRUE(PutOnClipboard({{CF_DIB, Square24()}}));
    PauseBetweenCopies(150);
    ASSERT_TRUE(PutOnClipboard({{CF_DIBV5, Translucent32V5()}}));
    PauseBetweenCopies(150);
    const Bytes last = "最后 last";
    ASSERT_TRUE(PutOnClipboard({{CF_TEXT, AnsiData(last)}}));
    ASSERT_TRUE(WaitUntil([&] { return CompleteFileIn(out, ".txt", last.size()); }, kLong));
    ASSERT_TRUE(app.WaitForMessageLoop(kLong));
    std::vector<wic_codec::Picture> pictures;
    for (const std::string& name : FileNamesIn(out))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
            pictures.push_back(wic_codec::Decode(ReadFileBytes(out + "\\" + name).value_or("")));
    ASSERT_EQ(pictures.size(), row.pictures);
    if (row.pictures) {
        std::vector<std::vector<std::uint32_t>> pixels;
        for (const wic_codec::Picture& p : pictures) pixels.push_back(p.argb);
        EXPECT_NE(std::find(pixels.begin(), pixels.end(), kSquare), pixels.end());
        EXPECT_NE(std::find(pixels.begin(), pixels.end(), kTranslucent), pixels.end());
    }
}

// The popup's item 复制图片也保存, chosen with the keys, switches the key in
// Set.dat on and, chosen again, off.
TEST(HeardPicturesItem, IsKeptInSetDat)
{
    const std::string folder = FreshProgramFolder("pictures_item");
    App app(folder);
    const std::string setDat = folder + "\\Set.dat";
    for (const char* expected : {"SaveCopiedPictures=1", "SaveCopiedPictures=0"}) {
        const POINT at = OnScreen(app.Main(), 4, 70);  // the green background
        ClickAt(at.x, at.y, true);
        auto popup = [&] { return !TopWindowsOf(app.Pid(), "#32768").empty(); };
        ASSERT_TRUE(WaitUntil(popup, kLong)) << "no popup";
        const std::vector<Bytes>& items = MainPopupItems();
        const auto item = std::find(items.begin(), items.end(), Bytes("复制图片也保存"));
        ASSERT_NE(item, items.end());
        for (auto i = items.begin(); i <= item; ++i) PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !popup(); }, kLong));
        ASSERT_TRUE(app.WaitForMessageLoop(kLong));
        EXPECT_NE(ReadFileBytes(setDat).value_or("").find(expected), std::string::npos) << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCopy, HeardPictures,
                         testing::Values(HeardRow{"ItemOn", "SaveCopiedPictures=1", 2},
                                         HeardRow{"ItemOff", "SaveCopiedPictures=0", 0}),
                         [](const testing::TestParamInfo<HeardRow>& info) { return std::string(info.param.label); });

INSTANTIATE_TEST_SUITE_P(Clipboard, PictureSave, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<PictureRow>& info) { return std::string(info.param.label); });

}  // namespace
