// The program's icon: its images in the exe's resources, one for every size
// Windows asks for, and on both windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/system_library.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/window_icons.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 10000;  // the machine is shared and Wine is slow
constexpr int kImageSize = 256;
// Drawn at these sizes: the icon sizes of 100 % to 200 % display scales, and 256.
constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, kImageSize};

// --- reading the resources ---------------------------------------------------

#pragma pack(push, 2)
struct GroupIconHeader {  // GRPICONDIR without its entries
    WORD reserved, type, count;
};
struct GroupIconEntry {  // GRPICONDIRENTRY
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

struct ResourceBytes {
    const BYTE* data = nullptr;
    DWORD size = 0;
};

ResourceBytes Resource(HMODULE module, LPCSTR name, LPCSTR type)
{
    const HRSRC found = FindResourceA(module, name, type);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (!loaded) return {};
    return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(module, found)};
}

// Names as FindResourceA takes them; a number as "#<number>".
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names)
{
    std::string text = "#";
    if (IS_INTRESOURCE(name))
        text += std::to_string(reinterpret_cast<ULONG_PTR>(name));
    else
        text = name;
    reinterpret_cast<std::vector<std::string>*>(names)->push_back(text);
    return TRUE;
}

std::vector<std::string> NamesOf(HMODULE module, LPCSTR type)
{
    std::vector<std::string> names;
    EnumResourceNamesA(module, type, CollectName, reinterpret_cast<LONG_PTR>(&names));
    return names;
}

DWORD BigEndian(const BYTE* p) { return DWORD{p[0]} << 24 | DWORD{p[1]} << 16 | DWORD{p[2]} << 8 | p[3]; }

// What the image data itself declares: a PNG's header, or a bitmap's (whose
// height counts the mask too).
struct Declared {
    LONG width = 0, height = 0, bitsPerPixel = 0;
    bool png = false;
};

Declared DeclaredBy(const ResourceBytes& image)
{
    static const BYTE kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (image.size >= 33 && std::memcmp(image.data, kPng, 8) == 0 && std::memcmp(image.data + 12, "IHDR", 4) == 0) {
        const BYTE depth = image.data[24], colourType = image.data[25];
        const LONG channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
        return {static_cast<LONG>(BigEndian(image.data + 16)), static_cast<LONG>(BigEndian(image.data + 20)),
                channels * depth, true};
    }
    BITMAPINFOHEADER h{};
    if (image.size >= sizeof h) std::memcpy(&h, image.data, sizeof h);
    if (h.biSize < sizeof h) return {};
    return {h.biWidth, h.biHeight / 2, h.biBitCount, false};
}

// The pixels of an icon of `size` pixels, as IconPixels reads them; empty if
// unreadable or of another size.
std::vector<RGBQUAD> PixelsOf(HICON icon, int size)
{
    std::vector<RGBQUAD> pixels(static_cast<std::size_t>(size) * size);
    const SIZE read = IconPixels(icon, pixels.data(), pixels.size());
    if (read.cx != size || read.cy != size) pixels.clear();
    return pixels;
}

std::array<BYTE, 4> Rgba(const RGBQUAD& p) { return {p.rgbRed, p.rgbGreen, p.rgbBlue, p.rgbReserved}; }

// --- the image in the program file ----------------------------------------------

const ProgramFile kProgramFiles[] = {
    {"TestedBuild", [] { return FreshProgramFolder("icon") + "\\ClipToText.exe"; }},
    {"Product32", Product32Path},
};

class ProgramIconResource : public ::testing::TestWithParam<ProgramFile> {
protected:
    void SetUp() override
    {
        const std::string exe = GetParam().path();
        if (GetFileAttributesA(exe.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << exe << " is not built (scripts/test.sh builds it)";
        module_ = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(module_) << "cannot read the resources of " << exe;
    }
    void TearDown() override
    {
        if (module_) FreeLibrary(module_);
    }

    // The icon's directory entries; fails the test unless there is exactly one icon.
    void Entries(std::vector<GroupIconEntry>& entries, ResourceBytes& group) const
    {
        const std::vector<std::string> groups = NamesOf(module_, RT_GROUP_ICON);
        ASSERT_EQ(groups.size(), 1u) << "one icon";
        group = Resource(module_, groups[0].c_str(), RT_GROUP_ICON);
        ASSERT_GE(group.size, sizeof(GroupIconHeader));
        GroupIconHeader header;
        std::memcpy(&header, group.data, sizeof header);
        ASSERT_EQ(header.type, 1) << "an icon, not a cursor";
        ASSERT_EQ(group.size, sizeof header + header.count * sizeof(GroupIconEntry));
        entries.resize(header.count);
        std::memcpy(entries.data(), group.data + sizeof header, header.count * sizeof(GroupIconEntry));
        EXPECT_EQ(NamesOf(module_, RT_ICON).size(), entries.size()) << "one image for each entry";
    }

    // The image drawn for `size`, decoded at that size.
    std::vector<RGBQUAD> Decoded(const GroupIconEntry& entry, int size) const
    {
        const ResourceBytes image = Resource(module_, MAKEINTRESOURCEA(entry.id), RT_ICON);
        if (!image.data) return {};
        const HICON icon =
            CreateIconFromResourceEx(const_cast<BYTE*>(image.data), image.size, TRUE, 0x00030000, size, size,
                                     LR_DEFAULTCOLOR);
        std::vector<RGBQUAD> pixels = PixelsOf(icon, size);
        if (icon) DestroyIcon(icon);
        return pixels;
    }

    HMODULE module_ = nullptr;
};

int SizeOf(const GroupIconEntry& entry) { return entry.width ? entry.width : 256; }  // 0 stands for 256

TEST_P(ProgramIconResource, HoldsEverySizeAt32Bits)
{
    std::vector<GroupIconEntry> entries;
    ResourceBytes group;
    ASSERT_NO_FATAL_FAILURE(Entries(entries, group));
    std::vector<int> sizes;
    for (const GroupIconEntry& entry : entries) {
        const int size = SizeOf(entry);
        sizes.push_back(size);
        SCOPED_TRACE(size);
        EXPECT_EQ(entry.height, entry.width);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, 32);
        const ResourceBytes image = Resource(module_, MAKEINTRESOURCEA(entry.id), RT_ICON);
        ASSERT_TRUE(image.data);
        EXPECT_EQ(image.size, entry.bytes);
        const Declared declared = DeclaredBy(image);
        EXPECT_EQ(declared.width, size);
        EXPECT_EQ(declared.height, size);
        EXPECT_EQ(declared.bitsPerPixel, 32);
        EXPECT_TRUE(declared.png) << "every image is PNG-compressed, which keeps the program file small";
    }
    EXPECT_EQ(sizes, std::vector<int>(std::begin(kSizes), std::end(kSizes)));
}

// Decoded at full size the image keeps its alpha: clear corners around the
// window's green and the white sheet.
TEST_P(ProgramIconResource, DecodesWithClearCornersGreenAndTheSheet)
{
    std::vector<GroupIconEntry> entries;
    ResourceBytes group;
    ASSERT_NO_FATAL_FAILURE(Entries(entries, group));
    const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group.data), TRUE, kImageSize, kImageSize,
                                               LR_DEFAULTCOLOR);
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == id; });
    ASSERT_NE(entry, entries.end());
    ASSERT_EQ(SizeOf(*entry), kImageSize) << "Windows picks the 256-pixel image for 256 pixels";
    const std::vector<RGBQUAD> pixels = Decoded(*entry, kImageSize);
    ASSERT_EQ(pixels.size(), std::size_t{kImageSize} * kImageSize) << "the image does not decode";
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kImageSize + x]; };
    for (const auto& [x, y] : {std::pair{0, 0}, {255, 0}, {0, 255}, {255, 255}})
        EXPECT_EQ(at(x, y).rgbReserved, 0) << "corner (" << x << "," << y << ") is clear";
    EXPECT_EQ(Rgba(at(128, 20)), (std::array<BYTE, 4>{0, 128, 0, 255})) << "green above the sheet";
    EXPECT_EQ(Rgba(at(100, 60)), (std::array<BYTE, 4>{255, 255, 255, 255})) << "the white sheet";
}

// The small images were drawn at their own size, not shrunk from the large
// one: every pixel is one of the design's four colours (a filtered shrink
// blends them at every edge), and down the middle the lines of text lie on
// the sheet evenly, equally thick and apart (picking every n-th pixel of the
// large image breaks that at 16, 24 and 48 pixels, which 256 does not divide
// into whole lines; at 32 it would give the same picture).
TEST_P(ProgramIconResource, SmallImagesAreDrawnAtTheirOwnSize)
{
    using Colour = std::array<BYTE, 4>;
    const Colour kClear{0, 0, 0, 0}, kGreen{0, 128, 0, 255}, kWhite{255, 255, 255, 255}, kTeal{0, 128, 128, 255};
    std::vector<GroupIconEntry> entries;
    ResourceBytes group;
    ASSERT_NO_FATAL_FAILURE(Entries(entries, group));
    for (const int size : kSizes) {
        if (size == kImageSize) continue;
        SCOPED_TRACE(size);
        const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return SizeOf(e) == size; });
        ASSERT_NE(entry, entries.end()) << "no image of " << size << " pixels";
        const std::vector<RGBQUAD> pixels = Decoded(*entry, size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size) << "the image does not decode";
        std::vector<Colour> colours;
        for (const RGBQUAD& p : pixels) colours.push_back(p.rgbReserved == 0 ? kClear : Rgba(p));
        const auto blends = std::count_if(colours.begin(), colours.end(), [&](const Colour& c) {
            return c != kClear && c != kGreen && c != kWhite && c != kTeal;
        });
        EXPECT_EQ(blends, 0) << "pixels in colours the design does not have";

        // Runs of one colour down the middle column, top first.
        std::vector<std::pair<Colour, int>> runs;
        for (int y = 0; y < size; ++y) {
            const Colour c = colours[static_cast<std::size_t>(y) * size + size / 2];
            if (!runs.empty() && runs.back().first == c)
                ++runs.back().second;
            else
                runs.push_back({c, 1});
        }
        std::vector<Colour> order;
        std::vector<int> lines, gaps;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            order.push_back(runs[i].first);
            if (runs[i].first != kTeal) continue;
            lines.push_back(runs[i].second);
            if (i + 2 < runs.size() && runs[i + 2].first == kTeal) gaps.push_back(runs[i + 1].second);
        }
        ASSERT_GE(lines.size(), 3u) << "lines of text on the sheet";
        std::vector<Colour> expected{kClear, kGreen, kWhite};
        for (std::size_t i = 0; i < lines.size(); ++i) expected.insert(expected.end(), {kTeal, kWhite});
        expected.insert(expected.end(), {kGreen, kClear});
        EXPECT_EQ(order, expected) << "clear corner, green, the sheet with its lines, green, clear corner";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), lines[0]), std::ssize(lines)) << "equally thick lines";
        EXPECT_EQ(std::count(gaps.begin(), gaps.end(), gaps[0]), std::ssize(gaps)) << "evenly spaced lines";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramIconResource, ::testing::ValuesIn(kProgramFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the icon on the windows ----------------------------------------------------

// Reads a program window's icons inside the program: window_icon_reader.dll
// is hooked into the program's thread and copies what the window answers to
// WM_GETICON into shared memory.
class IconReader {
public:
    explicit IconReader(DWORD thread)
    {
        mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(IconReport),
                                      kIconReportName);
        if (mapping_) report_ = static_cast<IconReport*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0));
        dll_ = LoadLibraryA((OwnFolder() + "\\window_icon_reader.dll").c_str());
        const HOOKPROC hook = FunctionOf<HOOKPROC>(dll_, kIconReaderHook);
        if (report_ && hook) hook_ = SetWindowsHookExA(WH_CALLWNDPROC, hook, dll_, thread);
    }
    ~IconReader()
    {
        if (hook_) UnhookWindowsHookEx(hook_);
        if (dll_) FreeLibrary(dll_);
        if (report_) UnmapViewOfFile(report_);
        if (mapping_) CloseHandle(mapping_);
    }
    IconReader(const IconReader&) = delete;
    IconReader& operator=(const IconReader&) = delete;

    bool Hooked() const { return hook_ != nullptr; }

    // The window's icons, or null if the request went unanswered.
    const IconReport* Read(HWND window) const
    {
        report_->window = 0;
        static const UINT request = RegisterWindowMessageA(kIconRequest);
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutA(window, request, 0, 0, SMTO_NORMAL, kSlow, &ignored)) return nullptr;
        return report_->window == reinterpret_cast<ULONG_PTR>(window) ? report_ : nullptr;
    }

private:
    HANDLE mapping_ = nullptr;
    IconReport* report_ = nullptr;
    HMODULE dll_ = nullptr;
    HHOOK hook_ = nullptr;
};

class ProgramIconOnWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = FreshProgramFolder("icon_windows");
        app_ = std::make_unique<App>(folder_);
        reader_ = std::make_unique<IconReader>(GetWindowThreadProcessId(app_->Main(), nullptr));
        ASSERT_TRUE(reader_->Hooked()) << "the icon reader could not be hooked into the program";
    }

    // The window shows icons of the system's two sizes that are the program's
    // own image.
    void ExpectProgramIcons(HWND window, const char* name)
    {
        const IconReport* report = reader_->Read(window);
        ASSERT_TRUE(report) << name << " does not answer";
        const HMODULE program =
            LoadLibraryExA((folder_ + "\\ClipToText.exe").c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_TRUE(program);
        for (const auto& [shown, metric, kind] : {std::tuple{&report->bigIcon, SM_CXICON, "large"},
                                                   {&report->smallIcon, SM_CXSMICON, "small"}}) {
            const int size = GetSystemMetrics(metric);
            const HICON own =
                static_cast<HICON>(LoadImageA(program, "DEFAULT_ICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
            const std::vector<RGBQUAD> expected = PixelsOf(own, size);
            if (own) DestroyIcon(own);
            ASSERT_FALSE(expected.empty());
            EXPECT_TRUE(shown->size.cx || shown->size.cy) << name << " has no " << kind << " icon";
            EXPECT_TRUE(shown->size.cx == size && shown->size.cy == size)
                << name << "'s " << kind << " icon is " << shown->size.cx << "x" << shown->size.cy << ", not "
                << size << " pixels";
            EXPECT_TRUE(shown->size.cx == size && shown->size.cy == size &&
                        std::memcmp(shown->pixels, expected.data(), expected.size() * sizeof(RGBQUAD)) == 0)
                << name << "'s " << kind << " icon is not the program's image";
        }
        FreeLibrary(program);
    }

    std::string folder_;
    std::unique_ptr<App> app_;
    std::unique_ptr<IconReader> reader_;
};

TEST_F(ProgramIconOnWindows, MainAndSettingsWindowsCarryTheProgramIcon)
{
    ASSERT_NO_FATAL_FAILURE(ExpectProgramIcons(app_->Main(), "the main window"));
    const HWND settings = app_->OpenSettings(kSlow);
    ASSERT_TRUE(settings) << "the settings window did not appear";
    ExpectProgramIcons(settings, "the settings window");
}

}  // namespace
