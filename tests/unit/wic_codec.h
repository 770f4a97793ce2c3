// PNG files encoded and decoded by Windows' imaging component inside a test,
// as another program opening the saved file would read it.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace wic_codec {

// The class CoCreateInstance makes for IWICImagingFactory in both functions.
constexpr GUID kImagingFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
// Decode's conversion target, and Encode's format when any pixel is not opaque.
constexpr GUID kBgra32 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f}};
constexpr GUID kBgr24 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};
constexpr GUID kPngContainer = {0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};

// Pixels as 0xAARRGGBB values, the top row first.
struct Picture {
    HRESULT hr = E_FAIL;
    GUID container{};
    UINT width = 0, height = 0;
    std::vector<std::uint32_t> argb;
};

// Skips null pointers, so one call covers whatever a chain that stopped early did or did not
// create.
inline void Release(std::initializer_list<IUnknown*> held)
{
    for (IUnknown* p : held)
        if (p) p->Release();
}

// COM started on the calling thread for as long as it lives.
struct ComStarted {
    // S_FALSE, when COM already runs on this thread, also counts as success and also needs its
    // CoUninitialize, which the destructor gives exactly when the start succeeded.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~ComStarted()
    {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

// `file` decoded into 32-bit BGRA pixels.
inline Picture Decode(const std::string& file)
{
    // Declared first so it outlives every interface, which is released before COM stops.
    const ComStarted com;
    Picture d;
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* bgra = nullptr;
    // Each step runs only after every earlier one succeeded, so hr ends as the first failure,
    // which d.hr reports.
    HRESULT hr = CoCreateInstance(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                  reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr)) hr = factory->CreateStream(&stream);
    // The stream reads the string's own buffer, which stays alive past the Release below.
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(file.data())),
                                          static_cast<DWORD>(file.size()));
    if (SUCCEEDED(hr)) hr = factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    if (SUCCEEDED(hr)) hr = decoder->GetContainerFormat(&d.container);
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, &frame);
    // Whatever the file held, the pixels arrive in the one kBgra32 format, four bytes each,
    // matching the stride of width * 4 below.
    if (SUCCEEDED(hr)) hr = WICConvertBitmapSource(kBgra32, frame, &bgra);
    if (SUCCEEDED(hr)) hr = bgra->GetSize(&d.width, &d.height);
    if (SUCCEEDED(hr)) {
        // Widened before multiplying so a large width times height does not wrap in UINT.
        d.argb.resize(std::size_t{d.width} * d.height);
        hr = bgra->CopyPixels(nullptr, d.width * 4, static_cast<UINT>(d.argb.size() * 4),
                              reinterpret_cast<BYTE*>(d.argb.data()));
    }
    Release({bgra, frame, decoder, stream, factory});
    d.hr = hr;
    return d;
}

// A PNG file of `argb` pixels (top row first) made with the encoder's
// defaults, without alpha where every pixel is opaque; empty when it cannot
// be made.
inline std::string Encode(UINT width, UINT height, const std::vector<std::uint32_t>& argb)
{
    const ComStarted com;
    IWICImagingFactory* factory = nullptr;
    IStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    bool opaque = true;
    // An empty list stays opaque.
    for (const std::uint32_t p : argb) opaque = opaque && p >> 24 == 0xFF;
    WICPixelFormatGUID format = opaque ? kBgr24 : kBgra32;
    const UINT size = opaque ? 3 : 4;
    std::string pixels;
    // Takes the low size bytes of each value as they lie in memory: 0xFF112233 gives 33 22 11, and
    // a fourth byte FF only when not opaque.
    for (const std::uint32_t p : argb) pixels.append(reinterpret_cast<const char*>(&p), size);
    std::string file;
    HRESULT hr = CoCreateInstance(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                  reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(kPngContainer, nullptr, &encoder);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    // Needs argb to hold exactly width * height values, the size given here.
    if (SUCCEEDED(hr))
        hr = frame->WritePixels(height, width * size, width * height * size,
                                reinterpret_cast<BYTE*>(pixels.data()));
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    ULARGE_INTEGER end{};
    HGLOBAL memory = nullptr;
    // A zero move from the current place gives the bytes written, since the stream's memory block
    // can be larger than the file.
    if (SUCCEEDED(hr)) hr = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end);
    if (SUCCEEDED(hr)) hr = GetHGlobalFromStream(stream, &memory);
    if (SUCCEEDED(hr)) {
        file.assign(static_cast<const char*>(GlobalLock(memory)), static_cast<std::size_t>(end.QuadPart));
        GlobalUnlock(memory);
    }
    // Releasing the stream frees its memory block, so the bytes are copied out first; file stays
    // empty when any step failed.
    Release({frame, encoder, stream, factory});
    return file;
}

}  // namespace wic_codec
