// The practical limit of saving a copied screenshot: open the clipboard, copy
// its CF_DIB out, close it, and let Windows' imaging component encode the
// copy's rows straight into a PNG file.
//   baseline_picture.exe <file.png> --wait   waits for bench_runner's events (bench_protocol.h)
// It takes what a screenshot puts there: a 32-bit BI_RGB DIB whose fourth
// byte is unused, stored from the bottom up or the top down.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <cstring>
#include <string>

#include "bench/bench_protocol.h"

namespace {

constexpr GUID kImagingFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
constexpr GUID kPngContainer = {0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
constexpr GUID kBgr32 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0e}};

// Copied out so the clipboard is closed before the (slow) encoding.
bool CopyClipboardDib(std::string& dib)
{
    if (!OpenClipboard(nullptr)) return false;
    bool copied = false;
    if (const HANDLE data = GetClipboardData(CF_DIB)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
            dib.assign(bytes, GlobalSize(data));
            GlobalUnlock(data);
            copied = true;
        }
    }
    CloseClipboard();
    return copied;
}

template <typename Interface>
void Release(Interface*& p)
{
    if (p) p->Release();
    p = nullptr;
}

// The rows go to the encoder from the top, one at a time where the DIB is
// stored from the bottom up; the file is not shared until it is complete.
bool EncodeToFile(IWICImagingFactory* factory, const std::string& dib, const char* path)
{
    BITMAPINFOHEADER head;
    if (dib.size() < sizeof head) return false;
    std::memcpy(&head, dib.data(), sizeof head);
    const UINT width = static_cast<UINT>(head.biWidth);
    const UINT height = static_cast<UINT>(head.biHeight < 0 ? -head.biHeight : head.biHeight);
    const UINT stride = width * 4;
    if (head.biBitCount != 32 || head.biCompression != BI_RGB ||
        dib.size() < head.biSize + std::size_t{stride} * height)
        return false;
    auto* rows = reinterpret_cast<BYTE*>(const_cast<char*>(dib.data())) + head.biSize;
    wchar_t widePath[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH)) return false;
    IStream* file = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    WICPixelFormatGUID format = kBgr32;
    HRESULT hr = SHCreateStreamOnFileEx(widePath, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                        FILE_ATTRIBUTE_NORMAL, TRUE, nullptr, &file);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(kPngContainer, nullptr, &encoder);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(file, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr) && !IsEqualGUID(format, kBgr32)) hr = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (SUCCEEDED(hr) && head.biHeight < 0) hr = frame->WritePixels(height, stride, stride * height, rows);
    for (UINT y = height; SUCCEEDED(hr) && head.biHeight > 0 && y-- > 0;)
        hr = frame->WritePixels(1, stride, stride, rows + std::size_t{stride} * y);
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    if (SUCCEEDED(hr)) hr = file->Commit(STGC_DEFAULT);
    Release(frame);
    Release(encoder);
    Release(file);
    return SUCCEEDED(hr);
}

HANDLE OpenEventNamed(const char* name) { return OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[2], "--wait") != 0) return 2;
    const HANDLE ready = OpenEventNamed(kBaselineReady);
    const HANDLE go = OpenEventNamed(kBaselineGo);
    const HANDLE quit = OpenEventNamed(kBaselineQuit);
    if (!ready || !go || !quit) return 3;
    // Loaded before the save, as in a program that has saved a picture
    // before: the clipboard's window-system connection, COM and the encoder.
    if (OpenClipboard(nullptr)) CloseClipboard();
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 4;
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(kImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(&factory))))
        return 5;
    SetEvent(ready);
    WaitForSingleObject(go, INFINITE);
    bool saved = false;
    {
        std::string dib;
        saved = CopyClipboardDib(dib) && EncodeToFile(factory, dib, argv[1]);
    }
    // Alive until the runner has read the peak working set.
    WaitForSingleObject(quit, INFINITE);
    factory->Release();
    CoUninitialize();
    return saved ? 0 : 1;
}
