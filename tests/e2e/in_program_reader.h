#pragma once
// What a test reads inside the program through font_reader.dll.
#include <windows.h>

#include <string>

#include "tests/e2e/font_report.h"
#include "tests/e2e/harness.h"

namespace e2e {

// Reads the fonts of a program window's controls, and the GDI objects the
// program holds, inside the program:
// font_reader.dll is hooked into the program's thread, and passes on DPI
// changes there.
class FontReader {
public:
    explicit FontReader(DWORD thread)
    {
        mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(FontReport),
                                      kFontReportName);
        if (mapping_) report_ = static_cast<FontReport*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0));
        dll_ = LoadLibraryA((OwnFolder() + "\\font_reader.dll").c_str());
        const auto hook =
            dll_ ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll_, kFontReaderHook)))
                 : nullptr;
        if (report_ && hook) hook_ = SetWindowsHookExA(WH_CALLWNDPROC, hook, dll_, thread);
    }
    ~FontReader()
    {
        if (hook_) UnhookWindowsHookEx(hook_);
        if (dll_) FreeLibrary(dll_);
        if (report_) UnmapViewOfFile(report_);
        if (mapping_) CloseHandle(mapping_);
    }
    FontReader(const FontReader&) = delete;
    FontReader& operator=(const FontReader&) = delete;

    bool Hooked() const { return hook_ != nullptr; }

    // The window's fonts, or null if the request went unanswered.
    const FontReport* Read(HWND window) const { return Ask(window, 0); }

    // Sends the window WM_DPICHANGED for `dpi` with `suggested`, then reads.
    const FontReport* MoveToDpi(HWND window, UINT dpi, const RECT& suggested) const
    {
        report_->suggested = suggested;
        return Ask(window, dpi);
    }

private:
    static constexpr UINT kAnswerMs = 5000;

    const FontReport* Ask(HWND window, UINT dpi) const
    {
        report_->window = 0;
        static const UINT request = RegisterWindowMessageA(kFontRequest);
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutA(window, request, dpi, 0, SMTO_NORMAL, kAnswerMs, &ignored)) return nullptr;
        return report_->window == reinterpret_cast<ULONG_PTR>(window) ? report_ : nullptr;
    }

    HANDLE mapping_ = nullptr;
    FontReport* report_ = nullptr;
    HMODULE dll_ = nullptr;
    HHOOK hook_ = nullptr;
};

}  // namespace e2e
