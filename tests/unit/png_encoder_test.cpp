// Pictures encoded by the program's PNG encoder and decoded again by Windows'
// imaging component in the test: the pixels must come back exactly.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "capture/picture.h"
#include "platform/png_encoder.h"
#include "picture_fixtures.h"
#include "wic_codec.h"

namespace {

using wic_codec::Decode;
using wic_codec::kPngContainer;

struct EncodeCase {
    const char* label;
    unsigned width, height;
    std::vector<std::uint32_t> argb;  // top row first
};
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.label; }

// Scattered colours, opaque or with scattered alpha too.
std::vector<std::uint32_t> Pattern(unsigned count, bool alpha = false)
{
    std::vector<std::uint32_t> argb;
    for (std::uint32_t i = 0; i < count; ++i)
        argb.push_back(alpha ? i * 2654435761u : 0xFF000000u | (i * 2654435761u >> 8));
    return argb;
}

const EncodeCase kEncodeCases[] = {
    {"one opaque pixel", 1, 1, {0xFF123456}},
    {"opaque colours, 2 x 2", 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}},
    {"alpha kept, colour under full transparency too", 3, 1, {0x80102030, 0x00ABCDEF, 0x01FFFFFF}},
    {"37 x 5, rows of odd width", 37, 5, Pattern(37 * 5)},
    {"alpha kept over 6 rows of odd width", 7, 6, Pattern(7 * 6, true)},
};

class PngEncoding : public testing::TestWithParam<EncodeCase> {};

// The case's rows handed to the encoder: with their alpha where any pixel is
// not opaque, else blue, green and red alone.
struct CaseRows {
    const EncodeCase& c;
    bool alpha;
    static void Row(const void* rows, unsigned y, unsigned char* out)
    {
        const CaseRows& r = *static_cast<const CaseRows*>(rows);
        for (unsigned x = 0; x < r.c.width; ++x, out += r.alpha ? 4 : 3)
            std::memcpy(out, &r.c.argb[std::size_t{y} * r.c.width + x], r.alpha ? 4 : 3);
    }
};

TEST_P(PngEncoding, DecodesToTheSamePixels)
{
    const EncodeCase& c = GetParam();
    const CaseRows rows{c, std::any_of(c.argb.begin(), c.argb.end(), [](std::uint32_t p) { return p >> 24 != 0xFF; })};
    EncodedPng encoded;
    ASSERT_EQ(EncodePng(c.width, c.height, rows.alpha, CaseRows::Row, &rows, encoded), S_OK);
    const std::string png(encoded.File().data, encoded.File().size);
    EXPECT_TRUE(LooksLikePng(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
    const wic_codec::Picture d = Decode(png);
    ASSERT_EQ(d.hr, S_OK);
    EXPECT_TRUE(IsEqualGUID(d.container, kPngContainer));
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.argb, c.argb);
}

INSTANTIATE_TEST_SUITE_P(Picture, PngEncoding, testing::ValuesIn(kEncodeCases),
                         [](const testing::TestParamInfo<EncodeCase>& info) {
                             return picture_fixtures::CaseName(info.param.label);
                         });

}  // namespace
