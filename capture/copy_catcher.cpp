#include "capture/copy_catcher.h"

#include <atomic>

#include "capture/copy_listening.h"
#include "capture/text_encoding.h"
#include "platform/clipboard_listener.h"
#include "platform/lock.h"
#include "platform/process_image.h"

namespace {

unsigned g_lastNumber = 0;
const char kCatcherClass[] = "ClipToTextCopyCatcher";
constexpr UINT_PTR kSettleTimer = 1;

// The catching in force; a thread whose number is another ends.
std::atomic<unsigned> g_current{0};
// The program is ending: a thread that ends reads its settling copy first.
std::atomic<bool> g_finishing{false};
// The catching threads still running, and the window of the one in force.
std::atomic<int> g_threads{0};
HWND g_catcher = nullptr;

// A catching thread answers within a few milliseconds, and ends as soon as
// it has queued the copy in hand: it is waited for by looking every
// millisecond, at the program's end for as long as reading a copy can take,
// so that a clipboard owner that never renders its data cannot keep the
// program from ending.
constexpr DWORD kLookEveryMs = 1;
constexpr ULONGLONG kLongestEndMs = 30000;

// The copies read and not yet taken by the window, oldest first: a message
// cannot carry them, as any program can post the window any message. The
// lock guards the filter too, which the window's thread changes while
// copies are read.
Lock g_lock;
CaughtCopy* g_first = nullptr;
CaughtCopy** g_end = &g_first;
// Whether a copy without text is read for its picture.
std::atomic<bool> g_pictures{false};
CopyFilter g_filter;

// Asked while the clipboard is open for the copy, so that the owner is that
// copy's program. The owner's program is asked outside the lock, which the
// window's thread waits on to change the filter or take a copy.
bool OwnerSkipped(HWND owner)
{
    g_lock.Enter();
    const Text list = g_filter.programs;
    g_lock.Leave();
    std::wstring programs;
    return !list.empty() && owner && WideOfBytes(CP_ACP, list.data(), list.size(), programs) &&
           ProgramInList(programs, WindowProgramPath(owner));
}

// What a catching thread keeps.
struct Catching {
    HWND target;
    UINT message;
    unsigned number;
    std::atomic<bool> answered{false};  // it listens, or knows it cannot
    bool listens = false;
    DWORD listenError = 0;
    CopyBurst burst{};
    DateTime heard = 0;  // the first change of the burst
    DWORD readAt = 0;    // the clipboard's sequence number when a copy was last read
};

void ReadCopy(HWND catcher, Catching& c)
{
    c.burst.Read();
    c.readAt = GetClipboardSequenceNumber();
    auto* copy = new CaughtCopy{c.number, c.heard, {}};
    ClipboardRead& read = copy->read;
    read.format = FileFormatInForce();
    read.result = ReadClipboardText(read.text, read.format, PrivacyMarks::Honoured, &read.size, catcher,
                                    g_pictures ? &read.picture : nullptr, OwnerSkipped);
    g_lock.Enter();
    const unsigned shortest = g_filter.shortest;
    g_lock.Leave();
    const bool utf8 = read.format.encoding != EncodingChoice::Auto;
    const bool tooShort = read.result == ClipboardText::Read && !TextWorthKeeping(read.text, utf8, shortest);
    // A marked or left-out copy leaves no trace, and one without text (or a
    // picture, where pictures are caught too) nothing to save.
    const bool nothing = read.result == ClipboardText::Absent && read.picture.kind == ClipboardPicture::Kind::None;
    if (read.result == ClipboardText::Private || nothing || tooShort) {
        delete copy;
        return;
    }
    g_lock.Enter();
    *g_end = copy;
    g_end = &copy->next;
    g_lock.Leave();
    PostMessageA(c.target, c.message, 0, 0);
}

LRESULT CALLBACK CatcherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* c = reinterpret_cast<Catching*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (c && message == WM_CLIPBOARDUPDATE) {
        if (!c->burst.Open()) c->heard = LocalDateTimeNow();
        if (const unsigned wait = c->burst.Changed(GetTickCount64()))
            SetTimer(hwnd, kSettleTimer, wait, nullptr);
        else
            ReadCopy(hwnd, *c);
        return 0;
    }
    // Only a settling burst is read: any program can post a timer message.
    if (c && message == WM_TIMER && c->burst.Open()) {
        KillTimer(hwnd, kSettleTimer);
        ReadCopy(hwnd, *c);
        return 0;
    }
    // Only the program ends its listening: another program's close request
    // would take the listener away and leave the program waiting at its end.
    if (message == WM_CLOSE) return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

DWORD WINAPI CatchCopies(void* parameter)
{
    Catching* c = static_cast<Catching*>(parameter);
    const HWND catcher = CreateWindowExA(0, kCatcherClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleA(nullptr), nullptr);
    if (catcher) SetWindowLongPtrA(catcher, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c));
    const bool listens = catcher && ListenToClipboard(catcher, true);
    if (listens) {
        g_catcher = catcher;
    } else {
        c->listenError = GetLastError();
        if (catcher) DestroyWindow(catcher);
    }
    c->listens = listens;
    // One that cannot listen is the starter's from now on.
    c->answered = true;
    if (listens) {
        c->readAt = GetClipboardSequenceNumber();
        // A WM_QUIT another program posts ends nothing: only the window's
        // thread ends a catching, by its number.
        MSG msg;
        while (g_current == c->number && GetMessageA(&msg, nullptr, 0, 0) >= 0) DispatchMessageA(&msg);
        // At the end, a copy still settling, or one made while the last was
        // read whose change is not yet dispatched, is read too.
        if (g_finishing && (c->burst.Open() || GetClipboardSequenceNumber() != c->readAt)) {
            if (!c->burst.Open()) c->heard = LocalDateTimeNow();
            ReadCopy(catcher, *c);
        }
        ListenToClipboard(catcher, false);
        DestroyWindow(catcher);
        delete c;
    }
    --g_threads;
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
    g_finishing = false;
    g_current = number;
    auto* c = new Catching{window, message, number};
    ++g_threads;
    const HANDLE thread = CreateThread(nullptr, 0, CatchCopies, c, 0, nullptr);
    DWORD error = GetLastError();
    if (thread) {
        CloseHandle(thread);
        while (!c->answered) Sleep(kLookEveryMs);
        // A catching that listens is its thread's.
        if (c->listens) return number;
        error = c->listenError;
    } else {
        --g_threads;
    }
    delete c;
    g_current = 0;
    SetLastError(error);
    return 0;
}

void StopCatchingCopies(bool finishing)
{
    g_finishing = finishing;
    if (!g_current) return;
    g_current = 0;
    // The thread sees it after its next message; this one wakes it.
    PostMessageA(g_catcher, WM_NULL, 0, 0);
    const ULONGLONG since = GetTickCount64();
    while (finishing && g_threads && GetTickCount64() - since < kLongestEndMs) Sleep(kLookEveryMs);
}

CaughtCopy* TakeCaughtCopy()
{
    g_lock.Enter();
    CaughtCopy* copy = g_first;
    if (copy && !(g_first = copy->next)) g_end = &g_first;
    g_lock.Leave();
    return copy;
}

void CatchPicturesToo(bool on) { g_pictures = on; }

void FilterCopies(const CopyFilter& filter)
{
    g_lock.Enter();
    g_filter = filter;
    g_lock.Leave();
}

// Only the catching threads read it besides.
const CopyFilter& CopiesFiltered() { return g_filter; }
