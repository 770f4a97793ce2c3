#pragma once
// PNG files made by Windows' own imaging component (WIC), which is loaded,
// with OLE, when the first picture is encoded and not before.
#include <windows.h>

#include "platform/text.h"

struct IStream;

// Writes row `y` of a picture, counted from the top, into `out`: blue, green,
// red and, where the picture has alpha, alpha bytes for each pixel.
using PngRowSource = void (*)(const void* picture, unsigned y, unsigned char* out);

// A PNG file's bytes, held in the memory the encoder wrote them to.
class EncodedPng {
public:
    EncodedPng() = default;
    EncodedPng(const EncodedPng&) = delete;
    EncodedPng& operator=(const EncodedPng&) = delete;
    ~EncodedPng();
    Bytes File() const { return {data_, size_}; }

private:
    friend HRESULT EncodePng(unsigned, unsigned, bool, PngRowSource, const void*, EncodedPng&);
    IStream* stream_ = nullptr;
    HGLOBAL memory_ = nullptr;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Encodes `width` x `height` pixels, with alpha or without, handed over one
// row at a time by `rowOf`, as a PNG file's bytes into `png`: lossless, alpha
// kept. S_OK, or the error of the step that failed (E_OUTOFMEMORY where the
// memory left cannot hold a row).
HRESULT EncodePng(unsigned width, unsigned height, bool alpha, PngRowSource rowOf, const void* picture,
                  EncodedPng& png);
