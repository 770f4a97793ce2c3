#pragma once
// PNG files made by Windows' own imaging component (WIC), which is loaded,
// with OLE, when the first picture is encoded and not before.
#include <windows.h>

#include "platform/text.h"

// Encodes `width` x `height` pixels, each blue, green, red, alpha, in rows
// from the top without padding, as a PNG file's bytes into `png`: lossless,
// alpha kept. S_OK, or the error of the step that failed (E_OUTOFMEMORY where
// the memory left cannot hold the file's bytes).
HRESULT EncodePng(unsigned width, unsigned height, const unsigned char* bgra, Text& png);
