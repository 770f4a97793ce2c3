#pragma once
// How a saved text file is written (文件编码, 换行符): keys FileEncoding and
// LineEnds of section Set in Set.dat, and the choice in force for this run.
#include "config/save_directory.h"
#include "platform/text.h"

// In the order of the settings window's lists; the first is the default.
enum class EncodingChoice : unsigned char {
    Auto,     // 自动: the ANSI code page where it holds every character, else UTF-8 after a byte-order mark
    Utf8,     // UTF-8 without a byte-order mark
    Utf8Bom,  // UTF-8 after a byte-order mark
};
enum class LineEndChoice : unsigned char {
    AsCopied,  // 保持原样
    Crlf,      // every CR, LF and CR LF becomes CR LF
    Lf,        // every CR LF and CR becomes LF
};

struct FileFormat {
    EncodingChoice encoding = EncodingChoice::Auto;
    LineEndChoice lineEnds = LineEndChoice::AsCopied;
};

// The choices Set.dat in `folder` names as "Auto", "UTF-8", "UTF-8 BOM" and
// "AsCopied", "CRLF", "LF", in any letter case; the default for a missing
// key and for any other value. Creates no file.
FileFormat LoadFileFormat(const Text& folder = RunDirectory());

// Writes each key whose value differs from what Set.dat in `folder` gives,
// so that a user who keeps the defaults keeps the file as it was; other
// sections and keys stay as they are.
SettingWrite StoreFileFormat(const FileFormat& format, const Text& folder = RunDirectory());

// The choice in force, read by the thread that catches copies as well.
FileFormat FileFormatInForce();
void SetFileFormat(const FileFormat& format);
