#include "capture/picture.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "platform/memory.h"

namespace {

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

std::uint32_t ReadBigEndian32(const unsigned char* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// One channel of a pixel under its mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    unsigned shift = 0;
    std::uint32_t max = 0;  // the largest value the mask holds, shifted down

    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        if (!m) return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        max = m;
    }
    unsigned char Of(std::uint32_t pixel) const
    {
        if (!max) return 0;
        const std::uint64_t value = (pixel & mask) >> shift;
        return static_cast<unsigned char>((value * 255 + max / 2) / max);
    }
};

// The header sizes copying programs use: BITMAPINFOHEADER, the two with
// masks inside that followed it, BITMAPV4HEADER and BITMAPV5HEADER.
bool KnownHeaderSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

PictureFault PixelsOfDib(const unsigned char* block, std::size_t size, Pixels& pixels)
{
    if (size < 40) return PictureFault::HeaderCut;
    const std::uint32_t headerSize = Read32(block);
    if (!KnownHeaderSize(headerSize)) return PictureFault::UnknownFormat;
    if (headerSize > size) return PictureFault::HeaderCut;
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
        if (headerSize >= 56) alpha = Channel(Read32(block + 52));
    } else if (bits == 16) {
        red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
    } else {
        red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
        if (bits == 32) alpha = Channel(0xFF000000u);
    }
    // A palette for up to 8 bits; a larger picture may carry one too, for
    // screens of 256 colours, which goes unused here.
    const std::uint64_t fullPalette = bits <= 8 ? 1u << bits : 0;
    if (bits <= 8 && colorsUsed > fullPalette) return PictureFault::UnknownFormat;
    const std::uint64_t colors = colorsUsed ? colorsUsed : fullPalette;
    const unsigned char* const palette = block + offset;
    offset += colors * 4;
    if (offset > size) return PictureFault::HeaderCut;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    if (stride * static_cast<std::uint64_t>(height) > size - offset) return PictureFault::PixelsCut;

    const std::size_t count = static_cast<std::size_t>(width * height);
    Text out;
    if (!SizeWithinMemory(out, count * 4)) return PictureFault::NoMemory;
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    bool anyAlpha = false;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::int64_t row = signedHeight < 0 ? y : height - 1 - y;
        const unsigned char* from = block + offset + static_cast<std::uint64_t>(row) * stride;
        for (std::int64_t x = 0; x < width; ++x, to += 4) {
            if (bits <= 8) {
                const unsigned perByte = 8 / bits;
                const unsigned shift = 8 - bits * (1 + static_cast<unsigned>(x % perByte));
                const unsigned index = (from[x / perByte] >> shift) & ((1u << bits) - 1);
                // An index past the palette shows black rather than bytes beyond it.
                if (index < colors) std::memcpy(to, palette + index * 4, 3);
                to[3] = 0xFF;
                continue;
            }
            std::uint32_t pixel;
            if (bits == 16)
                pixel = Read16(from + x * 2);
            else if (bits == 24)
                pixel = from[x * 3] | std::uint32_t{from[x * 3 + 1]} << 8 | std::uint32_t{from[x * 3 + 2]} << 16;
            else
                pixel = Read32(from + x * 4);
            to[0] = blue.Of(pixel);
            to[1] = green.Of(pixel);
            to[2] = red.Of(pixel);
            to[3] = alpha.Of(pixel);
            anyAlpha = anyAlpha || to[3];
        }
    }
    // Alpha that is zero throughout is no alpha at all: most programs leave
    // that byte empty.
    if (bits > 8 && !anyAlpha)
        for (std::size_t i = 3; i < out.size(); i += 4) out[i] = static_cast<char>(0xFF);
    pixels.width = static_cast<unsigned>(width);
    pixels.height = static_cast<unsigned>(height);
    pixels.bgra.swap(out);
    return PictureFault::None;
}

bool LooksLikePng(const unsigned char* data, std::size_t size)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, the chunk's length and type, 13 bytes of header, checksum.
    if (size < 8 + 8 + 13 + 4 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (ReadBigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t width = ReadBigEndian32(data + 16), height = ReadBigEndian32(data + 20);
    if (!width || !height || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
    std::uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char* p = data + 12; p < data + 12 + 4 + 13; ++p) {
        crc ^= *p;
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc == ReadBigEndian32(data + 29);
}
