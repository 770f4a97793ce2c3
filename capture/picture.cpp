/*
 * Checks a copied picture before it is saved and turns a bitmap's rows into plain pixels for the
 * encoder. DibRows::Read checks the header, masks, palette and row extent against the block's
 * size, then keeps only pointers into the block and the converters it chose. Row can be used only
 * after Read returned None; it converts one row at a time through PixelAt and the Channel scalers.
 * LooksLikePng checks a PNG's signature and the checksum of its header chunk.
 */
#include "capture/picture.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace {

// memcpy reads at any alignment; the host order is little-endian on Windows, which is the order a
// bitmap's fields are stored in.
std::uint32_t Read32(const unsigned char* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint16_t Read16(const unsigned char* at)
{
    std::uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// PNG stores its numbers most significant byte first.
std::uint32_t ReadBigEndian32(const unsigned char* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// The header sizes copying programs use: BITMAPINFOHEADER, the two with
// masks inside that followed it, BITMAPV4HEADER and BITMAPV5HEADER.
bool KnownHeaderSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

// shift counts the mask's low zero bits and max is the mask shifted down: 0x03E0 gives shift 5 and
// max 31. A zero mask leaves both at zero.
Channel::Channel(std::uint32_t m) : mask(m)
{
    if (!m) return;
    while (!(m & 1)) {
        m >>= 1;
        ++shift;
    }
    max = m;
}

unsigned char Channel::Of(std::uint32_t pixel) const
{
    const std::uint32_t value = (pixel & mask) >> shift;
    // An 8-bit channel, the common case, is taken as it is: no division.
    if (max == 255 || !max) return static_cast<unsigned char>(value);
    // Scales 0..max to 0..255 with rounding: a 5-bit value of 16 gives (16*255+15)/31 = 132, and
    // 31 gives 255.
    return static_cast<unsigned char>((std::uint64_t{value} * 255 + max / 2) / max);
}

PictureFault DibRows::Read(const unsigned char* block, std::size_t size)
{
    *this = DibRows{};
    // 40 bytes is the smallest known header and covers every field read below.
    if (size < 40) return PictureFault::HeaderCut;
    const std::uint32_t headerSize = Read32(block);
    if (!KnownHeaderSize(headerSize)) return PictureFault::UnknownFormat;
    if (headerSize > size) return PictureFault::HeaderCut;
    // Read as signed 32-bit and widened, so width*height cannot overflow before the kMaxPixels
    // check.
    const std::int64_t width = static_cast<std::int32_t>(Read32(block + 4));
    const std::int64_t signedHeight = static_cast<std::int32_t>(Read32(block + 8));
    const unsigned bits = Read16(block + 14);
    const std::uint32_t compression = Read32(block + 16);
    const std::uint32_t colorsUsed = Read32(block + 32);
    const std::int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
    if (width <= 0 || height == 0 || width * height > static_cast<std::int64_t>(kMaxPixels))
        return PictureFault::BadSize;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return PictureFault::UnknownFormat;
    const bool masked = compression == BI_BITFIELDS;
    if (compression != BI_RGB && !(masked && (bits == 16 || bits == 32))) return PictureFault::UnknownFormat;

    std::uint64_t offset = headerSize;
    Channel red, green, blue, alpha;
    if (masked) {
        // A BITMAPINFOHEADER is followed by its three masks; later headers
        // hold them inside.
        const std::uint64_t at = headerSize == 40 ? offset : 40;
        if (headerSize == 40) offset += 12;
        if (offset > size) return PictureFault::HeaderCut;
        red = Channel(Read32(block + at));
        green = Channel(Read32(block + at + 4));
        blue = Channel(Read32(block + at + 8));
        // Only a header of 56 bytes or more has room for the alpha mask at byte 52.
        if (headerSize >= 56) alpha = Channel(Read32(block + 52));
    } else if (bits == 16) {
        // Uncompressed 16-bit pixels are 5-5-5 with the top bit unused.
        red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
    } else {
        red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
        if (bits == 32) alpha = Channel(0xFF000000u);
    }
    // A palette for up to 8 bits; a larger picture may carry one too, for
    // screens of 256 colours, which goes unused here.
    const std::uint64_t fullPalette = bits <= 8 ? 1u << bits : 0;
    if (bits <= 8 && colorsUsed > fullPalette) return PictureFault::UnknownFormat;
    // Zero colours used means the full palette: 256 entries, 1024 bytes, at 8 bits. Above 8 bits
    // any palette given is skipped over.
    const std::uint64_t colors = colorsUsed ? colorsUsed : fullPalette;
    const unsigned char* const palette = block + offset;
    offset += colors * 4;
    if (offset > size) return PictureFault::HeaderCut;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits make 72 bits, stored as 12 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    // offset is already known to be at most size, so the subtraction cannot wrap.
    if (stride * static_cast<std::uint64_t>(height) > size - offset) return PictureFault::PixelsCut;

    rows_ = block + offset;
    palette_ = palette;
    colors_ = colors;
    stride_ = stride;
    width_ = static_cast<unsigned>(width);
    height_ = static_cast<unsigned>(height);
    bits_ = bits;
    topDown_ = signedHeight < 0;
    red_ = red, green_ = green, blue_ = blue, alpha_ = alpha;
    // Bytes already in the order the encoder takes, as screenshots are.
    plain_ = (bits == 24 || bits == 32) && red.mask == 0xFF0000 && green.mask == 0xFF00 && blue.mask == 0xFF &&
             (!alpha.mask || alpha.mask == 0xFF000000u);
    // Alpha that is zero throughout is no alpha at all: most programs leave
    // that byte empty. The bits of a row's pixels together tell.
    for (unsigned y = 0; alpha.mask && !hasAlpha_ && y < height_; ++y) {
        const unsigned char* row = rows_ + y * stride_;
        std::uint32_t all = 0;
        // The scan stops at the first row where any pixel has alpha bits set.
        if (bits_ == 32)
            for (unsigned x = 0; x < width_; ++x) all |= Read32(row + x * 4);
        else
            for (unsigned x = 0; x < width_; ++x) all |= PixelAt(row, x);
        hasAlpha_ = (all & alpha.mask) != 0;
    }
    return PictureFault::None;
}

std::uint32_t DibRows::PixelAt(const unsigned char* row, unsigned x) const
{
    if (bits_ == 16) return Read16(row + x * 2);
    // Stored blue, green, red; assembled so that red lands under the 0xFF0000 mask.
    if (bits_ == 24) return row[x * 3] | std::uint32_t{row[x * 3 + 1]} << 8 | std::uint32_t{row[x * 3 + 2]} << 16;
    return Read32(row + x * 4);
}

void DibRows::Row(unsigned y, unsigned char* to) const
{
    // y counts from the top; a bottom-up bitmap stores its top row last.
    const unsigned char* from = rows_ + (topDown_ ? y : height_ - 1 - y) * stride_;
    if (plain_ && (bits_ == 24 || hasAlpha_)) {
        std::memcpy(to, from, std::size_t{width_} * (bits_ / 8));
        return;
    }
    // Plain 32-bit pixels without alpha lose their fourth byte.
    if (plain_) {
        for (unsigned x = 0; x < width_; ++x, to += 3, from += 4) std::memcpy(to, from, 3);
        return;
    }
    for (unsigned x = 0; x < width_; ++x, to += 3) {
        if (bits_ <= 8) {
            const unsigned perByte = 8 / bits_;
            // The first pixel sits in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
            const unsigned shift = 8 - bits_ * (1 + x % perByte);
            const unsigned index = (from[x / perByte] >> shift) & ((1u << bits_) - 1);
            // An index past the palette shows black rather than bytes beyond it.
            if (index < colors_)
                std::memcpy(to, palette_ + index * 4, 3);
            else
                std::memset(to, 0, 3);
            continue;
        }
        const std::uint32_t pixel = PixelAt(from, x);
        to[0] = blue_.Of(pixel);
        to[1] = green_.Of(pixel);
        to[2] = red_.Of(pixel);
        // With alpha each pixel takes four bytes, so `to` moves one byte further.
        if (hasAlpha_) to[3] = alpha_.Of(pixel), ++to;
    }
}

bool LooksLikePng(const unsigned char* data, std::size_t size)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, the chunk's length and type, 13 bytes of header, checksum.
    if (size < 8 + 8 + 13 + 4 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (ReadBigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t width = ReadBigEndian32(data + 16), height = ReadBigEndian32(data + 20);
    // PNG allows no width or height above 2^31 - 1.
    if (!width || !height || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
    // CRC-32 over the chunk type and its 13 data bytes; the stored checksum follows at byte 29.
    std::uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char* p = data + 12; p < data + 12 + 4 + 13; ++p) {
        crc ^= *p;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc == ReadBigEndian32(data + 29);
}
