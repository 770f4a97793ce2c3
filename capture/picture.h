#pragma once
// A copied picture's bytes as the clipboard holds them, checked against the
// block they came in and turned into plain pixels for the encoder.
#include <cstddef>

#include "platform/text.h"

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

// Pixels as blue, green, red, alpha bytes, the rows from the top down.
struct Pixels {
    unsigned width = 0;
    unsigned height = 0;
    Text bgra;
};

// More pixels than this (a 16384 x 16384 picture) are taken for a damaged
// header rather than a picture.
constexpr unsigned long kMaxPixels = 1ul << 28;

// Reads the device-independent bitmap in `block` (a BITMAPINFOHEADER or a
// later one, then its masks and palette, then its rows), reading nothing past
// `size` bytes. Rows of 1, 4 or 8 bits through a palette, 16 bits (5-5-5, or
// the masks given), 24 and 32 bits, stored from the bottom up or, with a
// negative height, from the top down. A 32-bit picture keeps its alpha where
// any pixel has some; one whose alpha is zero throughout is opaque, as such a
// copy is shown. `pixels` is filled only when the result is None.
PictureFault PixelsOfDib(const unsigned char* block, std::size_t size, Pixels& pixels);

// Whether `data` starts as a PNG file does: its signature, then a header chunk
// of the right length with a width and a height and an intact checksum.
bool LooksLikePng(const unsigned char* data, std::size_t size);
