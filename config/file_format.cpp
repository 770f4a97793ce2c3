#include "config/file_format.h"

#include <windows.h>

#include <atomic>
#include <cstddef>

namespace {

const char kEncodingKey[] = "FileEncoding";
const char kLineEndsKey[] = "LineEnds";
const char* const kEncodingNames[] = {"Auto", "UTF-8", "UTF-8 BOM"};
const char* const kLineEndNames[] = {"AsCopied", "CRLF", "LF"};
constexpr DWORD kValueBufferSize = 16;  // longer values are cut, and then read as garbage

std::atomic<FileFormat> g_format{FileFormat{}};

// The position of the key's value among `names`, 0 where it is none of them.
template <std::size_t N>
unsigned char LoadChoice(const char* key, const char* const (&names)[N], const Text& folder)
{
    char value[kValueBufferSize] = {};
    GetPrivateProfileStringA(kSettingsSection, key, "", value, kValueBufferSize, SettingsFilePath(folder).c_str());
    for (std::size_t i = 1; i < N; ++i)
        if (lstrcmpiA(value, names[i]) == 0) return static_cast<unsigned char>(i);
    return 0;
}

}  // namespace

FileFormat LoadFileFormat(const Text& folder)
{
    return {static_cast<EncodingChoice>(LoadChoice(kEncodingKey, kEncodingNames, folder)),
            static_cast<LineEndChoice>(LoadChoice(kLineEndsKey, kLineEndNames, folder))};
}

SettingWrite StoreFileFormat(const FileFormat& format, const Text& folder)
{
    // Passed on as they are: a Text made from a table's pointer would bring a
    // null check that throws.
    const FileFormat kept = LoadFileFormat(folder);
    SettingWrite write;
    if (format.encoding != kept.encoding)
        write = StoreSettings({{kEncodingKey, kEncodingNames[static_cast<std::size_t>(format.encoding)]}}, folder);
    if (write.stored && format.lineEnds != kept.lineEnds)
        write = StoreSettings({{kLineEndsKey, kLineEndNames[static_cast<std::size_t>(format.lineEnds)]}}, folder);
    return write;
}

FileFormat FileFormatInForce() { return g_format.load(); }

void SetFileFormat(const FileFormat& format) { g_format.store(format); }
