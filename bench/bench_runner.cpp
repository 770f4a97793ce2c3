// Measures ClipToText.exe against minimal programs doing the same job and
// prints one table. Run by scripts/bench.sh under Wine:
//   bench_runner.exe [--cpu "<model>"] [--load "<load average>"] [--exe32 <i686 ClipToText.exe>]
//                    [--program <ClipToText.exe to measure instead of the one beside it>]
//                    [--only start-up|save|picture|append|size]
// It drives the programs from outside, like the end-to-end tests, and never
// fails on a figure: a benchmark reports, it does not judge.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_protocol.h"
#include "capture/collecting_file.h"
#include "capture/text_encoding.h"
#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

constexpr double kMB = 1024.0 * 1024.0;
constexpr DWORD kSaveTimeoutMs = 120000;   // 64 MB through Wine's clipboard on a loaded machine
constexpr DWORD kStartTimeoutMs = 30000;
constexpr int kStartRuns = 31;
// Polls every millisecond: fine enough for the smallest save, and unlike a
// spin it leaves the two cores to the program being measured.
constexpr DWORD kPollMs = 1;

// --- timing and statistics ----------------------------------------------------

double NowMs()
{
    static const double ticksPerMs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerMs;
}

// The value below which the fraction `q` of the sorted values lies, linearly
// interpolated between neighbours.
double Quantile(const std::vector<double>& sorted, double q)
{
    const double at = q * static_cast<double>(sorted.size() - 1);
    const std::size_t below = static_cast<std::size_t>(at);
    if (below + 1 >= sorted.size()) return sorted.back();
    return sorted[below] + (at - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

// A figure of a noisy machine: the median, and the middle half of the runs.
struct Spread {
    double median, low, high;
};

std::optional<Spread> SpreadOf(std::vector<double> values)
{
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    return Spread{Quantile(values, 0.5), Quantile(values, 0.25), Quantile(values, 0.75)};
}

std::optional<double> Median(std::vector<double> values)
{
    const std::optional<Spread> s = SpreadOf(std::move(values));
    return s ? std::optional<double>(s->median) : std::nullopt;
}

// --- memory -----------------------------------------------------------------------

struct Memory {
    double workingSetMB = 0;
    double peakMB = 0;
};

Memory MemoryOf(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return {};
    return {counters.WorkingSetSize / kMB, counters.PeakWorkingSetSize / kMB};
}

// --- start-up ---------------------------------------------------------------------

// CreateProcess to the first moment a visible top-level window of the class
// belongs to the new process.
std::optional<double> TimeToVisibleWindow(const std::string& exe, const char* windowClass)
{
    const double start = NowMs();
    std::optional<double> elapsed;
    {
        const Process process(exe);  // ended at the end of this block
        if (WaitUntil([&] { return !TopWindowsOf(process.Pid(), windowClass).empty(); }, kStartTimeoutMs, kPollMs))
            elapsed = NowMs() - start;
    }
    Sleep(200);  // lets the window's X11 side go before the next start
    return elapsed;
}

// Two series measured side by side; ratios[i] is ours / baseline of one round.
struct Pair {
    std::vector<double> ours, baseline, ratios;
    void Add(std::optional<double> o, std::optional<double> b)
    {
        if (o) ours.push_back(*o);
        if (b) baseline.push_back(*b);
        if (o && b && *b > 0) ratios.push_back(*o / *b);
    }
};

struct StartUpFigures {
    Pair bare;        // without Set.dat, against baseline_window
    Pair required;    // without Set.dat, against baseline_required_window
    Pair configured;  // with Set.dat naming a folder, against baseline_required_window
};

// `configuredFolder` holds a copy of the program whose Set.dat names a folder.
StartUpFigures MeasureStartUp(const std::string& folder, const std::string& configuredFolder)
{
    struct Program {
        std::string exe;
        const char* windowClass;
    };
    const Program ours{folder + "\\ClipToText.exe", "ClipToTextWindow"};
    const Program configured{configuredFolder + "\\ClipToText.exe", "ClipToTextWindow"};
    const Program bare{folder + "\\baseline_window.exe", kBaselineWindowClass};
    const Program required{folder + "\\baseline_required_window.exe", kRequiredBaselineWindowClass};
    // One unmeasured start each fills the file cache and Wine's DLL caches.
    for (const Program& p : {ours, configured, bare, required}) TimeToVisibleWindow(p.exe, p.windowClass);
    StartUpFigures result;
    // In turns, so a burst of load from elsewhere hits all alike.
    for (int run = 0; run < kStartRuns; ++run) {
        const std::optional<double> o = TimeToVisibleWindow(ours.exe, ours.windowClass);
        const std::optional<double> c = TimeToVisibleWindow(configured.exe, configured.windowClass);
        result.bare.Add(o, TimeToVisibleWindow(bare.exe, bare.windowClass));
        const std::optional<double> r = TimeToVisibleWindow(required.exe, required.windowClass);
        result.required.Add(o, r);
        result.configured.Add(c, r);
    }
    return result;
}

// --- saving -----------------------------------------------------------------------

// Chinese and ASCII mixed, as GBK; padded with ASCII to the exact size so no
// double-byte character is cut in half.
std::string MakeText(std::size_t size)
{
    const std::string line = "剪贴板文本 clipboard text 0123456789 粘贴至文本文件的速度\r\n";
    std::string text;
    text.reserve(size);
    while (text.size() + line.size() <= size) text += line;
    text.append(size - text.size(), 'x');
    return text;
}

struct SaveCase {
    const char* label;
    std::size_t size;
    int runs;
    double limit;  // ratio target, 0 for none
};

const SaveCase kSaveCases[] = {
    {"1 KB", 1024, 7, 0}, {"1 MB", std::size_t{1} << 20, 7, 0}, {"64 MB", std::size_t{64} << 20, 5, 1.2}};

struct SaveFigures {
    Pair ms;
    Memory oursBefore;  // ClipToText's, before the first save of this size
    std::vector<Memory> baselineBefore, baselineAfter;
};

// The button click is posted, so the clock runs from the moment the message
// is queued (the program is idle) until the file is complete on disk.
std::optional<double> TimeOurSave(HWND button, const std::string& desktop, std::size_t size,
                                  const char* ending = ".txt")
{
    EmptyFolder(desktop);
    const double start = NowMs();
    PostMessageA(button, BM_CLICK, 0, 0);
    const bool complete = WaitUntil([&] { return CompleteFileIn(desktop, ending, size); }, kSaveTimeoutMs, kPollMs);
    const double elapsed = NowMs() - start;
    // Back in its message loop before the next click.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(button, WM_NULL, 0, 0, SMTO_NORMAL, kSaveTimeoutMs, &ignored);
    return complete ? std::optional<double>(elapsed) : std::nullopt;
}

class BaselineEvents {
public:
    BaselineEvents()
        : ready_(CreateEventA(nullptr, FALSE, FALSE, kBaselineReady)),
          go_(CreateEventA(nullptr, FALSE, FALSE, kBaselineGo)),
          quit_(CreateEventA(nullptr, FALSE, FALSE, kBaselineQuit))
    {
    }
    ~BaselineEvents()
    {
        for (HANDLE e : {ready_, go_, quit_}) CloseHandle(e);
    }
    void Reset()
    {
        for (HANDLE e : {ready_, go_, quit_}) ResetEvent(e);
    }
    bool WaitReady() { return WaitForSingleObject(ready_, kStartTimeoutMs) == WAIT_OBJECT_0; }
    void Go() { SetEvent(go_); }
    void Quit() { SetEvent(quit_); }

private:
    HANDLE ready_, go_, quit_;
};

// baseline_save is started first and waits; the clock runs from the event
// that releases it (the counterpart of the posted click) until the file is
// complete. Its memory is read while it still holds the text.
std::optional<double> TimeBaselineSave(const std::string& exe, const std::string& desktop, std::size_t size,
                                       BaselineEvents& events, SaveFigures& figures, const char* ending = ".txt",
                                       const std::string& bytesFile = "")
{
    events.Reset();
    EmptyFolder(desktop);
    const Process process(exe, "\"" + desktop + "baseline" + ending + "\" --wait" +
                                   (bytesFile.empty() ? "" : " \"" + bytesFile + "\""));
    std::optional<double> result;
    if (events.WaitReady()) {
        Sleep(20);  // into its wait for the event
        const Memory before = MemoryOf(process.Handle());
        const double start = NowMs();
        events.Go();
        const bool complete =
            WaitUntil([&] { return CompleteFileIn(desktop, ending, size); }, kSaveTimeoutMs, kPollMs);
        const double elapsed = NowMs() - start;
        if (complete) {
            result = elapsed;
            figures.baselineBefore.push_back(before);
            figures.baselineAfter.push_back(MemoryOf(process.Handle()));
        }
        events.Quit();
    }
    return result;
}

SaveFigures MeasureSave(App& app, const std::string& folder, const SaveCase& c, BaselineEvents& events)
{
    const std::string desktop = DesktopFolder();
    const std::string baseline = folder + "\\baseline_save.exe";
    SetClipboardBytes(MakeText(c.size));
    SaveFigures figures;
    figures.oursBefore = MemoryOf(app.Process());
    // Unmeasured first round: file cache, heap growth, first clipboard synthesis.
    TimeOurSave(app.PasteButton(), desktop, c.size);
    {
        SaveFigures ignored;
        TimeBaselineSave(baseline, desktop, c.size, events, ignored);
    }
    for (int run = 0; run < c.runs; ++run) {
        const std::optional<double> ours = TimeOurSave(app.PasteButton(), desktop, c.size);
        figures.ms.Add(ours, TimeBaselineSave(baseline, desktop, c.size, events, figures));
    }
    EmptyFolder(desktop);
    return figures;
}

// The mode that saves every copy (复制即保存): the clock runs from the end of
// the copy (the clipboard closed, the program idle and listening) until the
// file is complete. Each run copies another text: the mode leaves out a copy
// of the text it saved last.
std::optional<double> TimeCopiedSave(const std::string& desktop, std::string text, int run)
{
    EmptyFolder(desktop);
    const std::string mark = std::to_string(run);
    text.replace(0, mark.size(), mark);
    if (!PutTextOnClipboard(text)) return std::nullopt;
    const double start = NowMs();
    const bool complete =
        WaitUntil([&] { return CompleteFileIn(desktop, ".txt", text.size()); }, kSaveTimeoutMs, kPollMs);
    return complete ? std::optional<double>(NowMs() - start) : std::nullopt;
}

// A copy of the program from `folder` with the mode on, against the same
// baseline as a click.
Pair MeasureCopiedSave(const std::string& folder, const SaveCase& c, BaselineEvents& events)
{
    const std::string listening = FreshProgramFolder("bench_listening");
    CopyIntoFolder(folder + "\\ClipToText.exe", listening);
    if (!WriteFileBytes(listening + "\\Set.dat", "[Set]\r\nSaveEveryCopy=1\r\n"))
        throw std::runtime_error("cannot prepare " + listening);
    const std::string desktop = DesktopFolder();
    const std::string baseline = folder + "\\baseline_save.exe";
    const std::string text = MakeText(c.size);
    const App app(listening);
    Pair pair;
    TimeCopiedSave(desktop, text, 0);  // unmeasured, as for a click
    for (int run = 1; run <= c.runs; ++run) {
        const std::optional<double> ours = TimeCopiedSave(desktop, text, run);
        SaveFigures ignored;
        pair.Add(ours, TimeBaselineSave(baseline, desktop, c.size, events, ignored));
    }
    EmptyFolder(desktop);
    return pair;
}

// --- saving a picture ----------------------------------------------------------------

constexpr LONG kShotWidth = 3840, kShotHeight = 2160;
constexpr int kPictureRuns = 7;

// A 3840 x 2160 screenshot as a screenshot tool puts it on the clipboard: a
// CF_DIB of 32-bit BI_RGB rows from the bottom up, the fourth byte 0. What a
// screen shows, made the same each time: a gradient desktop, windows with
// title bars and flat white pages of text-like glyphs, a taskbar.
std::string MakeScreenshotDib()
{
    BITMAPINFOHEADER head{};
    head.biSize = sizeof head;
    head.biWidth = kShotWidth;
    head.biHeight = kShotHeight;
    head.biPlanes = 1;
    head.biBitCount = 32;
    head.biCompression = BI_RGB;
    std::string dib(sizeof head + std::size_t{4} * kShotWidth * kShotHeight, '\0');
    std::memcpy(dib.data(), &head, sizeof head);
    auto* pixels = reinterpret_cast<std::uint32_t*>(dib.data() + sizeof head);
    auto put = [&](LONG x, LONG y, std::uint32_t rgb) { pixels[(kShotHeight - 1 - y) * kShotWidth + x] = rgb; };
    auto rgb = [](unsigned r, unsigned g, unsigned b) { return std::uint32_t{r} << 16 | g << 8 | b; };
    for (LONG y = 0; y < kShotHeight; ++y)
        for (LONG x = 0; x < kShotWidth; ++x)
            put(x, y, rgb(20 + 40 * y / kShotHeight, 60 + 60 * y / kShotHeight + 20 * x / kShotWidth, 140 + 80 * x / kShotWidth));
    struct Box {
        LONG left, top, right, bottom;
    };
    const Box windows[] = {{120, 100, 2000, 1500}, {1700, 300, 3600, 1900}, {400, 1200, 1500, 2000}};
    for (const Box& w : windows) {
        for (LONG y = w.top; y < w.bottom; ++y)
            for (LONG x = w.left; x < w.right; ++x) {
                const bool border = x == w.left || x == w.right - 1 || y == w.top || y == w.bottom - 1;
                const bool title = y < w.top + 40;
                put(x, y, border ? rgb(80, 80, 80) : title ? rgb(30, 90 + 100 * (x - w.left) / (w.right - w.left), 200)
                                                            : rgb(255, 255, 255));
            }
        // Lines of 9 x 18 glyph cells, a space every few, dark strokes on white.
        std::uint32_t seed = static_cast<std::uint32_t>(w.left * 31 + w.top);
        for (LONG line = w.top + 60; line + 18 < w.bottom - 20; line += 26)
            for (LONG cell = w.left + 20; cell + 9 < w.right - 20; cell += 9) {
                seed = seed * 1103515245u + 12345u;
                const unsigned glyph = seed >> 16;
                if (glyph % 7 == 0) continue;
                for (LONG gy = 3; gy < 16; ++gy)
                    for (LONG gx = 1; gx < 8; ++gx)
                        if ((glyph * 2654435761u >> ((gx * 3 + gy * 5) % 29)) & (gy % 4 == 0 ? 3 : 1) &&
                            ((gx + glyph) % 3 != 0 || gy % 5 == 1))
                            put(cell + gx, line + gy, rgb(20, 20, 30 + glyph % 40));
            }
    }
    for (LONG y = kShotHeight - 60; y < kShotHeight; ++y)
        for (LONG x = 0; x < kShotWidth; ++x)
            put(x, y, (x % 80 > 16 && x % 80 < 64 && x < 1600 && y > kShotHeight - 52 && y < kShotHeight - 8)
                          ? rgb(60 + x / 40 % 160, 120, 200 - x / 40 % 120)
                          : rgb(32, 32, 40));
    return dib;
}

// The size of the file with this ending once its writer has let it go.
std::optional<ULONGLONG> SizeOnceClosed(const std::string& folder, const char* ending)
{
    std::optional<ULONGLONG> size;
    WaitUntil([&] {
        for (const std::string& name : FileNamesIn(folder)) {
            if (name.size() < std::strlen(ending) || name.substr(name.size() - std::strlen(ending)) != ending) continue;
            const HANDLE file = CreateFileA((folder + name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) continue;
            LARGE_INTEGER bytes{};
            if (GetFileSizeEx(file, &bytes) && bytes.QuadPart > 0) size = static_cast<ULONGLONG>(bytes.QuadPart);
            CloseHandle(file);
        }
        return size.has_value();
    }, kSaveTimeoutMs, kPollMs);
    return size;
}

struct PictureFigures {
    Pair ms;
    std::optional<double> oursGrowthMB, baselineGrowthMB;
    double dibMB = 0, pngMB = 0;
};

// A click on the paste button with the screenshot alone on the clipboard,
// against baseline_picture, each run timed until the .png is complete. A
// copy of the program of its own: its peak working set is that of picture
// saves alone, from the working set it had once a small picture had loaded
// the imaging component.
PictureFigures MeasurePictureSave(const std::string& folder, BaselineEvents& events)
{
    const std::string own = FreshProgramFolder("bench_picture");
    CopyIntoFolder(folder + "\\ClipToText.exe", own);
    const std::string desktop = DesktopFolder();
    const std::string baseline = folder + "\\baseline_picture.exe";
    App app(own);
    EmptyFolder(desktop);
    std::string small(sizeof(BITMAPINFOHEADER) + 16, '\x40');
    const BITMAPINFOHEADER smallHead{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(small.data(), &smallHead, sizeof smallHead);
    if (!PutOnClipboard({{CF_DIB, small}})) throw std::runtime_error("cannot fill the clipboard");
    PostMessageA(app.PasteButton(), BM_CLICK, 0, 0);
    if (!SizeOnceClosed(desktop, ".png")) throw std::runtime_error("no small picture saved");
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(app.PasteButton(), WM_NULL, 0, 0, SMTO_NORMAL, kSaveTimeoutMs, &ignored);

    const std::string dib = MakeScreenshotDib();
    if (!PutOnClipboard({{CF_DIB, dib}})) throw std::runtime_error("cannot put the screenshot on the clipboard");
    PictureFigures figures;
    figures.dibMB = dib.size() / kMB;
    const Memory before = MemoryOf(app.Process());
    // Unmeasured first rounds, which also tell each side's file size.
    EmptyFolder(desktop);
    PostMessageA(app.PasteButton(), BM_CLICK, 0, 0);
    const std::optional<ULONGLONG> ours = SizeOnceClosed(desktop, ".png");
    SendMessageTimeoutA(app.PasteButton(), WM_NULL, 0, 0, SMTO_NORMAL, kSaveTimeoutMs, &ignored);
    SaveFigures base;
    events.Reset();
    EmptyFolder(desktop);
    std::optional<ULONGLONG> theirs;
    {
        const Process process(baseline, "\"" + desktop + "baseline.png\" --wait");
        if (events.WaitReady()) {
            events.Go();
            theirs = SizeOnceClosed(desktop, ".png");
            events.Quit();
        }
    }
    if (!ours || !theirs) throw std::runtime_error("a picture save made no file");
    figures.pngMB = *ours / kMB;
    for (int run = 0; run < kPictureRuns; ++run) {
        const std::optional<double> o = TimeOurSave(app.PasteButton(), desktop, *ours, ".png");
        figures.ms.Add(o, TimeBaselineSave(baseline, desktop, *theirs, events, base, ".png"));
    }
    EmptyFolder(desktop);
    figures.oursGrowthMB = MemoryOf(app.Process()).peakMB - before.workingSetMB;
    std::vector<double> growth;
    for (std::size_t i = 0; i < base.baselineAfter.size(); ++i)
        growth.push_back(base.baselineAfter[i].peakMB - base.baselineBefore[i].workingSetMB);
    figures.baselineGrowthMB = Median(growth);
    return figures;
}

// --- the file's encoding and line ends ----------------------------------------------

// A choice of 文件编码 or 换行符 other than the defaults, and the text copied
// for it: one whose line ends the choice turns.
struct FormatCase {
    const char* label;
    const char* setDat;
    FileFormat format;
    bool lfText;  // the text's lines end with LF alone, else with CR LF
};

const FormatCase kFormatCases[] = {
    {"UTF-8", "FileEncoding=UTF-8", {EncodingChoice::Utf8, LineEndChoice::AsCopied}, false},
    {"UTF-8 BOM", "FileEncoding=UTF-8 BOM", {EncodingChoice::Utf8Bom, LineEndChoice::AsCopied}, false},
    {"CRLF", "LineEnds=CRLF", {EncodingChoice::Auto, LineEndChoice::Crlf}, true},
    {"LF", "LineEnds=LF", {EncodingChoice::Auto, LineEndChoice::Lf}, false},
};

// The bytes the program writes for `text` (GBK, copied as ANSI) in `c`'s
// format, made by Windows' converters and a plain loop, not the program's.
std::string FormatBytes(const std::string& text, const FormatCase& c)
{
    std::string bytes;
    if (c.format.encoding == EncodingChoice::Auto) {
        bytes = text;
    } else {
        const int units = MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(units), L'\0');
        MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
        bytes.assign(c.format.encoding == EncodingChoice::Utf8Bom ? "\xEF\xBB\xBF" : "");
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &bytes[at], size, nullptr, nullptr);
    }
    if (c.format.lineEnds == LineEndChoice::AsCopied) return bytes;
    std::string turned;
    turned.reserve(bytes.size() + bytes.size() / 16);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') {
            turned += bytes[i];
            continue;
        }
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        turned += c.format.lineEnds == LineEndChoice::Crlf ? "\r\n" : "\n";
    }
    return turned;
}

// A copy of the program whose Set.dat holds the choice saves the 64 MB text
// by a click; the baseline copies the clipboard's text as for any save and
// writes the program's output bytes, read from a file before it is released.
Pair MeasureFormatSave(const std::string& folder, const SaveCase& c, const FormatCase& f, BaselineEvents& events)
{
    const std::string programFolder = FreshProgramFolder("bench_format");
    CopyIntoFolder(folder + "\\ClipToText.exe", programFolder);
    if (!WriteFileBytes(programFolder + "\\Set.dat", std::string("[Set]\r\n") + f.setDat + "\r\n"))
        throw std::runtime_error("cannot prepare " + programFolder);
    std::string text = MakeText(c.size);
    if (f.lfText) text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const std::string output = programFolder + "\\output.bin";
    const std::size_t size = [&] {
        const std::string bytes = FormatBytes(text, f);
        if (!WriteFileBytes(output, bytes)) throw std::runtime_error("cannot write " + output);
        return bytes.size();
    }();
    SetClipboardBytes(text);
    std::string().swap(text);
    const std::string desktop = DesktopFolder();
    const std::string baseline = folder + "\\baseline_save.exe";
    const App app(programFolder);
    Pair pair;
    SaveFigures ignored;
    TimeOurSave(app.PasteButton(), desktop, size);  // unmeasured, as for a click
    TimeBaselineSave(baseline, desktop, size, events, ignored, ".txt", output);
    for (int run = 0; run < c.runs; ++run) {
        const std::optional<double> ours = TimeOurSave(app.PasteButton(), desktop, size);
        pair.Add(ours, TimeBaselineSave(baseline, desktop, size, events, ignored, ".txt", output));
    }
    EmptyFolder(desktop);
    DeleteFileA(output.c_str());
    return pair;
}

// --- the clipboard kept from others ---------------------------------------------------

// How long the clipboard is kept from other programs during a click's save of
// a 64 MB text put there as Unicode: the longest stretch in which this
// process cannot open it, tried every poll from the click until the file is
// complete. Baseline: the same text copied out by this process (opened,
// locked, copied, closed). Having put it there itself, it reads it back
// faster than another process can, so an earlier build of the program
// (--program) is the comparison that tells.
class HeldClipboard {
public:
    HeldClipboard()
        : opener_(CreateWindowExA(0, "STATIC", "bench opener", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr))
    {
    }
    ~HeldClipboard() { DestroyWindow(opener_); }
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

    // Wine's own clipboard manager reads a new text to hand it to X: a round
    // starts once the clipboard has been free for half a second.
    bool WaitUntilFree() const
    {
        double freeSince = NowMs();
        return WaitUntil([&] {
            if (!OpenClipboard(opener_))
                freeSince = NowMs();
            else
                CloseClipboard();
            return NowMs() - freeSince >= 500;
        }, kSaveTimeoutMs, kPollMs);
    }

    std::optional<double> ByOurSave(HWND button, const std::string& desktop, std::size_t size) const
    {
        EmptyFolder(desktop);
        if (!WaitUntilFree()) return std::nullopt;
        double longest = 0, heldSince = -1;
        PostMessageA(button, BM_CLICK, 0, 0);
        const bool complete = WaitUntil([&] {
            const double now = NowMs();
            if (!OpenClipboard(opener_)) {
                if (heldSince < 0) heldSince = now;
                longest = std::max(longest, now - heldSince);
                return false;
            }
            CloseClipboard();
            heldSince = -1;
            return CompleteFileIn(desktop, ".txt", size);
        }, kSaveTimeoutMs, kPollMs);
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(button, WM_NULL, 0, 0, SMTO_NORMAL, kSaveTimeoutMs, &ignored);
        return complete ? std::optional<double>(longest) : std::nullopt;
    }

    std::optional<double> ByCopyingOut() const
    {
        if (!WaitUntilFree()) return std::nullopt;
        const double start = NowMs();
        if (!OpenClipboard(opener_)) return std::nullopt;
        std::wstring copy;
        if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
                copy.assign(units, wcsnlen(units, GlobalSize(data) / sizeof(wchar_t)));
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        return copy.empty() ? std::nullopt : std::optional<double>(NowMs() - start);
    }

private:
    HWND opener_;
};

Pair MeasureHeldClipboard(App& app, const SaveCase& c)
{
    const std::string text = MakeText(c.size);
    const int units = MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    if (!PutOnClipboard({{CF_UNICODETEXT, UnicodeData(wide)}})) throw std::runtime_error("cannot fill the clipboard");
    const std::string desktop = DesktopFolder();
    const HeldClipboard held;
    held.ByOurSave(app.PasteButton(), desktop, text.size());  // unmeasured, as for the other saves
    Pair pair;
    for (int run = 0; run < c.runs; ++run) pair.Add(held.ByOurSave(app.PasteButton(), desktop, text.size()), held.ByCopyingOut());
    EmptyFolder(desktop);
    return pair;
}

// --- adding to a large file ----------------------------------------------------------

constexpr int kAppendRuns = 21;

// The program's way of adding a 1 KB entry to a 64 MB code-page file
// (CollectIntoFile, run here in the runner, the file's encoding told and its
// last entry compared each time) against a bare append of the same bytes:
// open without sharing, seek to the end, one WriteFile, flush, close. Each
// run adds another text, so that none is the last entry already.
Pair MeasureAppend(const std::string& folder)
{
    const std::string path = folder + "\\collecting_bench.txt";
    if (!WriteFileBytes(path, MakeText(std::size_t{64} << 20))) throw std::runtime_error("cannot write " + path);
    const std::wstring time = L"2026年12月13日9时7分3秒";
    const auto wide = [](const std::string& gbk) {
        std::wstring w(static_cast<std::size_t>(MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0)), L'\0');
        MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), w.data(), static_cast<int>(w.size()));
        return w;
    };
    const std::string timeBytes = InCodePage(936, time);
    const auto bare = [&](const std::string& bytes) -> std::optional<double> {
        const double start = NowMs();
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        LARGE_INTEGER end{};
        DWORD written = 0;
        const bool ok = SetFilePointerEx(file, end, nullptr, FILE_END) &&
                        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                        FlushFileBuffers(file);
        CloseHandle(file);
        return ok ? std::optional<double>(NowMs() - start) : std::nullopt;
    };
    Pair pair;
    for (int run = -1; run < kAppendRuns; ++run) {  // run -1 unmeasured: the file cache
        const std::string text = "第" + std::to_string(run + 2) + "段 " + MakeText(1000);
        const std::wstring entry = wide(text);
        double start = NowMs();
        const bool added = CollectIntoFile(path, time, entry) == Collected::Added;
        const std::optional<double> ours = added ? std::optional<double>(NowMs() - start) : std::nullopt;
        const std::optional<double> baseline = bare("\r\n\r\n" + timeBytes + "\r\n" + text);
        if (run >= 0) pair.Add(ours, baseline);
    }
    DeleteFileA(path.c_str());
    return pair;
}

// --- the exe itself ------------------------------------------------------------------

// DLLs that every Windows since 7 has in system32.
bool IsSystemDll(std::string name)
{
    for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (name.rfind("api-ms-win-", 0) == 0) return true;
    static const char* const system[] = {"kernel32.dll", "user32.dll",   "gdi32.dll",   "comctl32.dll", "shell32.dll",
                                         "ole32.dll",    "oleaut32.dll", "msvcrt.dll",  "advapi32.dll", "comdlg32.dll",
                                         "shlwapi.dll",  "uxtheme.dll",  "ntdll.dll",   "version.dll",  "winmm.dll",
                                         "imm32.dll",    "ws2_32.dll",   "rpcrt4.dll",  "psapi.dll",    "msimg32.dll"};
    return std::find(std::begin(system), std::end(system), name) != std::end(system);
}

// --- the table --------------------------------------------------------------------------

struct Row {
    std::string figure, ours, baseline, ratio, target;
};

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string OrNa(const std::optional<double>& value, const char* format)
{
    return value ? Format(format, *value) : "n/a";
}

std::string Verdict(bool met) { return met ? "  ok" : "  MISSED"; }

// The ratio a figure aims at, if any.
struct Target {
    double limit = 0;     // 0: none
    bool strict = false;  // below the limit, not just at most
    static Target AtMost(double limit) { return {limit, false}; }
    static Target Below(double limit) { return {limit, true}; }
    std::string Text() const { return limit > 0 ? Format(strict ? "< %.2fx" : "<= %.2fx", limit) : "-"; }
    bool MetBy(double ratio) const { return strict ? ratio < limit : ratio <= limit; }
};

// A ratio row; a target adds whether it was met.
Row RatioRow(const std::string& figure, std::optional<double> ours, std::optional<double> baseline, Target target,
             const char* format = "%.1f")
{
    Row row{figure, OrNa(ours, format), OrNa(baseline, format), "n/a", target.Text()};
    if (ours && baseline && *baseline > 0) {
        const double ratio = *ours / *baseline;
        row.ratio = Format("%.2fx", ratio);
        if (target.limit > 0) row.target += Verdict(target.MetBy(ratio));
    } else if (target.limit > 0) {
        row.target += "  n/a";
    }
    return row;
}

std::string WithSpread(const std::optional<Spread>& s, const char* format)
{
    if (!s) return "n/a";
    return Format(format, s->median) + " [" + Format(format, s->low) + "-" + Format(format, s->high) + "]";
}

// A row of timed runs: each side's median with the middle half of its runs
// in brackets; the ratio of the medians with the middle half of the ratios
// of single rounds.
Row TimedRow(const std::string& figure, const Pair& pair, Target target, const char* format)
{
    Row row = RatioRow(figure, Median(pair.ours), Median(pair.baseline), target, format);
    row.ours = WithSpread(SpreadOf(pair.ours), format);
    row.baseline = WithSpread(SpreadOf(pair.baseline), format);
    if (const std::optional<Spread> r = SpreadOf(pair.ratios); r && row.ratio != "n/a")
        row.ratio += " [" + Format("%.2f", r->low) + "-" + Format("%.2f", r->high) + "]";
    return row;
}

void PrintTable(const std::vector<Row>& rows)
{
    const Row heading{"figure", "ClipToText", "baseline", "ratio", "target"};
    std::size_t w[5] = {};
    auto widen = [&](const Row& r) {
        const std::string* cells[] = {&r.figure, &r.ours, &r.baseline, &r.ratio, &r.target};
        for (int i = 0; i < 5; ++i) w[i] = std::max(w[i], cells[i]->size());
    };
    widen(heading);
    for (const Row& r : rows) widen(r);
    auto print = [&](const Row& r) {
        std::printf("| %-*s | %*s | %*s | %*s | %-*s |\n", int(w[0]), r.figure.c_str(), int(w[1]), r.ours.c_str(),
                    int(w[2]), r.baseline.c_str(), int(w[3]), r.ratio.c_str(), int(w[4]), r.target.c_str());
    };
    auto rule = [&] {
        std::string line = "|";
        for (std::size_t width : w) line += std::string(width + 2, '-') + "|";
        std::printf("%s\n", line.c_str());
    };
    print(heading);
    rule();
    for (const Row& r : rows) print(r);
}

std::string WineVersion()
{
    using Getter = const char*(CDECL*)();
    const auto get = reinterpret_cast<Getter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")));
    return get ? get() : "none (native Windows)";
}

std::string Argument(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return "";
}

// Copies the programs into one folder, so every start reads from the same
// disk; `program`, if given, in place of the ClipToText.exe beside us.
std::string PrepareFolder(const std::string& program)
{
    const std::string folder = FreshProgramFolder("bench");
    for (const char* exe :
         {"baseline_save.exe", "baseline_picture.exe", "baseline_window.exe", "baseline_required_window.exe"})
        CopyIntoFolder(OwnFolder() + "\\" + exe, folder);
    if (!program.empty()) CopyIntoFolder(program, folder, "ClipToText.exe");
    return folder;
}

// A second copy of the program from `folder`, whose Set.dat names its own folder.
std::string PrepareConfiguredFolder(const std::string& folder)
{
    const std::string configured = FreshProgramFolder("bench_configured");
    CopyIntoFolder(folder + "\\ClipToText.exe", configured);
    if (!WriteFileBytes(configured + "\\Set.dat", "[Set]\r\nHH=" + configured + "\r\n"))
        throw std::runtime_error("cannot prepare " + configured);
    return configured;
}

void Progress(const char* what)
{
    std::fprintf(stderr, "bench: %s\n", what);
    std::fflush(stderr);
}

// --- the figures, as rows -------------------------------------------------------------

void AddMemoryRows(std::vector<Row>& rows, HANDLE app, const SaveFigures& big, std::size_t size)
{
    const double copyMB = size / kMB;
    std::vector<double> basePeaks, baseBefore;
    for (const Memory& m : big.baselineAfter) basePeaks.push_back(m.peakMB);
    for (const Memory& m : big.baselineBefore) baseBefore.push_back(m.workingSetMB);
    const double oursPeak = MemoryOf(app).peakMB;
    const std::optional<double> basePeak = Median(basePeaks);
    rows.push_back(RatioRow("peak working set, 64 MB save (MB)", oursPeak, basePeak, {}));

    Row copies{"  difference in copies of the text", "n/a", "-", "-", "<= +1.00 copy"};
    if (basePeak) {
        const double extra = (oursPeak - *basePeak) / copyMB;
        copies.ours = Format("%+.2f", extra);
        copies.target += Verdict(extra <= 1.0);
    } else {
        copies.target += "  n/a";
    }
    rows.push_back(copies);

    std::optional<double> baseGrowth;
    if (basePeak && !baseBefore.empty()) baseGrowth = (*basePeak - *Median(baseBefore)) / copyMB;
    rows.push_back(Row{"  growth in the save (copies)",
                       Format("%.2f", (oursPeak - big.oursBefore.workingSetMB) / copyMB), OrNa(baseGrowth, "%.2f"),
                       "-", "-"});
}

void AddPictureRows(std::vector<Row>& rows, const PictureFigures& f)
{
    rows.push_back(TimedRow("save 3840x2160 picture (ms)", f.ms, Target::AtMost(1.10), "%.1f"));
    const double bound = f.dibMB + f.pngMB + 1.0;
    Row growth = RatioRow("peak growth, picture save (MB)", f.oursGrowthMB, f.baselineGrowthMB, {});
    growth.target = Format("<= %.1f MB", bound) + (f.oursGrowthMB ? Verdict(*f.oursGrowthMB <= bound) : "  n/a");
    rows.push_back(growth);
    rows.push_back(Row{"  DIB + PNG + 1 MB (MB)", Format("%.1f", f.dibMB) + " + " + Format("%.1f", f.pngMB) + " + 1.0",
                       "-", "-", "-"});
    // The baseline holds the block it copied out and what the clipboard keeps
    // of it; beyond that, the program may hold its file and 1 MB.
    Row beyond{"  beyond the baseline (MB)", "n/a", "-", "-", Format("<= %.1f MB", f.pngMB + 1.0)};
    if (f.oursGrowthMB && f.baselineGrowthMB) {
        const double extra = *f.oursGrowthMB - *f.baselineGrowthMB;
        beyond.ours = Format("%+.1f", extra);
        beyond.target += Verdict(extra <= f.pngMB + 1.0);
    } else {
        beyond.target += "  n/a";
    }
    rows.push_back(beyond);
}

void AddSizeRows(std::vector<Row>& rows, std::vector<std::string>& notes, const std::string& exe32,
                 const std::string& folder)
{
    const ProgramImage ours32(exe32);
    const ProgramImage ours64(folder + "\\ClipToText.exe");
    const ProgramImage base64(OwnFolder() + "\\baseline_window.exe");
    auto kb = [](const ProgramImage& pe) {
        return pe.Valid() ? std::optional<double>(pe.FileBytes().size() / 1024.0) : std::nullopt;
    };
    rows.push_back(Row{"exe size, i686 (KB)", OrNa(kb(ours32), "%.1f"), "-", "-", "-"});
    rows.push_back(RatioRow("exe size, x86_64 (KB)", kb(ours64), kb(base64), {}));

    Row dlls{"DLL imports, i686", "n/a", "-", "-", "system DLLs only"};
    if (!ours32.Valid()) {
        dlls.target += "  n/a";
        notes.push_back("i686 exe not readable: '" + exe32 + "'");
        rows.push_back(dlls);
        return;
    }
    const std::vector<std::string> imports = ImportedDlls(ours32);
    std::string all, foreign;
    for (const std::string& dll : imports) {
        all += " " + dll;
        if (!IsSystemDll(dll)) foreign += " " + dll;
    }
    dlls.ours = std::to_string(imports.size()) + " DLLs";
    dlls.target += Verdict(foreign.empty());
    rows.push_back(dlls);
    notes.push_back("i686 imports:" + all);
    if (!foreign.empty()) notes.push_back("NOT system DLLs:" + foreign);
}

void PrintReport(const std::vector<Row>& rows, const std::vector<std::string>& notes, const std::string& cpu,
                 const std::string& load)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::printf("ClipToText benchmark, %04u-%02u-%02u %02u:%02u | CPU: %s | load: %s | Wine: %s\n\n", now.wYear,
                now.wMonth, now.wDay, now.wHour, now.wMinute, cpu.empty() ? "?" : cpu.c_str(),
                load.empty() ? "?" : load.c_str(), WineVersion().c_str());
    PrintTable(rows);
    std::printf("\nMedians of %d start-ups and of %d / %d / %d saves (1 KB / 1 MB / 64 MB), each program after one\n"
                "unmeasured run; in brackets the middle half of the runs (25th-75th percentile). A ratio is that of\n"
                "the medians; in brackets the middle half of the ratios of single rounds, the programs taking turns.\n",
                kStartRuns, kSaveCases[0].runs, kSaveCases[1].runs, kSaveCases[2].runs);
    std::printf(
        "start-up: CreateProcess until a visible top-level window of the process exists (polled every 1 ms).\n"
        "  bare: baseline_window.exe registers a class and shows a 150x75 top-most popup.\n"
        "  required: baseline_required_window.exe pays what ClipToText must: the common-controls 6 manifest,\n"
        "  the same icon loaded at both window sizes, the desktop folder looked up (as ClipToText without\n"
        "  Set.dat must), the same popup made layered at alpha 150 before it is shown, and one trackbar in it.\n"
        "  ClipToText runs without Set.dat (saving to the desktop) and with a Set.dat naming a folder.\n"
        "save: both programs already running and idle; from the external trigger until the .txt file in the\n"
        "  emptied desktop folder has the full size and can be opened (the writer has closed it).\n"
        "  ClipToText: a posted BM_CLICK to its paste button. baseline: baseline_save.exe --wait, released\n"
        "  by an event; it copies CF_TEXT, closes the clipboard and writes with one WriteFile.\n"
        "  Text: GBK Chinese and ASCII.\n"
        "  by copy: a second ClipToText with the save-every-copy mode on, timed from the end of the copy\n"
        "  (the clipboard closed) until the file is complete; each run copies another text.\n"
        "  UTF-8, UTF-8 BOM, CRLF, LF: a copy of ClipToText with that 文件编码 or 换行符 in its Set.dat,\n"
        "  clicked as above; the CRLF run copies the text with LF line ends, the others with CR LF. baseline:\n"
        "  baseline_save.exe as above, but writing the bytes ClipToText writes, read before it is released.\n"
        "clipboard held: the 64 MB text put there as Unicode (CF_UNICODETEXT alone); the longest stretch in\n"
        "  which another program cannot open the clipboard, from the click until the file is complete.\n"
        "  baseline: the same text copied out of the clipboard by the runner (open, lock, copy, close). The\n"
        "  runner put it there itself and reads it back faster than another process can (under Wine 8 in a\n"
        "  quarter of the time): the comparison that tells is a run of an earlier build (--program).\n"
        "memory: PeakWorkingSetSize. ClipToText: the one instance that did all saves, read after the 64 MB\n"
        "  ones; baseline: median over its 64 MB runs, each read before it exits. A copy of the text = 64 MB.\n"
        "  growth = peak minus the working set before the first 64 MB save.\n");
    std::printf("picture: a %ldx%ld screenshot as a screenshot tool puts it (CF_DIB alone, 32-bit BI_RGB rows from\n"
                "  the bottom up, the fourth byte 0; a desktop gradient, windows with text-like glyphs, a taskbar),\n"
                "  %d runs each after one unmeasured, taking turns; from the trigger until the .png in the emptied\n"
                "  desktop folder has its full size and can be opened. ClipToText: a second instance, a posted\n"
                "  BM_CLICK. baseline: baseline_picture.exe --wait, the imaging component loaded before the event;\n"
                "  it copies CF_DIB, closes the clipboard and has the encoder write the copy's rows (32bppBGR)\n"
                "  straight into the file. peak growth: PeakWorkingSetSize minus the working set before the first\n"
                "  large save (ClipToText: after a 2x2 picture's save loaded the imaging component; baseline: median\n"
                "  over its runs, each from just before the event). DIB = the clipboard block, PNG = ClipToText's file.\n"
                "  Wine's GetClipboardData keeps a copy of the block in the reading process until its next\n"
                "  OpenClipboard, so a reader's peak holds the block twice: beyond the baseline = what ClipToText\n"
                "  holds more than the bare program, which writes its file straight from the encoder.\n",
                kShotWidth, kShotHeight, kPictureRuns);
    std::printf("append: in the runner, %d times each, taking turns: CollectIntoFile adding a 1 KB entry (its time\n"
                "  line, a new text each run) to a 64 MB code-page file, against a bare append of the same bytes to\n"
                "  the same file (open without sharing, seek to the end, one WriteFile, FlushFileBuffers, close).\n",
                kAppendRuns);
    for (const std::string& note : notes) std::printf("%s\n", note.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string exe32 = Argument(argc, argv, "--exe32");
    std::vector<Row> rows;
    std::vector<std::string> notes;
    try {
        const std::string program = Argument(argc, argv, "--program");
        if (!program.empty()) notes.push_back("measured program: " + program);
        const std::string folder = PrepareFolder(program);
        EmptyFolder(DesktopFolder());
        // One part of the benchmark alone: start-up, save, picture, append or size.
        const std::string only = Argument(argc, argv, "--only");
        const auto wanted = [&](const char* part) { return only.empty() || only == part; };
        BaselineEvents events;

        if (wanted("start-up")) {
            Progress("start-up");
            const StartUpFigures startUp = MeasureStartUp(folder, PrepareConfiguredFolder(folder));
            rows.push_back(TimedRow("start-up (ms), no Set.dat, bare", startUp.bare, Target::AtMost(1.15), "%.1f"));
            rows.push_back(
                TimedRow("start-up (ms), no Set.dat, required", startUp.required, Target::AtMost(1.05), "%.1f"));
            rows.push_back(
                TimedRow("start-up (ms), Set.dat, required", startUp.configured, Target::Below(1.0), "%.1f"));
        }

        if (wanted("save")) {
            App app(folder);
            SaveFigures figures;
            for (const SaveCase& c : kSaveCases) {
                Progress((std::string("save ") + c.label).c_str());
                figures = MeasureSave(app, folder, c, events);
                rows.push_back(TimedRow(std::string("save ") + c.label + " (ms)", figures.ms, Target::AtMost(c.limit),
                                        c.size < (1 << 20) ? "%.2f" : "%.1f"));
            }
            // The figures left are those of the largest save, the last case.
            AddMemoryRows(rows, app.Process(), figures, std::end(kSaveCases)[-1].size);
            Progress("clipboard held, 64 MB Unicode");
            rows.push_back(TimedRow("clipboard held, 64 MB Unicode save (ms)",
                                    MeasureHeldClipboard(app, std::end(kSaveCases)[-1]), Target::AtMost(0), "%.1f"));
            Progress("save 64 MB by copy");
            rows.push_back(TimedRow("save 64 MB by copy (ms)",
                                    MeasureCopiedSave(folder, std::end(kSaveCases)[-1], events),
                                    Target::AtMost(std::end(kSaveCases)[-1].limit), "%.1f"));
            for (const FormatCase& f : kFormatCases) {
                Progress((std::string("save 64 MB, ") + f.label).c_str());
                rows.push_back(TimedRow(std::string("save 64 MB, ") + f.label + " (ms)",
                                        MeasureFormatSave(folder, std::end(kSaveCases)[-1], f, events),
                                        Target::AtMost(1.10), "%.1f"));
            }
        }

        if (wanted("picture")) {
            Progress("save 3840x2160 picture");
            AddPictureRows(rows, MeasurePictureSave(folder, events));
        }

        if (wanted("append")) {
            Progress("append 1 KB to 64 MB");
            rows.push_back(TimedRow("append 1 KB entry to a 64 MB file (ms)", MeasureAppend(folder),
                                    Target::AtMost(1.5), "%.2f"));
        }

        if (wanted("size")) {
            Progress("size");
            AddSizeRows(rows, notes, exe32, folder);
        }
    } catch (const std::exception& e) {
        notes.push_back(std::string("stopped early: ") + e.what());
    }
    PrintReport(rows, notes, Argument(argc, argv, "--cpu"), Argument(argc, argv, "--load"));
    return 0;
}
