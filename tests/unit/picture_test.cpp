// Copied pictures' bytes: every layout a copying program puts on the
// clipboard, read into exact pixels, and damaged headers refused for their
// cause without a byte read past the block.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "capture/picture.h"
#include "picture_fixtures.h"

namespace {

using picture_fixtures::Dib;
using picture_fixtures::GuardedBlock;

// Writes the fault's name by using its enum value as the index, so the table must list the names
// in the enumerators' order and grow with the enum; only DibRefused's failure message uses it.
void PrintFault(PictureFault fault, std::ostream* os)
{
    static const char* const kNames[] = {"None",          "HeaderCut", "BadSize", "PixelsCut",
                                         "UnknownFormat", "NotPng",    "NoMemory"};
    *os << kNames[static_cast<int>(fault)];
}

// The rows as 0xAARRGGBB values, top row first; opaque where the rows carry
// no alpha.
std::vector<std::uint32_t> Argb(const DibRows& rows)
{
    // Row writes 4 bytes a pixel when the rows carry alpha, else 3, so each pixel's slice of the
    // row buffer is this size.
    const unsigned size = rows.HasAlpha() ? 4 : 3;
    std::vector<std::uint32_t> argb;
    // One row's buffer, refilled for each y; std::size_t{} widens the width before the multiply.
    std::vector<unsigned char> row(std::size_t{rows.Width()} * size);
    for (unsigned y = 0; y < rows.Height(); ++y) {
        rows.Row(y, row.data());
        for (unsigned x = 0; x < rows.Width(); ++x) {
            // The bytes land in the low end of the little-endian value: 3 bytes 01 02 03 give
            // 0xFF030201 and keep this preset alpha, while a 4-byte copy overwrites the alpha as
            // well.
            std::uint32_t pixel = 0xFF000000u;
            std::memcpy(&pixel, &row[x * size], size);
            argb.push_back(pixel);
        }
    }
    return argb;
}

// The value's bytes in memory order, which on Windows is little-endian, the order DIB fields and
// pixels are stored in.
std::string Le16(std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string Le32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// Rows are padded to whole 4-byte multiples by hand: Pad("\xA0", 4) gives A0 00 00 00; to must be
// at least the row's length.
std::string Pad(std::string row, std::size_t to) { return row.append(to - row.size(), '\0'); }

std::vector<std::uint32_t> GreyPalette()
{
    std::vector<std::uint32_t> palette;
    // Entry i repeats i in its three low bytes, so index 7 reads as 0x070707.
    for (std::uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010101u);
    return palette;
}

// One well-formed DIB with the width, height and top-first pixels it must read as.
struct LayoutCase {
    const char* label;
    Dib dib;
    unsigned width, height;
    std::vector<std::uint32_t> expected;  // 0xAARRGGBB, top row first
};
// Lets gtest print a case by its label instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

// Rows of positive height are stored bottom first: in the 1-bit case A0 holds indices 1 0 1 for
// the bottom row and 40 holds 0 1 0 for the top. In the 4-bit case 12 50 holds indices 1, 2 and 5,
// and 5 is past the 3 colours. 16-bit fields are scaled to 8 bits: the 5-bit 16 in 0x4210 comes
// out as 0x84 and the 6-bit 32 in 0x0400 as 0x82. The 4-4-4-4 pixel 0x8F4A gives alpha 0x88, red
// 0xFF, green 0x44 and blue 0xAA.
const LayoutCase kLayouts[] = {
    {"1-bit palette, bottom-up",
     {.width = 3, .height = 2, .bits = 1, .palette = {0x112233, 0x445566},
      .rows = Pad("\xA0", 4) + Pad("\x40", 4)},
     3, 2, {0xFF112233, 0xFF445566, 0xFF112233, 0xFF445566, 0xFF112233, 0xFF445566}},
    {"4-bit palette of 3 colours, top-down, an index past the palette black",
     {.width = 3, .height = -1, .bits = 4, .colorsUsed = 3, .palette = {0x010203, 0x0A0B0C, 0xA0B0C0},
      .rows = Pad("\x12\x50", 4)},
     3, 1, {0xFF0A0B0C, 0xFFA0B0C0, 0xFF000000}},
    {"8-bit full palette",
     {.width = 3, .height = 1, .bits = 8, .palette = GreyPalette(), .rows = Pad(std::string("\x00\x07\xFF", 3), 4)},
     3, 1, {0xFF000000, 0xFF070707, 0xFFFFFFFF}},
    {"16-bit 5-5-5, bottom-up",
     {.width = 2, .height = 2, .bits = 16, .rows = Le16(0x7C00) + Le16(0x03E0) + Le16(0x001F) + Le16(0x4210)},
     2, 2, {0xFF0000FF, 0xFF848484, 0xFFFF0000, 0xFF00FF00}},
    {"16-bit 5-6-5 masks after the header, top-down",
     {.width = 4, .height = -1, .bits = 16, .compression = BI_BITFIELDS, .masks = {0xF800, 0x07E0, 0x001F},
      .rows = Le16(0xF800) + Le16(0x07E0) + Le16(0x001F) + Le16(0x0400)},
     4, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF008200}},
    {"16-bit 5-6-5 masks inside a V5 header",
     {.headerSize = 124, .width = 1, .height = 1, .bits = 16, .compression = BI_BITFIELDS,
      .masks = {0xF800, 0x07E0, 0x001F, 0}, .rows = Pad(Le16(0xF81F), 4)},
     1, 1, {0xFFFF00FF}},
    {"24-bit, rows padded, bottom-up",
     {.width = 1, .height = 2, .bits = 24, .rows = Pad("\x01\x02\x03", 4) + Pad("\x0A\x0B\x0C", 4)},
     1, 2, {0xFF0C0B0A, 0xFF030201}},
    {"24-bit with an unused palette before the rows",
     {.width = 1, .height = 1, .bits = 24, .colorsUsed = 2, .palette = {0xFFFFFF, 0xFFFFFF},
      .rows = Pad("\x01\x02\x03", 4)},
     1, 1, {0xFF030201}},
    {"32-bit without alpha",
     {.width = 2, .height = -1, .bits = 32, .rows = Le32(0x00123456) + Le32(0x00ABCDEF)},
     2, 1, {0xFF123456, 0xFFABCDEF}},
    {"32-bit with alpha",
     {.width = 2, .height = -1, .bits = 32, .rows = Le32(0x80123456) + Le32(0x00ABCDEF)},
     2, 1, {0x80123456, 0x00ABCDEF}},
    {"32-bit masks in red-green-blue byte order",
     {.width = 1, .height = 1, .bits = 32, .compression = BI_BITFIELDS, .masks = {0xFF, 0xFF00, 0xFF0000},
      .rows = Le32(0xAA332211)},
     1, 1, {0xFF112233}},
    {"V5 with an alpha mask, bottom-up",
     {.headerSize = 124, .width = 2, .height = 2, .bits = 32, .compression = BI_BITFIELDS,
      .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
      .rows = Le32(0x40102030) + Le32(0xFF405060) + Le32(0x00000000) + Le32(0x7F7F7F7F)},
     2, 2, {0x00000000, 0x7F7F7F7F, 0x40102030, 0xFF405060}},
    {"V5 with an alpha mask and no alpha in any pixel",
     {.headerSize = 124, .width = 2, .height = 1, .bits = 32, .compression = BI_BITFIELDS,
      .masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, .rows = Le32(0x00102030) + Le32(0x00405060)},
     2, 1, {0xFF102030, 0xFF405060}},
    {"V5 masks in red-green-blue-alpha byte order with alpha, bottom-up",
     {.headerSize = 124, .width = 2, .height = 2, .bits = 32, .compression = BI_BITFIELDS,
      .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
      .rows = Le32(0x80332211) + Le32(0x00FFFFFF) + Le32(0xFF030201) + Le32(0x01C0B0A0)},
     2, 2, {0xFF010203, 0x01A0B0C0, 0x80112233, 0x00FFFFFF}},
    {"V5 16-bit 4-4-4-4 with alpha, top-down",
     {.headerSize = 124, .width = 2, .height = -1, .bits = 16, .compression = BI_BITFIELDS,
      .masks = {0x0F00, 0x00F0, 0x000F, 0xF000}, .rows = Le16(0x8F4A) + Le16(0x0123)},
     2, 1, {0x88FF44AA, 0x00112233}},
    // The alpha of one pixel in the row stored last is alpha all the same.
    {"32-bit with alpha only in the last row stored, bottom-up",
     {.width = 2, .height = 3, .bits = 32,
      .rows = Le32(0x00102030) + Le32(0x00405060) + Le32(0x00708090) + Le32(0x00A0B0C0) + Le32(0x00D0E0F0) +
              Le32(0x01010203)},
     2, 3, {0x00D0E0F0, 0x01010203, 0x00708090, 0x00A0B0C0, 0x00102030, 0x00405060}},
    {"V5 with alpha only in the last row stored, top-down",
     {.headerSize = 124, .width = 2, .height = -3, .bits = 32, .compression = BI_BITFIELDS,
      .masks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
      .rows = Le32(0x00332211) + Le32(0x00665544) + Le32(0x00998877) + Le32(0x00CCBBAA) + Le32(0x00000000) +
              Le32(0x02030201)},
     2, 3, {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC, 0x00000000, 0x02010203}},
};

class DibLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(DibLayout, GivesItsExactPixelsFromTheTop)
{
    const LayoutCase& c = GetParam();
    // The Dib's Block is the whole clipboard block, header through rows; Read receives it as the
    // GuardedBlock's Data and Size.
    GuardedBlock block(c.dib.Block());
    DibRows rows;
    const PictureFault fault = rows.Read(block.Data(), block.Size());
    // Stops at a refused read and prints the fault as its number, since the size and pixel checks
    // would mean nothing then.
    ASSERT_EQ(fault, PictureFault::None) << testing::PrintToString(static_cast<int>(fault));
    EXPECT_EQ(rows.Width(), c.width);
    EXPECT_EQ(rows.Height(), c.height);
    // Argb asks Row for each y from the top, so bottom-up and top-down cases compare against the
    // same top-first list.
    EXPECT_EQ(Argb(rows), c.expected);
}

// Each test's name is built from its label by CaseName.
INSTANTIATE_TEST_SUITE_P(Picture, DibLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return picture_fixtures::CaseName(info.param.label);
                         });

// A block that must be refused, and the fault it must be refused for.
struct BadCase {
    const char* label;
    std::string block;
    PictureFault fault;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

// A valid 2 x 2 picture at 32 bits whose 16 row bytes exactly fill the block, so each bad case
// differs in one respect from a picture that would be read.
Dib TwoByTwo32() { return {.width = 2, .height = 2, .bits = 32, .rows = std::string(16, '\x7F')}; }

// Returns a changed copy; the lambdas below capture nothing, so they convert to this function
// pointer.
Dib With(Dib dib, void (*change)(Dib&))
{
    change(dib);
    return dib;
}

// Sizes, with the 40-byte header that 40 + 12 assumes: the cut keeps 12 of 16 row bytes. Height -3
// needs 24 row bytes and has 16. At 24 bits, 1 x 2 needs two rows padded to 4 bytes, 8 in all, and
// gets 7. Three masks end at byte 52 and the block is cut to 44. 0x40000000 palette entries of 4
// bytes come to 2^32 bytes, 0 if counted in 32 bits, yet must still give HeaderCut. 65536 x 65536
// is 2^32 pixels.
const BadCase kBadHeaders[] = {
    {"shorter than any header", TwoByTwo32().Block().substr(0, 20), PictureFault::HeaderCut},
    {"V5 header cut by the block's end", With(TwoByTwo32(), [](Dib& d) { d.headerSize = 124; }).Block().substr(0, 100),
     PictureFault::HeaderCut},
    {"old 12-byte core header", With(TwoByTwo32(), [](Dib& d) { d.headerSize = 12; }).Block(),
     PictureFault::UnknownFormat},
    {"zero width", With(TwoByTwo32(), [](Dib& d) { d.width = 0; }).Block(), PictureFault::BadSize},
    {"negative width", With(TwoByTwo32(), [](Dib& d) { d.width = -2; }).Block(), PictureFault::BadSize},
    {"zero height", With(TwoByTwo32(), [](Dib& d) { d.height = 0; }).Block(), PictureFault::BadSize},
    {"65536 x 65536", With(TwoByTwo32(), [](Dib& d) { d.width = d.height = 65536; }).Block(), PictureFault::BadSize},
    {"largest width, most negative height",
     With(TwoByTwo32(), [](Dib& d) { d.width = INT32_MAX, d.height = INT32_MIN; }).Block(), PictureFault::BadSize},
    {"rows past the block's end", TwoByTwo32().Block().substr(0, 40 + 12), PictureFault::PixelsCut},
    {"top-down rows past the block's end", With(TwoByTwo32(), [](Dib& d) { d.height = -3; }).Block(),
     PictureFault::PixelsCut},
    {"row padding not in the block",
     Dib{.width = 1, .height = 2, .bits = 24, .rows = std::string(7, '\x11')}.Block(), PictureFault::PixelsCut},
    {"run-length compressed", With(TwoByTwo32(), [](Dib& d) { d.compression = BI_RLE8; }).Block(),
     PictureFault::UnknownFormat},
    {"JPEG inside", With(TwoByTwo32(), [](Dib& d) { d.compression = BI_JPEG, d.bits = 0; }).Block(),
     PictureFault::UnknownFormat},
    {"masks for 24 bits",
     Dib{.width = 1, .height = 1, .bits = 24, .compression = BI_BITFIELDS, .masks = {0xFF0000, 0xFF00, 0xFF},
         .rows = std::string(4, '\0')}.Block(),
     PictureFault::UnknownFormat},
    {"2 bits a pixel", With(TwoByTwo32(), [](Dib& d) { d.bits = 2; }).Block(), PictureFault::UnknownFormat},
    {"masks cut by the block's end",
     Dib{.width = 1, .height = 1, .bits = 32, .compression = BI_BITFIELDS, .masks = {0xFF0000, 0xFF00, 0xFF}}
         .Block()
         .substr(0, 44),
     PictureFault::HeaderCut},
    {"palette cut by the block's end",
     Dib{.width = 1, .height = 1, .bits = 8, .palette = std::vector<std::uint32_t>(25)}.Block(),
     PictureFault::HeaderCut},
    {"more palette colours than 8 bits index",
     Dib{.width = 1, .height = 1, .bits = 8, .colorsUsed = 300, .rows = std::string(4, '\0')}.Block(),
     PictureFault::UnknownFormat},
    {"a billion palette colours before 24-bit rows",
     Dib{.width = 1, .height = 1, .bits = 24, .colorsUsed = 0x40000000, .rows = std::string(4, '\0')}.Block(),
     PictureFault::HeaderCut},
};

class DibRefused : public testing::TestWithParam<BadCase> {};

TEST_P(DibRefused, ForItsCauseReadingNothingPastTheBlock)
{
    const BadCase& c = GetParam();
    GuardedBlock block(c.block);
    DibRows rows;
    const PictureFault fault = rows.Read(block.Data(), block.Size());
    // gtest evaluates the streamed message only when the expectation fails, so the lambda builds
    // the fault's name just then.
    EXPECT_EQ(fault, c.fault) << [&] {
        std::ostringstream os;
        PrintFault(fault, &os);
        return "got " + os.str();
    }();
    // A refused read must leave no rows: the product is 0 whenever either side was left at 0.
    EXPECT_EQ(rows.Width() * rows.Height(), 0u) << "rows left to read";
}

INSTANTIATE_TEST_SUITE_P(Picture, DibRefused, testing::ValuesIn(kBadHeaders),
                         [](const testing::TestParamInfo<BadCase>& info) {
                             return picture_fixtures::CaseName(info.param.label);
                         });

// A 1 x 1 RGBA picture's file start: signature and header chunk.
const std::string kPngStart = std::string("\x89PNG\r\n\x1A\n", 8) +
                              std::string("\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1F\x15\xC4\x89", 25);

// Returns a copy of s with the byte at `at` replaced; `at` must lie inside s.
std::string Changed(std::string s, std::size_t at, char to)
{
    s[at] = to;
    return s;
}

// A block of bytes and whether LooksLikePng must take it.
struct PngCase {
    const char* label;
    std::string data;
    bool png;
};
void PrintTo(const PngCase& c, std::ostream* os) { *os << c.label; }

// The signature and header chunk take 8 + 25 = 33 bytes, so the 33-byte start alone is enough and
// a cut to 32 must be refused; the changed height keeps the old checksum and must still be
// refused, so the checksum is checked.
const PngCase kPngCases[] = {
    {"a PNG's start", kPngStart, true},
    {"a PNG's start and more", kPngStart + std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12), true},
    {"cut before the checksum's end", kPngStart.substr(0, 32), false},
    {"signature changed", Changed(kPngStart, 1, 'p'), false},
    {"header chunk's length changed", Changed(kPngStart, 11, 0x0C), false},
    {"first chunk not the header", Changed(kPngStart, 15, 'X'), false},
    {"width zero", Changed(kPngStart, 19, 0), false},
    {"height changed under the checksum", Changed(kPngStart, 23, 2), false},
    {"text", "PNG picture, honestly: 0123456789", false},
};

class PngData : public testing::TestWithParam<PngCase> {};

TEST_P(PngData, IsTakenOnlyWhenItStartsAsAPng)
{
    const PngCase& c = GetParam();
    GuardedBlock block(c.data);
    // Data and Size hand the block to LooksLikePng as a pointer and a length.
    EXPECT_EQ(LooksLikePng(block.Data(), block.Size()), c.png);
}

INSTANTIATE_TEST_SUITE_P(Picture, PngData, testing::ValuesIn(kPngCases),
                         [](const testing::TestParamInfo<PngCase>& info) {
                             return picture_fixtures::CaseName(info.param.label);
                         });

}  // namespace
