#include "capture/clipboard_save.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "capture/clipboard.h"
#include "capture/collecting_file.h"
#include "capture/date_time.h"
#include "capture/file_writer.h"
#include "capture/numbered_copy.h"
#include "capture/picture.h"
#include "capture/text_encoding.h"
#include "capture/typed_name.h"
#include "platform/ansi_path.h"
#include "platform/png_encoder.h"

namespace {

// How a save treats a file that already has its name.
enum class Taken {
    Replace,      // a typed name: the user chose it
    NumberedCopy, // a name the program chose (a time, a proposal): it must not lose a text saved before
    Collect,      // every save adds to one file
};

SaveOutcome Failed(const Text& path, SaveFailure failure, DWORD error = 0)
{
    return {SaveResult::Failed, path, failure, error};
}

// A write to `path` that failed, told by the error it left. A path longer
// than the system takes is said to be so, whatever error it gave.
SaveOutcome WriteFailed(const Text& path)
{
    const DWORD error = GetLastError();
    const int characters = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (characters >= MAX_PATH) return Failed(path, SaveFailure::NameUnusable, error);
    return Failed(path, FailureOfWrite(error, GetFileAttributesA(path.c_str())), error);
}

// What a save to a time name's first free numbered copy came to.
SaveOutcome OutcomeOfCopy(const Text& stem, const CopySaveResult& copy, const char* extension = ".txt")
{
    const Text copyPath = NumberedCopyPath(stem, copy.copy, extension);
    switch (copy.outcome) {
    case CopySave::Written:
        return {SaveResult::Written, copyPath};
    case CopySave::AlreadySaved:
        return {SaveResult::AlreadySaved, copyPath};
    case CopySave::Refused:
        return WriteFailed(copyPath);
    case CopySave::AllTaken:
        break;
    }
    return Failed(NumberedCopyPath(stem, 1, extension), SaveFailure::TooManyCopies);
}

SaveFailure FailureOfPicture(PictureFault fault)
{
    switch (fault) {
    case PictureFault::HeaderCut:
    case PictureFault::PixelsCut:
        return SaveFailure::PictureCut;
    case PictureFault::BadSize:
        return SaveFailure::PictureBadSize;
    case PictureFault::UnknownFormat:
        return SaveFailure::PictureUnknownFormat;
    case PictureFault::NotPng:
        return SaveFailure::PictureNotPng;
    case PictureFault::NoMemory:
        return SaveFailure::PictureTooLarge;
    case PictureFault::None:
        break;
    }
    return SaveFailure::Other;
}

// Row `y` of the bitmap that `rows` reads, for the encoder.
void RowOfDib(const void* rows, unsigned y, unsigned char* out) { static_cast<const DibRows*>(rows)->Row(y, out); }

// Saves the clipboard's picture as `stem`.png: "PNG" data as it came, once it
// is seen to be one; a bitmap encoded into PNG by Windows, its rows read out
// of the copied block one at a time, and the file written from the memory
// the encoder wrote it to. The clipboard is closed by now, so no program
// waits while the encoder works. A typed name replaces a file of that name;
// any other goes to a new numbered copy.
SaveOutcome SavePicture(const Text& stem, ClipboardPicture& picture, Taken taken)
{
    const Text path = NumberedCopyPath(stem, 1, ".png");
    EncodedPng encoded;
    Bytes png = BytesOf(picture.bytes);
    const auto* bytes = reinterpret_cast<const unsigned char*>(picture.bytes.data());
    PictureFault fault = PictureFault::None;
    if (picture.kind == ClipboardPicture::Kind::TooLarge) {
        fault = PictureFault::NoMemory;
    } else if (picture.kind == ClipboardPicture::Kind::Png) {
        if (!LooksLikePng(bytes, picture.bytes.size())) fault = PictureFault::NotPng;
    } else {
        DibRows rows;
        fault = rows.Read(bytes, picture.bytes.size());
        if (fault == PictureFault::None) {
            const HRESULT hr = EncodePng(rows.Width(), rows.Height(), rows.HasAlpha(), RowOfDib, &rows, encoded);
            if (hr == E_OUTOFMEMORY) return Failed(path, SaveFailure::PictureTooLarge);
            if (FAILED(hr)) return Failed(path, SaveFailure::PictureNotEncoded, static_cast<DWORD>(hr));
            Text().swap(picture.bytes);  // the file holds it now
            png = encoded.File();
        }
    }
    if (fault != PictureFault::None) return Failed(path, FailureOfPicture(fault));
    if (taken == Taken::Replace)
        return WriteBytesToFile(path, png) ? SaveOutcome{SaveResult::Written, path} : WriteFailed(path);
    return OutcomeOfCopy(stem, SaveAsNewCopy(stem, png, kMaxCopies, ".png"), ".png");
}

// No text to save: a new name gets an empty file, as the click asks for one,
// but a file the user already has is never emptied, and a heard copy without
// text is not the listener's to keep.
SaveOutcome SaveNoText(const Text& path, bool heard)
{
    if (!heard && WriteBytesToNewFile(path, Bytes{})) return {SaveResult::Written, path};
    return {SaveResult::NothingToSave, path};
}

// The code page the program's own texts are compiled to.
constexpr UINT kProgramCodePage = 936;

CopySave CopySaveOf(Collected collected)
{
    switch (collected) {
    case Collected::Added:
        return CopySave::Written;
    case Collected::AlreadyLast:
        return CopySave::AlreadySaved;
    case Collected::Failed:
        break;
    }
    return CopySave::Refused;
}

// Adds `text` (a file's bytes, as the clipboard reader gives them in
// `format`; a file name's, as for Auto, where `named`) to the collecting file
// at `path` under the time `now`.
CopySaveResult CollectText(const Text& path, const Text& text, DateTime now, FileFormat format, bool named = false)
{
    std::wstring wide, time;
    const Text timeWords = FormatDateTime(now);
    if (!WideOfFileBytes(text, wide, named ? EncodingChoice::Auto : format.encoding) ||
        !WideOfBytes(kProgramCodePage, timeWords.data(), timeWords.size(), time)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return {CopySave::Refused, 1};
    }
    return {CopySaveOf(CollectIntoFile(path, time, wide, format)), 1};
}

// A picture as the listener remembers it: a fingerprint of its bytes rather
// than bytes that may run to many megabytes, marked so that no text is taken
// for it.
Text FingerprintOf(const Text& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    Text print(1 + sizeof hash, '\x01');
    std::memcpy(&print[1], &hash, sizeof hash);
    return print;
}

// Saves the clipboard's picture. While collecting, it goes into a file of its
// own under the time, as it would outside collecting, and the day's file gets
// the time and that file's name, so that the record stays in order. A copy
// the listener heard is saved only when it is not the picture saved last.
SaveOutcome SavePictureOfCopy(const Text& folder, const Text& stem, bool nameTyped, Taken taken,
                              ClipboardPicture& picture, HeardCopies* heard, DateTime now)
{
    Text print;
    if (heard) {
        print = FingerprintOf(picture.bytes);
        if (!heard->Wanted(print)) return {SaveResult::NothingToSave, NumberedCopyPath(stem, 1, ".png")};
    }
    const bool byTime = taken == Taken::Collect && !nameTyped;
    SaveOutcome outcome = SavePicture(byTime ? folder + "\\" + FormatDateTime(now) : stem, picture, taken);
    if (byTime && outcome.result == SaveResult::Written) {
        const Text dayFile = NumberedCopyPath(stem, 1);
        if (CollectText(dayFile, outcome.path.substr(folder.size() + 1), now, FileFormatInForce(), true).outcome ==
            CopySave::Refused)
            outcome = WriteFailed(dayFile);
    }
    if (heard) {
        const CopySave saved = outcome.result == SaveResult::Written        ? CopySave::Written
                               : outcome.result == SaveResult::AlreadySaved ? CopySave::AlreadySaved
                                                                            : CopySave::Refused;
        heard->Saved(saved, std::move(print));
    }
    return outcome;
}

// Writes the clipboard's text to `stem`.txt, where `stem` is `folder`\`name`,
// unless the folder's path lost a character or a typed name is not safe. Where a file has that name, a
// typed name replaces it; any other goes to its first free numbered copy,
// and nothing is written where the name or a copy before the free one holds
// that text already. A clipboard without text, or with an empty one, gives an
// empty file, but only under the name itself and only where there was no
// file; one that cannot be read writes nothing. A collecting save adds the
// text at the end of `stem`.txt under the time `now`, and makes no empty
// file. A copy the listener heard is saved only when its text is `heard`'s
// Wanted, and is not even read when its program marked it private.
SaveOutcome SaveClipboardUnder(const Text& folder, const Text& name, bool nameTyped, Taken taken, HeardCopies* heard,
                               ClipboardRead* caught, DateTime now = 0)
{
    const Text stem = folder + "\\" + name;
    const Text path = NumberedCopyPath(stem, 1);
    // The system named a folder with a character the code page lacks, such as
    // the desktop of a user whose name is Korean: no file can go there, and
    // the name is not to blame.
    if (HasLostCharacter(folder)) return Failed(path, SaveFailure::FolderNotInCodePage);
    // Such a name would put the text where the user never finds it.
    if (nameTyped && !IsSafeTypedName(name)) return Failed(path, SaveFailure::NameRefused);
    ClipboardRead read;
    if (caught) {
        read = std::move(*caught);
    } else {
        read.format = FileFormatInForce();
        read.result = ReadClipboardText(read.text, read.format, heard ? PrivacyMarks::Honoured : PrivacyMarks::Ignored,
                                        &read.size, nullptr, heard ? nullptr : &read.picture);
    }
    Text& text = read.text;
    switch (read.result) {
    case ClipboardText::Read:
        // A program that "clears" the clipboard with an empty text leaves no
        // more to save than one that empties it.
        if (text.empty()) return SaveNoText(path, heard != nullptr || taken == Taken::Collect);
        if (taken == Taken::Replace)
            return WriteBytesToFile(path, BytesOf(text)) ? SaveOutcome{SaveResult::Written, path} : WriteFailed(path);
        if (heard && !heard->Wanted(text)) return {SaveResult::NothingToSave, path};
        {
            const CopySaveResult copy =
                taken == Taken::Collect ? CollectText(path, text, now, read.format) : SaveAsNewCopy(stem, BytesOf(text));
            // Told before the listener's memory changes, which may allocate and
            // so touch the error a refusal left.
            SaveOutcome outcome = OutcomeOfCopy(stem, copy);
            outcome.textBytes = text.size();
            if (heard) heard->Saved(copy.outcome, std::move(text));
            return outcome;
        }
    case ClipboardText::Absent:
        if (read.picture.kind != ClipboardPicture::Kind::None)
            return SavePictureOfCopy(folder, stem, nameTyped, taken, read.picture, heard, now);
        return SaveNoText(path, heard != nullptr || taken == Taken::Collect);
    case ClipboardText::Unknown:
        return Failed(path, SaveFailure::ClipboardBusy);
    case ClipboardText::Private:
        // Left as if never heard: `heard` keeps the text saved before it.
        return {SaveResult::NothingToSave, path};
    case ClipboardText::TooLarge: {
        SaveOutcome outcome = Failed(path, SaveFailure::TooLarge);
        outcome.textBytes = read.size;
        return outcome;
    }
    }
    return Failed(path, SaveFailure::Other);
}

}  // namespace

SaveFailure FailureOfWrite(DWORD error, DWORD attributes)
{
    switch (error) {
    case ERROR_PATH_NOT_FOUND:
        return SaveFailure::FolderMissing;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SaveFailure::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return SaveFailure::InUse;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_READ_ONLY:
        // The file that has the name tells which refusal it was.
        if (attributes == INVALID_FILE_ATTRIBUTES) return SaveFailure::AccessDenied;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return SaveFailure::FolderInTheWay;
        if (attributes & FILE_ATTRIBUTE_READONLY) return SaveFailure::ReadOnly;
        if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return SaveFailure::HiddenOrSystem;
        return SaveFailure::AccessDenied;
    case ERROR_WRITE_PROTECT:
        return SaveFailure::AccessDenied;
    case ERROR_UNSUPPORTED_TYPE:
        return SaveFailure::UnknownEncoding;
    case ERROR_NO_UNICODE_TRANSLATION:
        return SaveFailure::NotConvertible;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return SaveFailure::TooLarge;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_PARAMETER:
        return SaveFailure::NameUnusable;
    default:
        return SaveFailure::Other;
    }
}

SaveOutcome SaveClipboard(const Text& folder, const Text& name, bool nameTyped, HeardCopies* heard, ClipboardRead* caught)
{
    return SaveClipboardUnder(folder, name, nameTyped, nameTyped ? Taken::Replace : Taken::NumberedCopy, heard, caught);
}

SaveOutcome CollectClipboard(const Text& folder, const Text& name, bool nameTyped, DateTime when,
                             HeardCopies* heard, ClipboardRead* caught)
{
    // Each day starts a new collection.
    return SaveClipboardUnder(folder, nameTyped ? name : FormatDate(when), nameTyped, Taken::Collect, heard,
                              caught, when);
}
