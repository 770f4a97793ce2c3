#include "capture/copy_catcher.h"

#include <atomic>
#include <utility>

#include "capture/copy_listening.h"
#include "platform/clipboard_listener.h"

namespace {

unsigned g_lastNumber = 0;
const char kCatcherClass[] = "ClipToTextCopyCatcher";
constexpr UINT_PTR kSettleTimer = 1;

// The catching in force; a thread whose number is another ends.
std::atomic<unsigned> g_current{0};
// Its window, once its thread has made it; null before and after.
std::atomic<HWND> g_catcher{nullptr};

// What a catching thread keeps.
struct Catching {
    HWND target;
    UINT message;
    unsigned number;
    CopyBurst burst;
};

void Post(const Catching& c, CaughtCopy* copy)
{
    copy->catching = c.number;
    if (!PostMessageA(c.target, c.message, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

void ReadCopy(HWND catcher, Catching& c)
{
    c.burst.Read();
    auto* copy = new CaughtCopy;
    copy->read.result = ReadClipboardText(copy->read.text, PrivacyMarks::Honoured, &copy->read.size, catcher);
    // A marked copy leaves no trace, and one without text nothing to save.
    if (copy->read.result == ClipboardText::Private || copy->read.result == ClipboardText::Absent)
        delete copy;
    else
        Post(c, copy);
}

LRESULT CALLBACK CatcherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* c = reinterpret_cast<Catching*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // A catching that has been ended hears no more.
    if (c && g_current != c->number && message != WM_DESTROY) {
        DestroyWindow(hwnd);
        return 0;
    }
    switch (message) {
    case WM_CLIPBOARDUPDATE:
        if (const unsigned wait = c->burst.Changed(GetTickCount64()))
            SetTimer(hwnd, kSettleTimer, wait, nullptr);
        else
            ReadCopy(hwnd, *c);
        return 0;
    case WM_TIMER:
        KillTimer(hwnd, kSettleTimer);
        ReadCopy(hwnd, *c);
        return 0;
    case WM_DESTROY:
        ListenToClipboard(hwnd, false);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

DWORD WINAPI CatchCopies(void* parameter)
{
    Catching* c = static_cast<Catching*>(parameter);
    const HWND catcher = CreateWindowExA(0, kCatcherClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleA(nullptr), nullptr);
    if (catcher) SetWindowLongPtrA(catcher, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c));
    if (!catcher || !ListenToClipboard(catcher, true)) {
        auto* failed = new CaughtCopy;
        failed->listenError = GetLastError();
        Post(*c, failed);
        if (catcher) DestroyWindow(catcher);
        delete c;
        return 0;
    }
    g_catcher = catcher;
    // Ended while the window was being made.
    if (g_current != c->number) DestroyWindow(catcher);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    HWND self = catcher;
    g_catcher.compare_exchange_strong(self, nullptr);
    delete c;
    return 0;
}

}  // namespace

unsigned StartCatchingCopies(HWND window, UINT message)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CatcherProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kCatcherClass;
    RegisterClassExA(&wc);  // fails harmlessly once it is registered
    const unsigned number = ++g_lastNumber;
    g_current = number;
    auto* c = new Catching{window, message, number, {}};
    const HANDLE thread = CreateThread(nullptr, 0, CatchCopies, c, 0, nullptr);
    if (!thread) {
        delete c;
        g_current = 0;
        return 0;
    }
    CloseHandle(thread);
    return number;
}

void StopCatchingCopies()
{
    g_current = 0;
    // The thread sees it at its next message; this one wakes it.
    if (const HWND catcher = g_catcher) PostMessageA(catcher, WM_NULL, 0, 0);
}
