#pragma once
// A copied picture's bytes as the clipboard holds them, checked against the
// block they came in and read out row by row for the encoder.
#include <cstddef>
#include <cstdint>

// Why a picture cannot be saved.
enum class PictureFault {
    None,
    HeaderCut,      // the block ends inside its header, its colour masks or its palette
    BadSize,        // a width not above zero, a height of zero, or more pixels than any screen shows
    PixelsCut,      // the rows the header tells of reach past the block's end
    UnknownFormat,  // a header, bit count or compression that no copying program puts there
    NotPng,         // "PNG" data without a PNG's signature and intact header chunk
    NoMemory,       // the memory left cannot hold its pixels
};

// More pixels than this (a 16384 x 16384 picture) are taken for a damaged
// header rather than a picture.
constexpr unsigned long kMaxPixels = 1ul << 28;

// One channel of a pixel under its mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    unsigned shift = 0;
    std::uint32_t max = 0;  // the largest value the mask holds, shifted down

    explicit Channel(std::uint32_t m = 0);
    unsigned char Of(std::uint32_t pixel) const;
};

// A device-independent bitmap read in place: a BITMAPINFOHEADER or a later
// one, then its masks and palette, then its rows. Rows of 1, 4 or 8 bits
// through a palette, 16 bits (5-5-5, or the masks given), 24 and 32 bits,
// stored from the bottom up or, with a negative height, from the top down.
// Nothing past the block is read, and nothing of it is copied: the rows are
// turned into plain pixels one at a time, as the encoder takes them.
class DibRows {
public:
    // Checks the bitmap in `block` against its `size` bytes; the block must
    // outlive the rows read from it. The rows can be read only when the
    // result is None.
    PictureFault Read(const unsigned char* block, std::size_t size);

    unsigned Width() const { return width_; }
    unsigned Height() const { return height_; }
    // Whether the pixels keep an alpha byte: a picture with an alpha mask (a
    // 32-bit one always has one) keeps it where any pixel has some; one whose
    // alpha is zero throughout is opaque, as such a copy is shown.
    bool HasAlpha() const { return hasAlpha_; }
    // Row `y`, counted from the top, into `out`: blue, green, red and, with
    // HasAlpha, alpha bytes for each pixel.
    void Row(unsigned y, unsigned char* out) const;

private:
    std::uint32_t PixelAt(const unsigned char* row, unsigned x) const;

    const unsigned char* rows_ = nullptr;  // the first row stored
    const unsigned char* palette_ = nullptr;
    std::uint64_t colors_ = 0;
    std::uint64_t stride_ = 0;
    unsigned width_ = 0, height_ = 0, bits_ = 0;
    bool topDown_ = false, hasAlpha_ = false, plain_ = false;
    Channel red_, green_, blue_, alpha_;
};

// Whether `data` starts as a PNG file does: its signature, then a header chunk
// of the right length with a width and a height and an intact checksum.
bool LooksLikePng(const unsigned char* data, std::size_t size);
