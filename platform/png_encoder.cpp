#include "platform/png_encoder.h"

#include <objidl.h>
#include <wincodec.h>

#include <cstring>

#include "platform/memory.h"
#include "platform/ole.h"
#include "platform/system_library.h"

namespace {

// Spelled out here: the SDK's definitions of these live in import libraries
// of DLLs the program loads only when a picture comes.
constexpr GUID kImagingFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr GUID kPngContainer = {0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
constexpr GUID kBgra32 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f}};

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

// The stream's bytes, from its start to where the encoder left it.
HRESULT CopyOut(HMODULE ole, IStream* stream, Text& png)
{
    const auto globalOf = FunctionOf<decltype(&GetHGlobalFromStream)>(ole, "GetHGlobalFromStream");
    ULARGE_INTEGER end{};
    HGLOBAL memory = nullptr;
    HRESULT hr = globalOf ? stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end) : E_NOINTERFACE;
    if (SUCCEEDED(hr)) hr = globalOf(stream, &memory);
    if (FAILED(hr)) return hr;
    const auto size = static_cast<std::size_t>(end.QuadPart);
    if (!SizeWithinMemory(png, size)) return E_OUTOFMEMORY;
    const void* bytes = GlobalLock(memory);
    if (!bytes) return GetLastError() ? HRESULT_FROM_WIN32(GetLastError()) : E_FAIL;
    std::memcpy(png.data(), bytes, size);
    GlobalUnlock(memory);
    return S_OK;
}

}  // namespace

HRESULT EncodePng(unsigned width, unsigned height, const unsigned char* bgra, Text& png)
{
    const HMODULE ole = StartOle();
    const auto create = FunctionOf<decltype(&CoCreateInstance)>(ole, "CoCreateInstance");
    const auto streamOnMemory = FunctionOf<decltype(&CreateStreamOnHGlobal)>(ole, "CreateStreamOnHGlobal");
    if (!create || !streamOnMemory) return CO_E_NOTINITIALIZED;
    Held<IWICImagingFactory> factory;
    Held<IStream> stream;
    Held<IWICBitmapEncoder> encoder;
    Held<IWICBitmapFrameEncode> frame;
    const UINT stride = width * 4;
    WICPixelFormatGUID format = kBgra32;
    HRESULT hr = create(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                        reinterpret_cast<void**>(&factory.p));
    if (SUCCEEDED(hr)) hr = streamOnMemory(nullptr, TRUE, &stream.p);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(kPngContainer, nullptr, &encoder.p);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame.p, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    // The encoder may offer another format instead; the pixels are not in it.
    if (SUCCEEDED(hr) && !IsEqualGUID(format, kBgra32)) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(bgra));
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    if (SUCCEEDED(hr)) hr = CopyOut(ole, stream.p, png);
    return hr;
}
