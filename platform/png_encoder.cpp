#include "platform/png_encoder.h"

#include <objidl.h>
#include <wincodec.h>

#include <cstdint>

#include "platform/memory.h"
#include "platform/ole.h"
#include "platform/system_library.h"

namespace {

// Spelled out here: the SDK's definitions of these live in import libraries
// of DLLs the program loads only when a picture comes.
constexpr GUID kImagingFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr GUID kPngContainer = {0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
constexpr GUID kBgra32 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f}};
constexpr GUID kBgr24 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};

// An interface released when it goes out of scope.
template <typename Interface>
struct Held {
    Interface* p = nullptr;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (p) p->Release();
    }
    Interface* operator->() const { return p; }
};

// Room for the whole file before the encoder writes, taken in the memory
// turn: grown write by write, the stream's memory would be moved again and
// again, the old beside the new each time. The file is never larger than its
// rows stored (deflate's blocks and the chunks add less than a 64th). Pages
// the encoder does not reach are never touched. Without the room the stream
// grows as it goes.
void MakeRoom(IStream* stream, std::uint64_t rowBytes, unsigned height)
{
    const std::uint64_t stored = (rowBytes + 1) * height;
    ULARGE_INTEGER room{};
    room.QuadPart = stored + stored / 64 + 4096;
    if (room.QuadPart >= 0x7FFFFFFF) return;
    if (TakeMemoryTurn(static_cast<std::size_t>(room.QuadPart))) stream->SetSize(room);
    EndMemoryTurn();
}

}  // namespace

EncodedPng::~EncodedPng()
{
    if (data_) GlobalUnlock(memory_);
    if (stream_) stream_->Release();
}

HRESULT EncodePng(unsigned width, unsigned height, bool alpha, PngRowSource rowOf, const void* picture,
                  EncodedPng& png)
{
    const HMODULE ole = StartOle();
    const auto create = FunctionOf<decltype(&CoCreateInstance)>(ole, "CoCreateInstance");
    const auto streamOnMemory = FunctionOf<decltype(&CreateStreamOnHGlobal)>(ole, "CreateStreamOnHGlobal");
    const auto globalOf = FunctionOf<decltype(&GetHGlobalFromStream)>(ole, "GetHGlobalFromStream");
    if (!create || !streamOnMemory || !globalOf) return CO_E_NOTINITIALIZED;
    Held<IWICImagingFactory> factory;
    Held<IWICBitmapEncoder> encoder;
    Held<IWICBitmapFrameEncode> frame;
    const UINT stride = width * (alpha ? 4 : 3);
    WICPixelFormatGUID format = alpha ? kBgra32 : kBgr24;
    Text row;
    HRESULT hr = SizeWithinMemory(row, stride) ? S_OK : E_OUTOFMEMORY;
    if (SUCCEEDED(hr))
        hr = create(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                    reinterpret_cast<void**>(&factory.p));
    if (SUCCEEDED(hr)) hr = streamOnMemory(nullptr, TRUE, &png.stream_);
    if (SUCCEEDED(hr)) MakeRoom(png.stream_, stride, height);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(kPngContainer, nullptr, &encoder.p);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(png.stream_, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame.p, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    // The encoder may offer another format instead; the rows are not in it.
    if (SUCCEEDED(hr) && !IsEqualGUID(format, alpha ? kBgra32 : kBgr24)) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    auto* const bytes = reinterpret_cast<unsigned char*>(row.data());
    for (unsigned y = 0; SUCCEEDED(hr) && y < height; ++y) {
        rowOf(picture, y, bytes);
        hr = frame->WritePixels(1, stride, stride, bytes);
    }
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    // The file is what the encoder wrote, up to where it left the stream.
    ULARGE_INTEGER end{};
    if (SUCCEEDED(hr)) hr = png.stream_->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end);
    if (SUCCEEDED(hr)) hr = globalOf(png.stream_, &png.memory_);
    if (SUCCEEDED(hr) && !(png.data_ = static_cast<const char*>(GlobalLock(png.memory_))))
        hr = GetLastError() ? HRESULT_FROM_WIN32(GetLastError()) : E_FAIL;
    if (SUCCEEDED(hr)) png.size_ = static_cast<std::size_t>(end.QuadPart);
    return hr;
}
