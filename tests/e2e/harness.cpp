/*
 * Drives the ClipToText program from a separate test process on Windows or Wine: it prepares
 * program folders, starts and watches the program, fills the clipboard, finds and reads the
 * program's windows, sends real keyboard and mouse input and captures pixels. Most waits go
 * through WaitUntil, which keeps handling this thread's messages, because clipboard and foreground
 * requests under Wine wait on windows of this thread. App ties a Process to a FolderWatch. Each of
 * its save methods snapshots the watched folders, drives the program, then has the watch sort
 * every file into written, replaced, lost, damaged, cut short or left behind, and passes losses to
 * the reporter set by ReportLossesTo. ProgramImage reads a program file's PE headers for checks
 * such as ImportedDlls, and DisplayDpi sets the user's LogPixels value for as long as it lives.
 */
#include "tests/e2e/harness.h"

#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {
// Handles what was sent or posted to this thread's windows. A test waits
// through this: its clipboard window, the clipboard's usual owner, must
// answer meanwhile, since before a thread or the program opens the clipboard
// Wine's X11 driver asks the owner for news of the X selection and waits up
// to 5 s for the answer.
void AnswerMessages()
{
    // PeekMessage also delivers messages sent from other threads or processes before it looks at
    // the queue, so a clipboard request aimed at ClipboardWindow is answered here; the loop ends
    // as soon as nothing is left.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}
}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD pollMs)
{
    // The deadline is fixed once, so time spent inside a slow condition counts against it too.
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        // The condition is checked before any wait, so one that is already true returns at once,
        // and a timeout of 0 still checks it once.
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        // Sleeps at most pollMs, but wakes early when any input or message arrives for this
        // thread; that message is handled before the next check.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, pollMs, QS_ALLINPUT);
        AnswerMessages();
    }
}

// --- files and folders ----------------------------------------------------

std::string DesktopFolder()
{
    char path[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE);
    std::string folder(path);
    // On failure the buffer stays empty and an empty string is returned; otherwise a trailing
    // backslash is added so callers can append a file name directly, as SaveByCopy does.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

std::optional<Bytes> ReadFileBytes(const std::string& path)
{
    // Sharing write access lets a file that the program still holds open for writing be read in
    // the middle of a save.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    // Sized from the file's length at opening; a failed size query leaves 0 and nothing is read.
    Bytes bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        // Reads in pieces of at most 1 MiB (1 << 20 bytes), since ReadFile takes a DWORD length.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        // A failed read, or a read of 0 bytes as when the file shrank, ends the loop instead of
        // spinning.
        if (!ReadFile(file, bytes.data() + done, want, &got, nullptr) || got == 0) break;
        done += got;
    }
    CloseHandle(file);
    // Only the bytes actually read are kept, so a file cut short while being read comes back
    // shorter rather than padded with zeros.
    bytes.resize(done);
    return bytes;
}

// True for folders as well as files, since any attributes count.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    // CREATE_ALWAYS truncates an existing file, and a share mode of 0 keeps other openers out
    // while it is written.
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // An empty vector makes an empty file without calling WriteFile; otherwise success needs every
    // byte written in the one call.
    const bool ok = bytes.empty() ||
                    (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size());
    CloseHandle(file);
    return ok;
}

std::vector<std::string> FileNamesIn(const std::string& folder)
{
    // Only names are returned, not paths; folders, including . and .., are skipped, and a missing
    // folder gives an empty list.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// Depth first: a folder's onFolder call comes only after everything inside it has been reported,
// so a caller may remove that folder in the call. onFolder may be empty, and the starting folder
// itself is never reported.
void WalkFolder(const std::string& folder, const std::function<void(const std::string& path)>& onFile,
                const std::function<void(const std::string& path)>& onFolder)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        // Without this skip, the . and .. entries would recurse forever.
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            WalkFolder(path, onFile, onFolder);
            if (onFolder) onFolder(path);
        } else {
            onFile(path);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

namespace {
// Through the wide functions: a program in the wrong code page leaves names
// that code page 936 cannot spell, and they must not outlive their test.
void EmptyFolderW(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        // Read-only is cleared first, since DeleteFileW and RemoveDirectoryW refuse read-only
        // entries.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A subfolder is emptied before it is removed because RemoveDirectoryW only removes
            // empty folders; the top folder itself is kept.
            EmptyFolderW(path);
            RemoveDirectoryW(path.c_str());
        } else {
            DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}
}  // namespace

void EmptyFolder(const std::string& folder)
{
    // Converted from the ANSI code page, and the buffer is cut to the count MultiByteToWideChar
    // reports.
    std::wstring wide(folder.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, folder.data(), static_cast<int>(folder.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    EmptyFolderW(wide);
}

void MakeFolder(const std::string& folder)
{
    // Creates each ancestor in turn, from the first one after the drive: for C:\e2e\x it creates
    // C:\e2e and then C:\e2e\x. Starting at index 3 skips the backslash of the drive root. Folders
    // that already exist only make CreateDirectoryA fail, and that result is ignored.
    for (std::size_t i = 3; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '\\') CreateDirectoryA(folder.substr(0, i).c_str(), nullptr);
}

std::string OwnFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path);
    // Drops the file name and its backslash, giving the test program's folder with no trailing
    // backslash.
    return s.substr(0, s.rfind('\\'));
}

std::string FreshProgramFolder(const std::string& name)
{
    const std::string folder = "C:\\e2e\\" + name;
    // Made, then emptied, so a folder left by an earlier test holds nothing but the copies below;
    // MakeFolder creates C:\e2e as well.
    MakeFolder(folder);
    EmptyFolder(folder);
    // The program an earlier test started from here may still be going away
    // with its file open: Wine then deletes that file only once it is closed,
    // and refuses a new one of that name until then.
    for (const char* exe : {"ClipToText.exe", "fatal_probe.exe"}) {
        const std::string from = OwnFolder() + "\\" + exe, to = folder + "\\" + exe;
        // Retried for up to 10 s, and CopyFileA overwrites because its last argument is FALSE.
        if (!WaitUntil([&] { return CopyFileA(from.c_str(), to.c_str(), FALSE) != 0; }, 10000))
            throw std::runtime_error("cannot copy " + from + " to " + to);
    }
    return folder;
}

std::wstring FreshProgramFile(const std::wstring& name)
{
    // Only ClipToText.exe is copied here and the folder is not emptied; the two CreateDirectoryW
    // calls make C:\e2e and then the named folder, and each simply fails when the folder exists.
    const std::wstring folder = L"C:\\e2e\\" + name, exe = folder + L"\\ClipToText.exe";
    CreateDirectoryW(L"C:\\e2e", nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    wchar_t own[MAX_PATH] = {};
    // GetModuleFileNameW returns the number of characters it wrote, so the string holds the path
    // without its terminator.
    std::wstring from(own, GetModuleFileNameW(nullptr, own, MAX_PATH));
    from = from.substr(0, from.rfind(L'\\')) + L"\\ClipToText.exe";
    // As above: a program started from here before may still hold its file.
    if (!WaitUntil([&] { return CopyFileW(from.c_str(), exe.c_str(), FALSE) != 0; }, 10000))
        throw std::runtime_error("cannot copy the program into a folder of a wide name");
    return exe;
}

std::string CalendarName(const SYSTEMTIME& t)
{
    char name[64];
    // The day part is always written; n is its length, and any time parts are appended after it
    // into the same 64-byte buffer.
    const int n = std::snprintf(name, sizeof name, "%d年%d月%d日", t.wYear, t.wMonth, t.wDay);
    // Time parts go down to the smallest nonzero field: hour 9, minute 5, second 0 appends 9时5分,
    // and hour 0 with a nonzero minute still writes 0时; hour, minute and second all 0 add nothing
    // after the day.
    if (t.wSecond)
        std::snprintf(name + n, sizeof name - n, "%d时%d分%d秒", t.wHour, t.wMinute, t.wSecond);
    else if (t.wMinute)
        std::snprintf(name + n, sizeof name - n, "%d时%d分", t.wHour, t.wMinute);
    else if (t.wHour)
        std::snprintf(name + n, sizeof name - n, "%d时", t.wHour);
    return name;
}

std::vector<std::string> CalendarNamesBetween(SYSTEMTIME from, SYSTEMTIME to)
{
    // Milliseconds are dropped from both ends so that the steps from `from` land on whole seconds
    // and reach `to` itself.
    from.wMilliseconds = to.wMilliseconds = 0;
    FILETIME f, t;
    SystemTimeToFileTime(&from, &f);
    SystemTimeToFileTime(&to, &t);
    ULARGE_INTEGER at{{f.dwLowDateTime, f.dwHighDateTime}};
    const ULARGE_INTEGER end{{t.dwLowDateTime, t.dwHighDateTime}};
    std::vector<std::string> names;
    // A FILETIME counts 100-nanosecond units, so 10,000,000 is one second: 10:00:58 to 10:01:01
    // gives four names with both ends included, and a `to` earlier than `from` gives none.
    for (; at.QuadPart <= end.QuadPart; at.QuadPart += 10000000) {
        const FILETIME ft{at.LowPart, at.HighPart};
        SYSTEMTIME st;
        FileTimeToSystemTime(&ft, &st);
        names.push_back(CalendarName(st));
    }
    return names;
}

void CopyIntoFolder(const std::string& file, const std::string& folder, const std::string& name)
{
    // With no name given, the file keeps its own name after the last backslash; a path with no
    // backslash is used whole, since npos + 1 wraps to 0.
    const std::string target = folder + "\\" + (name.empty() ? file.substr(file.find_last_of('\\') + 1) : name);
    if (!CopyFileA(file.c_str(), target.c_str(), FALSE)) throw std::runtime_error("cannot copy " + file);
}

bool FileIsComplete(const std::string& path, ULONGLONG size)
{
    // Opened with every share mode so the check works while the program is still writing, renaming
    // or deleting the file.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER actual{};
    // Complete means exactly the expected size: a file that is still growing does not count, and
    // neither does a longer one.
    const bool sized = GetFileSizeEx(file, &actual) && static_cast<ULONGLONG>(actual.QuadPart) == size;
    CloseHandle(file);
    return sized;
}

bool CompleteFileIn(const std::string& folder, const std::string& ending, ULONGLONG size)
{
    // The separator is added only when folder has no trailing backslash, so DesktopFolder's form
    // and a bare path both work.
    const std::string separator = !folder.empty() && folder.back() == '\\' ? "" : "\\";
    // The first name that ends with `ending` and has the full size wins. The length test keeps
    // compare from being given a start beyond a name shorter than the ending, which would throw.
    for (const std::string& name : FileNamesIn(folder))
        if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
            FileIsComplete(folder + separator + name, size))
            return true;
    return false;
}

// Climbs two folders above the test program's folder and goes into i686\bin; the .. parts are
// returned as they are.
std::string Product32Path() { return OwnFolder() + "\\..\\..\\i686\\bin\\ClipToText.exe"; }

// Prints a ProgramFile as its name alone.
void PrintTo(const ProgramFile& file, std::ostream* out) { *out << file.name; }

// --- the oracle: nothing lost ---------------------------------------------

namespace {
std::string WithoutTrailingBackslash(std::string folder)
{
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

bool IsTemporaryName(const std::string& path)
{
    const std::string name = path.substr(path.rfind('\\') + 1);
    // Matches only names that start with ~cliptext and end with .tmp; the size test keeps substr
    // from being asked for the last 4 characters of a shorter name.
    return name.rfind("~cliptext", 0) == 0 && name.size() >= 4 && name.substr(name.size() - 4) == ".tmp";
}

std::string Shorten(const std::string& path)
{
    // A path over 90 characters keeps its first 40 and last 30 around ..., 73 characters in all,
    // which is still enough to tell the folder and the file apart in a message.
    return path.size() <= 90 ? path : path.substr(0, 40) + "..." + path.substr(path.size() - 30);
}

// Set by ReportLossesTo and called from App::Save only when a save lost something; while it is
// empty, nothing is reported.
std::function<void(const SaveOutcome&)> lossReport;
}  // namespace

std::string SaveOutcome::Describe() const
{
    // Example: one file written and one lost gives "wrote <path>; LOST <path>".
    std::string s = written.empty() ? "nothing written" : "wrote";
    for (const std::string& w : written) {
        s += ' ';
        s += Shorten(w);
    }
    for (const std::string& p : problems) {
        s += "; ";
        s += p;
    }
    return s;
}

bool SaveOutcome::Wrote(const std::string& path) const
{
    // Since marks a file that existed before and now holds the saved bytes with the suffix "
    // (replaced)", so both forms count as a write to path.
    for (const std::string& w : written)
        if (w == path || w == path + " (replaced)") return true;
    return false;
}

FolderWatch::FolderWatch(std::vector<std::string> folders)
{
    // Goes through Add so that duplicates are dropped here too.
    for (const std::string& f : folders) Add(f);
}

void FolderWatch::Add(const std::string& folder)
{
    const std::string f = WithoutTrailingBackslash(folder);
    if (std::find(folders_.begin(), folders_.end(), f) == folders_.end()) folders_.push_back(f);
}

namespace {
std::map<std::string, Bytes> FilesBelow(const std::vector<std::string>& folders)
{
    std::map<std::string, Bytes> files;
    for (const std::string& f : folders)
        WalkFolder(f, [&](const std::string& path) { files[path] = ReadFileBytes(path).value_or("<unreadable>"); });
    return files;
}
}  // namespace

// Must be called before the save; Since compares against this snapshot, and a watch that never
// looked treats every file as new.
void FolderWatch::Look() { before_ = FilesBelow(folders_); }

// Compares the files now below the folders with the snapshot and with the bytes the save should
// have produced. Files unchanged since Look are ignored, and each problem found adds one to lost
// and a line to problems.
SaveOutcome FolderWatch::Since(const Bytes& saved) const
{
    const std::map<std::string, Bytes> after = FilesBelow(folders_);
    SaveOutcome o;
    for (const auto& [path, bytes] : before_) {
        const auto now = after.find(path);
        // A file gone since Look counts as lost, whatever was saved.
        if (now == after.end()) {
            ++o.lost;
            o.problems.push_back("LOST " + Shorten(path));
        } else if (now->second != bytes) {
            // A changed file that now holds exactly the saved bytes was overwritten by the save;
            // any other change counts as damage.
            if (now->second == saved) {
                o.written.push_back(path + " (replaced)");
            } else {
                ++o.lost;
                o.problems.push_back("DAMAGED " + Shorten(path) + " (" + std::to_string(now->second.size()) +
                                     " bytes)");
            }
        }
    }
    for (const auto& [path, bytes] : after) {
        // This second pass looks only at files that did not exist at Look.
        if (before_.count(path)) continue;
        // A leftover temporary file is reported before its content is looked at, even when it
        // holds the saved bytes.
        if (IsTemporaryName(path)) {
            ++o.lost;
            o.problems.push_back("LEFT BEHIND " + Shorten(path));
        } else if (bytes != saved) {
            ++o.lost;
            o.problems.push_back("CUT SHORT " + Shorten(path) + " (" + std::to_string(bytes.size()) + " of " +
                                 std::to_string(saved.size()) + " bytes)");
        } else {
            o.written.push_back(path);
        }
    }
    return o;
}

// Replaces any earlier reporter, and an empty function turns reporting off.
void ReportLossesTo(std::function<void(const SaveOutcome&)> report) { lossReport = std::move(report); }

ProgramImage::ProgramImage(const std::string& path)
{
    // A missing file gives empty bytes, which fail the first check below and leave the image
    // invalid.
    bytes_ = ReadFileBytes(path).value_or(Bytes());
    const Bytes& b = bytes_;
    // Checks that [offset, offset + length) lies inside the file without computing offset +
    // length, which could overflow for an offset read from the file.
    auto fits = [&](std::size_t offset, std::size_t length) {
        return offset <= b.size() && length <= b.size() - offset;
    };
    // Each failed check returns early with valid_ still false, keeping whatever of directories_
    // and sections_ was already filled; only a complete parse sets valid_.
    if (!fits(0, sizeof(IMAGE_DOS_HEADER)) || b.compare(0, 2, "MZ") != 0) return;
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, b.data(), sizeof dos);
    // e_lfanew is the file offset of the PE signature. Before any of them is read, it is checked
    // for room for the signature, the file header and the optional header's magic word.
    const std::size_t nt = static_cast<std::size_t>(dos.e_lfanew);
    if (!fits(nt, 4 + sizeof(IMAGE_FILE_HEADER) + sizeof(WORD)) || std::memcmp(b.data() + nt, "PE\0\0", 4) != 0)
        return;
    IMAGE_FILE_HEADER header;
    std::memcpy(&header, b.data() + nt + 4, sizeof header);
    const std::size_t optional = nt + 4 + sizeof(IMAGE_FILE_HEADER);
    WORD magic;
    std::memcpy(&magic, b.data() + optional, sizeof magic);
    // The magic word decides which optional-header layout holds the data directories; any value
    // other than the 32-bit or 64-bit magic is rejected just below.
    is64_ = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    const std::size_t directories = optional + (is64_ ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                                      : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory));
    const std::size_t directoriesSize = IMAGE_NUMBEROF_DIRECTORY_ENTRIES * sizeof(IMAGE_DATA_DIRECTORY);
    if ((magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC && !is64_) || !fits(directories, directoriesSize)) return;
    directories_.resize(IMAGE_NUMBEROF_DIRECTORY_ENTRIES);
    std::memcpy(directories_.data(), b.data() + directories, directoriesSize);
    // Section headers follow the optional header at the size the file header declares, not at the
    // size of the structure known here.
    const std::size_t sections = optional + header.SizeOfOptionalHeader;
    // NumberOfSections is a WORD, so the product cannot overflow a size_t.
    if (!fits(sections, header.NumberOfSections * sizeof(IMAGE_SECTION_HEADER))) return;
    sections_.resize(header.NumberOfSections);
    std::memcpy(sections_.data(), b.data() + sections, sections_.size() * sizeof(IMAGE_SECTION_HEADER));
    valid_ = true;
}

IMAGE_DATA_DIRECTORY ProgramImage::Directory(int entry) const
{
    // An entry outside the table comes back zeroed, and so does any entry of an image that failed
    // before its table was read.
    return entry >= 0 && static_cast<std::size_t>(entry) < directories_.size() ? directories_[entry]
                                                                             : IMAGE_DATA_DIRECTORY{};
}

std::optional<std::size_t> ProgramImage::FileOffsetOf(DWORD rva) const
{
    // A section's extent is the larger of its virtual and raw sizes. Example: a section at RVA
    // 0x2000 with raw data at file offset 0x800 maps RVA 0x2010 to 0x810; an RVA in no section
    // gives nullopt.
    for (const IMAGE_SECTION_HEADER& s : sections_)
        if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.Misc.VirtualSize, s.SizeOfRawData))
            return std::size_t{rva - s.VirtualAddress + s.PointerToRawData};
    return std::nullopt;
}

std::vector<std::string> ImportedDlls(const ProgramImage& image)
{
    std::vector<std::string> dlls;
    const Bytes& b = image.FileBytes();
    const DWORD imports = image.Directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress;
    // An image without an import directory lists nothing.
    if (!image.Valid() || !imports) return dlls;
    // An import RVA that maps to no section starts the walk at the file's end, so the loop does
    // not run; otherwise descriptors are read until the next one would not fit in the file.
    for (std::size_t d = image.FileOffsetOf(imports).value_or(b.size());
         d <= b.size() && sizeof(IMAGE_IMPORT_DESCRIPTOR) <= b.size() - d; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR descriptor;
        std::memcpy(&descriptor, b.data() + d, sizeof descriptor);
        // The import table ends with a descriptor whose Name is 0.
        if (!descriptor.Name) break;
        // A name is read up to its terminator but never past the end of the file, and a name RVA
        // that maps outside the file is skipped.
        if (const auto name = image.FileOffsetOf(descriptor.Name); name && *name < b.size())
            dlls.emplace_back(b.data() + *name, strnlen(b.data() + *name, b.size() - *name));
    }
    return dlls;
}

// --- the clipboard --------------------------------------------------------

namespace {
constexpr DWORD kClipboardWaitMs = 20000;  // Wine's link to the X clipboard is slow on a loaded machine

HWND NewMessageWindow(const char* title)
{
    // A message-only window (parent HWND_MESSAGE) of the predefined STATIC class: it is never
    // shown, but it can own the clipboard and receives messages on the thread that made it.
    return CreateWindowExA(0, "STATIC", title, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

HWND ClipboardWindow()
{
    // Made once, on the first call, by whichever thread calls first; its messages are handled
    // while that thread pumps, as WaitUntil and WaitAnswering do.
    static const HWND window = NewMessageWindow("e2e clipboard");
    return window;
}

// `bytes` and `zeros` zero bytes after them.
HGLOBAL GlobalCopy(const Bytes& bytes, std::size_t zeros = 0)
{
    // Never asks for zero bytes, so an empty item still gets a block; the block is moveable, as
    // SetClipboardData expects.
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<std::size_t>(bytes.size() + zeros, 1));
    if (!block) return nullptr;
    char* copy = static_cast<char*>(GlobalLock(block));
    memcpy(copy, bytes.data(), bytes.size());
    memset(copy + bytes.size(), 0, zeros);
    GlobalUnlock(block);
    return block;
}

// Empties the clipboard (unless `adding`) and lets `fill` put formats on it.
bool FillClipboard(const std::function<bool()>& fill, bool adding = false)
{
    // Another process may hold the clipboard, so opening is retried for up to kClipboardWaitMs
    // while this thread's messages are answered; if it gives up, false is returned and fill is
    // never called.
    if (!WaitUntil([] { return OpenClipboard(ClipboardWindow()) != 0; }, kClipboardWaitMs)) return false;
    // EmptyClipboard also makes ClipboardWindow the clipboard's owner, which is why that window
    // must keep answering.
    if (!adding) EmptyClipboard();
    const bool filled = fill();
    // Closed whatever fill returned, so the clipboard is not left open after a failed fill.
    CloseClipboard();
    return filled;
}

Bytes BytesOf(const void* data, std::size_t size) { return Bytes(static_cast<const char*>(data), size); }

// Every item is put even after one fails; the result is false if any handle could not be made or
// set.
bool PutItems(const std::vector<ClipboardItem>& items)
{
    bool all = true;
    for (const ClipboardItem& item : items) {
        // SetClipboardData stands left of && all, so it is called even after an earlier item
        // failed.
        if (item.data)
            all = SetClipboardData(item.format, GlobalCopy(*item.data)) && all;
        else
            SetClipboardData(item.format, nullptr);  // a promise: there is no handle to check
    }
    return all;
}
}  // namespace

// Appends the single terminating zero that CF_TEXT data ends with.
Bytes AnsiData(const Bytes& text) { return text + '\0'; }

// Includes the terminator: L"ab" gives 6 bytes with a 2-byte wchar_t.
Bytes UnicodeData(const std::wstring& text) { return BytesOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }

// The LCID's own bytes in memory order, as CF_LOCALE data holds them.
Bytes LocaleData(LCID locale) { return BytesOf(&locale, sizeof locale); }

Bytes DwordData(DWORD value) { return BytesOf(&value, sizeof value); }

bool PutOnClipboard(const std::vector<ClipboardItem>& items)
{
    // Empties the clipboard first, then puts the items.
    return FillClipboard([&] { return PutItems(items); });
}

bool AddToClipboard(const std::vector<ClipboardItem>& items)
{
    // Keeps the formats already on the clipboard and adds these.
    return FillClipboard([&] { return PutItems(items); }, true);
}

bool PutTextOnClipboard(const Bytes& text, UINT format)
{
    // One extra zero goes after the text, so raw bytes with no terminator still end in one.
    return FillClipboard([&] { return SetClipboardData(format, GlobalCopy(text, 1)) != nullptr; });
}

bool PutPictureAsBitmap()
{
    const DWORD pixels[4] = {0x00ff0000, 0x0000ff00, 0x000000ff, 0x00ffffff};
    return FillClipboard([&] { return SetClipboardData(CF_BITMAP, CreateBitmap(2, 2, 1, 32, pixels)) != nullptr; });
}

Bytes SmallDib()
{
    BITMAPINFOHEADER head{};
    head.biSize = sizeof head;
    head.biWidth = 2;
    head.biHeight = 2;
    head.biPlanes = 1;
    head.biBitCount = 32;
    head.biCompression = BI_RGB;
    // A BITMAPINFOHEADER with no colour table, followed by 2 × 2 × 4 = 16 bytes of pixels, every
    // byte the same.
    return BytesOf(&head, sizeof head) + Bytes(16, '\x7f');
}

Bytes InCodePage(UINT codePage, const std::wstring& text)
{
    // The first call measures and the second fills; an empty text makes n 0 and gives empty bytes.
    const int n = WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    Bytes bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    return bytes;
}

Bytes LinesOfText(std::size_t size)
{
    const Bytes line = "中文0123456789abcdefghijklmnopqrstuvwxyz\r\n";  // 44 bytes
    Bytes text;
    // Room for one line more than size, since the loop may overshoot by up to a line before the
    // cut.
    text.reserve(size + line.size());
    while (text.size() < size) text += line;
    // Cut to exactly size bytes: 100 gives two whole lines (88 bytes) and the first 12 bytes of a
    // third, so the end can fall anywhere in a line.
    text.resize(size);
    return text;
}

int AlphaOf(HWND window)
{
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    // Returns -1 when the window is not layered or its layering uses no alpha, so a window with
    // only a colour key is not read as transparent.
    if (!GetLayeredWindowAttributes(window, &key, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
    return alpha;
}

bool PutPictureAsDib() { return PutOnClipboard({{CF_DIB, SmallDib()}}); }

bool PutCopiedFiles()
{
    DROPFILES head{};
    // pFiles is the offset of the name list from the block's start, right after the header; fWide
    // stays 0, so the names are ANSI.
    head.pFiles = sizeof head;
    const char files[] = "C:\\windows\\win.ini\0";  // the list ends with a second zero
    // sizeof files also counts the literal's own terminator, so the block ends in the two zeros.
    return PutOnClipboard({{CF_HDROP, BytesOf(&head, sizeof head) + BytesOf(files, sizeof files)}});
}

void SetClipboardBytes(const Bytes& bytes, UINT format)
{
    if (!PutTextOnClipboard(bytes, format)) throw std::runtime_error("cannot fill the clipboard");
}

void SetClipboardUnicode(const std::wstring& text)
{
    if (!PutOnClipboard({{CF_UNICODETEXT, UnicodeData(text)}})) throw std::runtime_error("cannot fill the clipboard");
}

void EmptyTheClipboard()
{
    // Putting no items still empties the clipboard, since FillClipboard empties it before filling.
    if (!PutOnClipboard({})) throw std::runtime_error("cannot empty the clipboard");
}

namespace {
// Waits for `event`, answering messages meanwhile: the holder thread opening
// the clipboard waited 5 s for this one otherwise.
void WaitAnswering(HANDLE event)
{
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) AnswerMessages();
}
}  // namespace

// The three events are manual-reset and start unset, so each one stays set once it is set, and
// Join setting go_ again changes nothing.
ClipboardHolder::ClipboardHolder()
    : opened_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), go_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      done_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    // The holder thread opens the clipboard, reports on opened_, waits for go_, keeps the
    // clipboard delayMs_ longer, then closes it and reports on done_.
    thread_ = std::thread([this] {
        // A window of this thread: Wine lets an OpenClipboard(NULL) holder be overtaken.
        const HWND window = NewMessageWindow("e2e holder");
        // held_ is false if the clipboard could not be opened within kClipboardWaitMs; the thread
        // then still waits for go_ and reports as usual.
        held_ = WaitUntil([&] { return OpenClipboard(window) != 0; }, kClipboardWaitMs);
        // Set whether or not the open succeeded, so the constructor does not block on a holder
        // that failed.
        SetEvent(opened_);
        WaitForSingleObject(go_, INFINITE);
        // Timed from the moment go_ is seen, so heldAfterCall_ covers the sleep and the close,
        // about delayMs_.
        const ULONGLONG called = GetTickCount64();
        Sleep(delayMs_);  // the busy program's own time, which the tests set against the program's retries
        if (held_) CloseClipboard();
        heldAfterCall_ = GetTickCount64() - called;
        DestroyWindow(window);
        SetEvent(done_);
    });
    // The constructor returns only once the holder has the clipboard or has given up; meanwhile
    // this thread answers messages, since the holder's OpenClipboard may wait on this thread's
    // clipboard window.
    WaitAnswering(opened_);
}

ClipboardHolder::~ClipboardHolder()
{
    // Joined before the events are closed, because the holder thread still sets done_ and may
    // still be waiting on go_.
    Join();
    CloseHandle(opened_);
    CloseHandle(go_);
    CloseHandle(done_);
}

void ClipboardHolder::ReleaseAfter(DWORD delayMs)
{
    // Written before go_ is set, and the holder reads it only after seeing go_, so the holder
    // sleeps for this value.
    delayMs_ = delayMs;
    SetEvent(go_);
}

ULONGLONG ClipboardHolder::HeldAfterReleaseCallMs()
{
    // Joins first, so the value is final; a holder that was never released is let go at once here.
    Join();
    return heldAfterCall_;
}

void ClipboardHolder::Join()
{
    // Lets Join run more than once: the destructor calls it again after HeldAfterReleaseCallMs has
    // joined.
    if (!thread_.joinable()) return;
    SetEvent(go_);  // a holder never told to let go does so now
    WaitAnswering(done_);
    thread_.join();
}

// --- windows --------------------------------------------------------------

namespace {
// Collects the visible top-level windows of one process, optionally only those of one class,
// through EnumWindows.
struct TopSearch {
    DWORD pid;
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<TopSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // A null className accepts every class, and invisible windows are skipped.
    if (pid == search->pid && IsWindowVisible(window) &&
        (!search->className || ClassOf(window) == search->className))
        search->found.push_back(window);
    return TRUE;
}
}  // namespace

std::vector<HWND> TopWindowsOf(DWORD pid, const char* className)
{
    TopSearch search{pid, className, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForTopWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs)
{
    // Polls the window list until a match appears, and result stays null on timeout. A null title
    // accepts any window; otherwise the text must match exactly.
    HWND result = nullptr;
    WaitUntil(
        [&] {
            for (HWND w : TopWindowsOf(pid, className))
                if (!title || TextOf(w) == title) {
                    result = w;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return result;
}

std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    // Direct children only, from the top of the z-order down.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    return children;
}

std::string ClassOf(HWND window)
{
    char name[256] = {};
    // Class names longer than 255 characters come back cut.
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window)
{
    DWORD_PTR length = 0;
    // Both sends give up after 2 s, or at once if the window's thread is hung; the length then
    // stays 0.
    SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
    // One more than the length, for the terminator that WM_GETTEXT writes.
    std::string text(length + 1, '\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, &copied);
    // copied counts characters without the terminator, so the resize drops it along with any
    // unused room.
    text.resize(copied);
    return text;
}

std::vector<std::string> ItemsOfList(HWND list)
{
    std::vector<std::string> items;
    // Reads a combo box; a negative count such as CB_ERR reads no items.
    const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Asked for as Unicode: Wine hands another process's A request the
        // Unicode text.
        wchar_t wide[64] = {};
        char text[128] = {};
        // Items of 64 wide characters or more are not fetched and come back empty, so the buffer
        // always has room for the text and its terminator.
        if (SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < LRESULT{std::size(wide)})
            SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(wide));
        // Converted into code page 936 and cut at 128 bytes.
        WideCharToMultiByte(936, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        items.push_back(text);
    }
    return items;
}

void SetTextOf(HWND window, const Bytes& text)
{
    DWORD_PTR ignored = 0;
    // Waits up to 8 s and ignores the outcome; the text is passed as NUL-terminated bytes, so a
    // zero inside it ends the text early.
    SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, 8000, &ignored);
}

RECT WindowRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

RECT RectInClient(HWND child, HWND parent)
{
    RECT r = WindowRectOf(child);
    // Maps both corners from screen coordinates into the parent's client area, giving the child's
    // place in the parent's layout.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

LONG_PTR StyleOf(HWND window) { return GetWindowLongPtrA(window, GWL_STYLE); }
LONG_PTR ExStyleOf(HWND window) { return GetWindowLongPtrA(window, GWL_EXSTYLE); }

RECT ClientRectOnScreen(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    // The client rectangle starts at 0,0; mapping its two corners to the screen gives where the
    // client area appears, which is what ScreenShot copies.
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

namespace {
// Uses the GUI thread of the first visible top window of pid whose thread info can be read;
// nullopt when the process shows no window.
std::optional<GUITHREADINFO> GuiThreadInfoOf(DWORD pid)
{
    for (HWND w : TopWindowsOf(pid)) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info)) return info;
    }
    return std::nullopt;
}
}  // namespace

HWND FocusOf(DWORD pid)
{
    const std::optional<GUITHREADINFO> info = GuiThreadInfoOf(pid);
    return info ? info->hwndFocus : nullptr;
}

HWND CaptureOf(DWORD pid)
{
    const std::optional<GUITHREADINFO> info = GuiThreadInfoOf(pid);
    return info ? info->hwndCapture : nullptr;
}

std::string InputStateOf(DWORD pid)
{
    // Describes a window by class, text and owning process; TextOf's timeout keeps a hung window
    // from stalling the report.
    auto name = [](HWND w) {
        if (!w) return std::string("none");
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        return ClassOf(w) + " '" + TextOf(w) + "' of process " + std::to_string(owner);
    };
    std::string state = "in front: " + name(GetForegroundWindow());
    const std::optional<GUITHREADINFO> info = GuiThreadInfoOf(pid);
    // Only the foreground part is given when the program's thread cannot be read.
    if (!info) return state + "; the program's thread cannot be read";
    state += "; the program's active window: " + name(info->hwndActive) + ", focus: " + name(info->hwndFocus) +
             ", capture: " + name(info->hwndCapture);
    if (info->flags & GUI_INMOVESIZE) state += ", in a move or size loop";
    if (info->flags & GUI_INMENUMODE) state += ", in a menu";
    if (info->flags & GUI_SYSTEMMENUMODE) state += ", in the system menu";
    return state;
}

// --- the program ----------------------------------------------------------

Process::Process(const std::string& exe, const std::string& arguments)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The executable path is quoted so that spaces in it stay one argument; CreateProcessA may
    // write into the command line, so the buffer is not const.
    std::string commandLine = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, "C:\\", &startup,
                        &info_))
        throw std::runtime_error("cannot start " + exe + " (error " + std::to_string(GetLastError()) + ")");
}

Process::Process(const std::wstring& exe)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Quoted as in the narrow constructor, with no arguments.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, L"C:\\", &startup,
                        &info_))
        throw std::runtime_error("cannot start a program of a wide path (error " + std::to_string(GetLastError()) +
                                 ")");
}

Process::~Process()
{
    // A program still running is killed with exit code 1 and given up to 5 s to end before the
    // handles are closed.
    if (Running()) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

std::optional<DWORD> Process::WaitForExit(DWORD timeoutMs)
{
    // nullopt while the program is still running at the timeout; otherwise its exit code.
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

// A zero-time wait: WAIT_TIMEOUT means the process has not ended.
bool Process::Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

ThreadSuspended::ThreadSuspended(DWORD threadId) : thread_(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId))
{
    // SuspendThread reports failure as (DWORD)-1, and the destructor only undoes a suspension that
    // happened.
    suspended_ = thread_ && SuspendThread(thread_) != static_cast<DWORD>(-1);
}

ThreadSuspended::~ThreadSuspended()
{
    if (suspended_) ResumeThread(thread_);
    if (thread_) CloseHandle(thread_);
}

bool WaitForInputHandled(DWORD pid, DWORD timeoutMs)
{
    // Every window shown, so that one of them is uncovered and its repaint
    // is due; a popup menu is left alone, since it would draw its items again.
    std::vector<HWND> marked;
    // Popup menus (class #32768) and minimized windows are not invalidated.
    for (HWND w : TopWindowsOf(pid))
        if (ClassOf(w) != "#32768" && !IsIconic(w)) marked.push_back(w);
    for (HWND w : marked) RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    // A thread produces WM_PAINT only when its queue holds nothing else, so once every marked
    // window has no update region left, the input queued before it was handled. A window hidden
    // meanwhile is not waited for, and false comes back when the process shows no window to mark.
    return !marked.empty() && WaitUntil(
                                  [&] {
                                      for (HWND w : marked)
                                          if (IsWindowVisible(w) && GetUpdateRect(w, nullptr, FALSE)) return false;
                                      return true;
                                  },
                                  timeoutMs);
}

std::vector<std::string> ModulesOf(DWORD pid)
{
    std::vector<std::string> paths;
    HANDLE snapshot = INVALID_HANDLE_VALUE;
    // Fails now and then while the process loads a module.
    WaitUntil([&] {
        snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
        return snapshot != INVALID_HANDLE_VALUE || GetLastError() != ERROR_BAD_LENGTH;
    });
    if (snapshot == INVALID_HANDLE_VALUE) return paths;
    MODULEENTRY32 module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module))
        paths.push_back(module.szExePath);
    CloseHandle(snapshot);
    return paths;
}

// Watches the program's folder and the desktop, the places the program is expected to write. The
// constructor waits for the main window and throws if it does not come.
App::App(const std::string& folder, const std::string& exeName)
    : process_(folder + "\\" + exeName), watch_({folder, DesktopFolder()})
{
    WaitForMainWindow();
}

// For a program at a wide path, only the desktop is watched.
App::App(const std::wstring& exe) : process_(exe), watch_({DesktopFolder()}) { WaitForMainWindow(); }

void App::WaitForMainWindow()
{
    // Waits up to 10 s for the program to become idle for input, then up to 10 s more for its main
    // window.
    WaitForInputIdle(process_.Handle(), 10000);
    main_ = WaitForTopWindow(process_.Pid(), "ClipToTextWindow", nullptr, 10000);
    if (!main_) throw std::runtime_error("the main window did not appear");
}

namespace {
// The main window's controls in layout order.
HWND NthChild(HWND parent, int index)
{
    const std::vector<HWND> children = ChildrenOf(parent);
    // An index past the last child gives null.
    return index < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(index)] : nullptr;
}
}  // namespace

HWND App::DefineNameBox() const { return NthChild(main_, 0); }
HWND App::TransparencyBox() const { return NthChild(main_, 1); }
HWND App::OpacitySlider() const { return NthChild(main_, 2); }
HWND App::PasteButton() const { return NthChild(main_, 3); }


namespace {
LRESULT SliderPositionOf(HWND slider)
{
    DWORD_PTR position = 0;
    // Gives up after 5 s and then reports position 0.
    SendMessageTimeoutA(slider, TBM_GETPOS, 0, 0, SMTO_NORMAL, 5000, &position);
    return static_cast<LRESULT>(position);
}
}  // namespace

bool App::WaitForMessageLoop(DWORD timeoutMs) const
{
    // The slider moved without notification changes nothing else, and is put back.
    const HWND slider = OpacitySlider();
    const LRESULT position = SliderPositionOf(slider);
    // The marker is one step off the current position, downward unless it is already at 0: 5 gives
    // 4, and 0 gives 1.
    const LRESULT marker = position > 0 ? position - 1 : position + 1;
    // Posted, so it is handled only when the program's message loop reaches it; seeing the marker
    // proves the loop ran.
    PostMessageA(slider, TBM_SETPOS, FALSE, marker);
    const bool reached = WaitUntil([&] { return SliderPositionOf(slider) == marker; }, timeoutMs);
    // Put back with a redraw even when the first wait timed out; both waits must succeed for a
    // true result.
    PostMessageA(slider, TBM_SETPOS, TRUE, position);
    return WaitUntil([&] { return SliderPositionOf(slider) == position; }, timeoutMs) && reached;
}

bool App::Answers() const
{
    DWORD_PTR ignored = 0;
    // WM_NULL does nothing, so an answer within 8 s only shows that the main window's thread is
    // not stuck.
    return Running() && IsWindow(main_) &&
           SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_NORMAL, 8000, &ignored) != 0;
}

namespace {
constexpr DWORD kLong = 15000;  // generous: the machines running these are small and busy
constexpr int kEntryId = 301;   // the input box's edit field

// A sent message that gives up rather than hang the test with the program.
LRESULT Ask(HWND window, UINT message)
{
    DWORD_PTR result = 0;
    // Returns -1 when the program did not answer within 8 s.
    if (!SendMessageTimeoutA(window, message, 0, 0, SMTO_NORMAL, 8000, &result)) return -1;
    return static_cast<LRESULT>(result);
}

void Tick(HWND box, bool ticked)
{
    // BM_CLICK toggles the box, so it is sent only when the current state differs from the wanted
    // one.
    if ((Ask(box, BM_GETCHECK) == BST_CHECKED) != ticked) Ask(box, BM_CLICK);
}
}  // namespace

bool App::Save(const Bytes& saved, const std::function<bool()>& save)
{
    // The snapshot is taken first, so only changes made during save are judged.
    watch_.Look();
    const bool done = save();
    lastSave_ = watch_.Since(saved);
    // Losses go to the reporter but do not change the result, which is save()'s own; lastSave_
    // keeps the full outcome for the test.
    if (lastSave_.lost > 0 && lossReport) lossReport(lastSave_);
    return done;
}

bool StartAgain(std::unique_ptr<App>& app, const std::string& folder, DWORD timeoutMs)
{
    // Posted so that a busy program closes when it gets to it; if it has not exited within
    // timeoutMs, app is left as it is and false is returned.
    PostMessageA(app->Main(), WM_CLOSE, 0, 0);
    if (!app->WaitForExit(timeoutMs)) return false;
    // The old App goes first, closing its process handles, before a new program is started from
    // the same folder.
    app.reset();
    app = std::make_unique<App>(folder);
    // The new App has already seen its main window, and the result is true only once its message
    // loop also runs.
    return app->WaitForMessageLoop(timeoutMs);
}

bool App::SaveByCopy(const std::string& folder, const Bytes& saved, const std::function<bool()>& put,
                     DWORD timeoutMs)
{
    // Names present before the copy; only a new name of the full saved size counts.
    const std::vector<std::string> before = FileNamesIn(folder);
    auto newFileComplete = [&] {
        // folder is joined to the name directly, so it must end in a backslash, as DesktopFolder's
        // result does.
        for (const std::string& name : FileNamesIn(folder))
            if (std::find(before.begin(), before.end(), name) == before.end() &&
                FileIsComplete(folder + name, saved.size()))
                return true;
        return false;
    };
    return Save(saved, [&] {
        // The file gets three times timeoutMs to appear at full size, and then the message loop
        // must answer.
        return put() && WaitUntil(newFileComplete, timeoutMs * 3) && WaitForMessageLoop(timeoutMs);
    });
}

bool App::SaveTyped(const Bytes& name, const Bytes& saved, const std::function<void()>& beforeConfirm,
                    const std::function<void()>& afterClosed)
{
    return Save(saved, [&] {
        // The define-name box is ticked so that the paste asks for a name.
        Tick(DefineNameBox(), true);
        // Posted, so this thread goes on to look for the input box while the program handles the
        // click.
        PostMessageA(PasteButton(), BM_CLICK, 0, 0);
        // The box is a dialog (class #32770) with the input box's title; if none appears within
        // kLong, the save fails.
        const HWND dialog = WaitForTopWindow(Pid(), "#32770", kInputBoxTitle, kLong);
        if (!dialog) return false;
        SetTextOf(GetDlgItem(dialog, kEntryId), name);
        // beforeConfirm runs with the name typed in and the box still open.
        if (beforeConfirm) beforeConfirm();
        PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        // Wine without a window manager takes about 2 s to hide the box.
        const bool closed = WaitUntil([&] { return !IsWindow(dialog); }, kLong);
        // afterClosed runs whether or not the box closed in time.
        if (afterClosed) afterClosed();
        // A sent message may be answered in the middle of the save (Wine pumps
        // sent messages while the clipboard is read), a posted one only after it.
        return closed && WaitForMessageLoop(60000) && Answers();
    });
}

bool App::SaveByTime(const Bytes& saved)
{
    return Save(saved, [&] {
        // Unticked, no input box is expected. The click is sent and waited for up to 60 s, so its
        // handler, and the save it makes, have returned before the folders are compared.
        Tick(DefineNameBox(), false);
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutA(PasteButton(), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &ignored) != 0;
    });
}

HWND App::OpenSettings(DWORD timeoutMs) const
{
    // The settings window is another top window of the main class, told apart by its title; the
    // result is null on timeout.
    PostMessageA(main_, WM_COMMAND, kParameterSettingsCommand, 0);
    return WaitForTopWindow(Pid(), "ClipToTextWindow", kSettingsTitle, timeoutMs);
}

POINT OnScreen(HWND window, int x, int y)
{
    POINT p{x, y};
    // Converts client coordinates of window to screen coordinates.
    ClientToScreen(window, &p);
    return p;
}

// --- pixels ---------------------------------------------------------------

namespace {
HBITMAP NewDib(HDC compatible, int width, int height, void** bits)
{
    // The pixels are written at *bits and stay owned by the bitmap; in a 32-bit top-down DIB,
    // pixel (x, y) sits at index y * width + x.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(compatible, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

class ScreenDc {
public:
    // GetDC(nullptr) is the DC of the whole screen; copying is deleted so that the DC is released
    // only once.
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};
}  // namespace

// The temporary ScreenDc lives until the delegated constructor returns, so the screen DC is
// released only after the copy.
ScreenShot::ScreenShot(HWND window) : ScreenShot(ScreenDc().Get(), ClientRectOnScreen(window)) {}

ScreenShot::ScreenShot(HDC source, const RECT& area)
    : width_(area.right - area.left), height_(area.bottom - area.top)
{
    const HDC memory = CreateCompatibleDC(source);
    void* bits = nullptr;
    const HBITMAP bitmap = NewDib(source, width_, height_, &bits);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, source, area.left, area.top, SRCCOPY);
    // GDI may batch drawing, and flushing makes sure the DIB's bits are written before they are
    // read.
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    pixels_.assign(first, first + width_ * height_);
    // The old bitmap goes back before the DIB is deleted, since a bitmap still selected into a DC
    // cannot be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

COLORREF ScreenShot::At(int x, int y) const
{
    // A DIB pixel is 0x00RRGGBB and a COLORREF is 0x00BBGGRR, so the bytes are reordered:
    // 0x00112233 becomes RGB(0x11, 0x22, 0x33).
    const DWORD p = pixels_[static_cast<std::size_t>(y * width_ + x)];
    return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
}

int ScreenShot::Count(const RECT& area, COLORREF colour) const
{
    int n = 0;
    // Counts pixels of exactly colour inside area, with the right and bottom edges excluded.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += At(x, y) == colour;
    return n;
}

RECT ScreenShot::Ink(const RECT& area, COLORREF background) const
{
    // Starts inverted, with right and bottom at the left and top edges, so any ink pixel widens
    // it; with no ink the result stays inverted (left >= right). A single ink pixel at (3, 4)
    // gives {3, 4, 4, 5}.
    RECT ink{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (At(x, y) != background) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
    return ink;
}

ScreenShot ScreenShot::Cut(const RECT& area) const
{
    ScreenShot part;
    // An inverted area gives an empty shot; pixels are copied row by row from the top.
    part.width_ = std::max<int>(0, area.right - area.left);
    part.height_ = std::max<int>(0, area.bottom - area.top);
    for (int y = area.top; y < area.top + part.height_; ++y)
        for (int x = area.left; x < area.left + part.width_; ++x)
            part.pixels_.push_back(pixels_[static_cast<std::size_t>(y * width_ + x)]);
    return part;
}

ScreenShot TextAsDrawn(const Bytes& text, HFONT font, COLORREF ink, COLORREF paper)
{
    const ScreenDc screen;
    const HDC memory = CreateCompatibleDC(screen.Get());
    // The font is selected before measuring, so the size is that of this font.
    const HGDIOBJ oldFont = SelectObject(memory, font);
    SIZE size{};
    GetTextExtentPoint32A(memory, text.c_str(), static_cast<int>(text.size()), &size);
    void* bits = nullptr;
    // The bitmap is exactly the measured extent of the text.
    const HBITMAP bitmap = NewDib(screen.Get(), size.cx, size.cy, &bits);
    const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    SetTextColor(memory, ink);
    SetBkColor(memory, paper);
    const RECT area{0, 0, size.cx, size.cy};
    // ETO_OPAQUE fills the area with paper first, so every pixel that is not text is paper.
    ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &area, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    // Copied through the same constructor that copies the screen, so both shots compare pixel for
    // pixel.
    ScreenShot shot(memory, area);
    // The original objects go back before the bitmap and DC are deleted.
    SelectObject(memory, oldBitmap);
    SelectObject(memory, oldFont);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return shot;
}

// --- real input -----------------------------------------------------------

namespace {
constexpr DWORD kClickWaitMs = 10000;

void SendKey(WORD vk, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // Both the virtual key and its scan code are given, as a physical keyboard reports them.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof input);
}

void SendMouse(DWORD flags, int x = 0, int y = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Rounded up: truncation lands one pixel short.
        const int w = GetSystemMetrics(SM_CXSCREEN);
        const int h = GetSystemMetrics(SM_CYSCREEN);
        // Absolute coordinates run from 0 to 65535 across the screen: on a 1366-pixel-wide screen,
        // x = 100 gives 4798, where truncation gives 4797, which maps back to pixel 99.
        input.mi.dx = (x * 65536 + w - 1) / w;
        input.mi.dy = (y * 65536 + h - 1) / h;
    }
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}
}  // namespace

void PressKey(WORD vk, bool shift, bool alt)
{
    // Modifiers go down before the key and come up after it, in reverse order.
    if (shift) SendKey(VK_SHIFT, false);
    if (alt) SendKey(VK_MENU, false);
    SendKey(vk, false);
    SendKey(vk, true);
    if (alt) SendKey(VK_MENU, true);
    if (shift) SendKey(VK_SHIFT, true);
}

void TypeText(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT input[2]{};
        for (int i = 0; i < 2; ++i) {
            input[i].type = INPUT_KEYBOARD;
            // KEYEVENTF_UNICODE sends the UTF-16 unit as the scan code with no virtual key, so the
            // character arrives whatever the keyboard layout.
            input[i].ki.wScan = c;
            input[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
        }
        // Each character's press and release go in one SendInput call.
        SendInput(2, input, sizeof input[0]);
    }
}

bool MoveMouse(int x, int y)
{
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y);
    // A button event that follows is placed where the system's pointer is.
    return WaitUntil([&] {
        POINT p{};
        // Waits, with WaitUntil's default timeout, until the system's pointer is exactly at the
        // target; false if it never gets there.
        return GetCursorPos(&p) && p.x == x && p.y == y;
    });
}

// A button event with no position flags acts where the pointer already is.
void MouseButton(DWORD flag) { SendMouse(flag); }

bool ClickAt(int x, int y, bool right)
{
    const bool there = MoveMouse(x, y);
    DWORD pid = 0;
    // The owner of the window under the point decides whether the press must be seen handled; a
    // window of this test's own process is not waited on.
    GetWindowThreadProcessId(WindowFromPoint(POINT{x, y}), &pid);
    SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    // As a hand clicks, the press is handled before the release comes: a
    // press on the background starts the window's move loop, and with the
    // release sent at once the program was once left ignoring Tab.
    const bool pressed = pid == GetCurrentProcessId() || WaitForInputHandled(pid, kClickWaitMs);
    // The release is sent even if the press was not handled in time; the result is false when
    // either the move or that wait failed.
    SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    return there && pressed;
}

bool ClickWindowCentre(HWND window, bool right)
{
    const RECT r = WindowRectOf(window);
    // The centre of the whole window rectangle, frame included, with integer halves rounded down.
    return ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, right);
}

bool Drag(const App& app, POINT from, int dx, int dy)
{
    if (!MoveMouse(from.x, from.y)) return false;
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    // A pointer event goes to the window under it unless a window holds the
    // pointer: the steps wait until the press has made the button it fell on,
    // or the window's move loop, take hold.
    if (!WaitUntil([&] { return CaptureOf(app.Pid()) != nullptr; }, kClickWaitMs)) return false;
    // Each step is handled before the next is sent, and the release after the
    // last: sent in one burst, they left the window a step short now and then
    // (Wine merges a pointer move into the one before it while that one is
    // still queued, and a release ends the move where it has got to).
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        // Integer steps: dx = 100 moves to 12, 25, 37, 50, 62, 75, 87 and 100 from the start, so
        // the last step lands exactly on from + dx.
        MoveMouse(from.x + dx * i / kSteps, from.y + dy * i / kSteps);
        if (!app.WaitForInputHandled(kClickWaitMs)) return false;
    }
    MouseButton(MOUSEEVENTF_LEFTUP);
    // The release must be handled too before the drag counts as done.
    return app.WaitForInputHandled(kClickWaitMs);
}

bool BringToFrontBy(const App& app, HWND window, const std::function<void()>& input)
{
    // Wine tells the program by an X event that it lost the X focus to the
    // window in front; handled only after the program is back in front, it
    // is taken for a loss of that. So the program handles it first.
    if (!app.WaitForInputHandled(kClickWaitMs)) return false;
    // The request lost: the desktop in front, or nothing.
    const auto lost = [] {
        const HWND front = GetForegroundWindow();
        return front == nullptr || front == GetDesktopWindow();
    };
    // At most two tries, the second only when the first left the desktop or nothing in front; a
    // wait that sees neither the window nor a loss fails at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        input();
        if (!WaitUntil([&] { return GetForegroundWindow() == window || lost(); }, kClickWaitMs) ||
            !app.WaitForInputHandled(kClickWaitMs))
            return false;
        if (!lost()) break;
    }
    // After two lost tries this is false.
    return GetForegroundWindow() == window;
}

}  // namespace e2e

namespace e2e {

// --- hot keys and notices ---------------------------------------------------

void PressCombination(UINT modifiers, WORD key)
{
    // One entry per modifier, 0 where it is absent, in the order Ctrl, Shift, Alt.
    const WORD held[] = {static_cast<WORD>(modifiers & MOD_CONTROL ? VK_CONTROL : 0),
                         static_cast<WORD>(modifiers & MOD_SHIFT ? VK_SHIFT : 0),
                         static_cast<WORD>(modifiers & MOD_ALT ? VK_MENU : 0)};
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (WORD vk : held)
        if (vk) add(vk, false);
    add(key, false);
    add(key, true);
    // Released in reverse: Alt, Shift, then Ctrl.
    for (int i = 2; i >= 0; --i)
        if (held[i]) add(held[i], true);
    // All events go in one SendInput call, so no other input lands between them.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

HWND PopupOf(DWORD pid)
{
    const std::vector<HWND> popups = TopWindowsOf(pid, "#32768");
    // Null when the program shows no popup menu; otherwise the first one found.
    return popups.empty() ? nullptr : popups.front();
}

HWND OpenPopup(const App& app, DWORD timeoutMs)
{
    // Right-clicks at a fixed client point of the main window, then waits for a popup menu of the
    // program; the result is null if none came within timeoutMs.
    const POINT at = OnScreen(app.Main(), 4, 70);
    ClickAt(at.x, at.y, true);
    HWND popup = nullptr;
    WaitUntil([&] { return (popup = PopupOf(app.Pid())) != nullptr; }, timeoutMs);
    return popup;
}

std::vector<HWND> NoticesOf(DWORD pid) { return TopWindowsOf(pid, kNoticeClass); }

// Returns null when no window of kNoticeClass appears in time.
HWND WaitForNotice(DWORD pid, DWORD timeoutMs) { return WaitForTopWindow(pid, kNoticeClass, nullptr, timeoutMs); }

namespace {
// Wine asks the X server for the focus as well when a window of this thread
// is activated, in a request that waits in the thread's queue to the X
// server until the thread next waits. Sent only after the program has taken
// the foreground, it moved the X focus away from the program, and Wine then
// gave the foreground to the desktop. A wait of no time sends it now.
void SendQueuedXRequests() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT); }
}  // namespace

// A visible overlapping window of the given class with an edit box as its child; both belong to
// the thread that makes them, which must handle their messages.
ForeignWindow::ForeignWindow(const char* className)
    : window_(CreateWindowExA(0, className, "e2e foreground", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 120,
                              nullptr, nullptr, nullptr, nullptr)),
      box_(CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 280, 24,
                           window_, nullptr, nullptr, nullptr))
{
    SendQueuedXRequests();  // shown, it is activated
}

// Destroying the window also destroys its edit box.
ForeignWindow::~ForeignWindow() { DestroyWindow(window_); }

bool ForeignWindow::ComeToFront()
{
    // Retried, with WaitUntil's default timeout, until both the foreground and the focus belong to
    // this window.
    const bool inFront = WaitUntil([&] {
        if (GetForegroundWindow() != window_) SetForegroundWindow(window_);
        if (GetFocus() != box_) SetFocus(box_);
        return HasTheFocus();
    });
    // Sent only after the window came to front, for the reason given at SendQueuedXRequests.
    SendQueuedXRequests();
    return inFront;
}

bool ForeignWindow::HasTheFocus() const
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // The focus is read from this thread's GUI info, and it counts only while the window is in
    // front.
    return GetForegroundWindow() == window_ && GetGUIThreadInfo(GetCurrentThreadId(), &info) &&
           info.hwndFocus == box_;
}

void PauseBetweenCopies(DWORD ms)
{
    // The condition is never true, so this waits the whole ms, handling messages at least every 5
    // ms.
    WaitUntil([] { return false; }, ms, 5);
}

// --- display scale --------------------------------------------------------

namespace {
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kLogPixels[] = "LogPixels";

// Writes the value, or deletes it for none; false when it cannot.
bool WriteLogPixels(const std::optional<DWORD>& dpi)
{
    HKEY key = nullptr;
    // Creates the key if it is missing; only set-value access is asked for.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LSTATUS status = dpi ? RegSetValueExA(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*dpi),
                                                sizeof *dpi)
                               : RegDeleteValueA(key, kLogPixels);
    RegCloseKey(key);
    // Deleting a value that is already absent counts as success.
    return status == ERROR_SUCCESS || (!dpi && status == ERROR_FILE_NOT_FOUND);
}
}  // namespace

DisplayDpi::DisplayDpi(DWORD dpi)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    // Only a DWORD value is remembered; an absent value, or one of another type, leaves before_
    // unset, so the destructor deletes the value.
    if (RegGetValueA(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
        ERROR_SUCCESS)
        before_ = value;
    // On failure nothing was written, and throwing here means the destructor will not run.
    if (!WriteLogPixels(dpi)) throw std::runtime_error("cannot write LogPixels under HKCU\\Control Panel\\Desktop");
}

// Puts back the remembered value, or deletes LogPixels if there was none; a failure here is
// ignored.
DisplayDpi::~DisplayDpi() { WriteLogPixels(before_); }

}  // namespace e2e
