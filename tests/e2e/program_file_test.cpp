// What the program file tells Windows about itself: its version information
// (Explorer's Properties > Details), the version in its manifest, the Windows
// versions its manifest names, and where its imported DLLs may come from.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

// The version CMake's project() holds; the build passes it in.
constexpr char kVersion[] = CLIPTEXT_VERSION;

const ProgramFile kProgramFiles[] = {
    {"TestedBuild", [] { return OwnFolder() + "\\ClipToText.exe"; }},
    {"Product32", Product32Path},
};

bool Built(const std::string& exe) { return GetFileAttributesA(exe.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The manifest resource, as the loader reads it.
std::optional<std::string> ManifestOf(const std::string& exe)
{
    const HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return std::nullopt;
    std::optional<std::string> text;
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (loaded) text.emplace(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    FreeLibrary(module);
    return text;
}

// The value of `attribute` in the first element that starts with `element`.
std::string AttributeOf(const std::string& xml, const std::string& element, const std::string& attribute)
{
    const std::size_t start = xml.find(element);
    if (start == std::string::npos) return {};
    const std::size_t end = xml.find('>', start);
    const std::size_t name = xml.find(" " + attribute + "=\"", start);
    if (name == std::string::npos || name > end) return {};
    const std::size_t value = name + attribute.size() + 3;
    return xml.substr(value, xml.find('"', value) - value);
}

// --- version information ------------------------------------------------------

class ProgramVersion : public ::testing::TestWithParam<ProgramFile> {
protected:
    void SetUp() override
    {
        exe_ = GetParam().path();
        if (!Built(exe_)) GTEST_SKIP() << exe_ << " is not built (scripts/test.sh builds it)";
        const DWORD size = GetFileVersionInfoSizeA(exe_.c_str(), nullptr);
        ASSERT_GT(size, 0u) << exe_ << " has no version information";
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(exe_.c_str(), 0, size, info_.data()));
    }

    // A string of the Chinese (Simplified), code page 936 block; nullopt if absent.
    std::optional<std::string> Value(const char* name)
    {
        void* text = nullptr;
        UINT length = 0;
        const std::string path = std::string("\\StringFileInfo\\080403A8\\") + name;
        if (!VerQueryValueA(info_.data(), path.c_str(), &text, &length) || !text) return std::nullopt;
        return std::string(static_cast<const char*>(text));
    }

    std::string exe_;
    std::vector<BYTE> info_;
};

TEST_P(ProgramVersion, NumbersAreTheProjectVersion)
{
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(kVersion, "%u.%u.%u", &major, &minor, &patch), 3) << kVersion;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_P(ProgramVersion, NamesChineseSimplifiedWithItsCodePage)
{
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info_.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_EQ(length, sizeof *translation) << "one language";
    EXPECT_EQ(translation->language, 0x0804);
    EXPECT_EQ(translation->codePage, 936);
}

TEST_P(ProgramVersion, StringsNameTheProgram)
{
    struct Expected {
        const char* name;
        std::string value;
    };
    const Expected exact[] = {
        {"FileVersion", kVersion},        {"ProductVersion", kVersion},
        {"ProductName", "ClipToText"},    {"InternalName", "ClipToText"},
        {"OriginalFilename", "ClipToText.exe"},
    };
    for (const Expected& e : exact) EXPECT_EQ(Value(e.name).value_or("(absent)"), e.value) << e.name;
    // Chinese text arrives as code-page-936 bytes, as the program's own texts.
    EXPECT_NE(Value("FileDescription").value_or("").find("剪贴板"), std::string::npos)
        << Value("FileDescription").value_or("(absent)");
    EXPECT_NE(Value("LegalCopyright").value_or("").find("The ClipToText developers"), std::string::npos)
        << Value("LegalCopyright").value_or("(absent)");
}

// The manifest's own version (four numbers) is the same project version.
TEST_P(ProgramVersion, ManifestCarriesTheSameVersion)
{
    const std::optional<std::string> manifest = ManifestOf(exe_);
    ASSERT_TRUE(manifest) << "no manifest in " << exe_;
    EXPECT_EQ(AttributeOf(*manifest, "<assemblyIdentity type=\"win32\" name=\"ClipToText\"", "version"),
              std::string(kVersion) + ".0");
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramVersion, ::testing::ValuesIn(kProgramFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// --- supported Windows versions ---------------------------------------------------

// Windows 8.1 and later tell their own version only to a program whose
// manifest names them; GetVersionEx answers Windows 8 to others. A probe
// reports what it is told, once bare and once carrying the program's
// manifest. Wine does the same when set to answer as Windows 10, which the
// probe's entry under Wine's AppDefaults key does (Windows ignores that key
// and answers as itself).
class ProgramCompatibility : public ::testing::TestWithParam<ProgramFile> {
protected:
    static constexpr char kProbe[] = "version_probe.exe";
    static constexpr char kWineSettings[] = "Software\\Wine\\AppDefaults\\version_probe.exe";
    static constexpr DWORD kWindows8 = 602, kWindows10 = 1000;  // major * 100 + minor

    void SetUp() override
    {
        exe_ = GetParam().path();
        if (!Built(exe_)) GTEST_SKIP() << exe_ << " is not built (scripts/test.sh builds it)";
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kWineSettings, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        static const char kWin10[] = "win10";
        RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(kWin10), sizeof kWin10);
        RegCloseKey(key);
    }
    void TearDown() override { RegDeleteKeyA(HKEY_CURRENT_USER, kWineSettings); }

    // The version the probe is told in a folder of its own, with `manifest`
    // as its manifest resource if given; 0 if it did not run.
    static DWORD ToldVersion(const std::string& folderName, const std::optional<std::string>& manifest)
    {
        const std::string folder = "C:\\e2e\\" + folderName;
        MakeFolder(folder);
        const std::string probe = folder + "\\" + kProbe;
        if (!CopyFileA((OwnFolder() + "\\" + kProbe).c_str(), probe.c_str(), FALSE)) return 0;
        if (manifest) {
            const HANDLE update = BeginUpdateResourceA(probe.c_str(), FALSE);
            if (!update) return 0;
            const bool put = UpdateResourceA(update, MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1),
                                             MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                             const_cast<char*>(manifest->data()), static_cast<DWORD>(manifest->size()));
            if (!EndUpdateResourceA(update, !put) || !put) return 0;
        }
        Process process(probe);
        return process.WaitForExit(kSlow).value_or(0);
    }

    static constexpr DWORD kSlow = 10000;
    std::string exe_;
};

TEST_P(ProgramCompatibility, ManifestGetsTheCurrentWindowsVersionTold)
{
    const std::optional<std::string> manifest = ManifestOf(exe_);
    ASSERT_TRUE(manifest) << "no manifest in " << exe_;
    ASSERT_EQ(ToldVersion("os_bare", std::nullopt), kWindows8)
        << "a program without a manifest is not told Windows 8 here, so the manifest's effect cannot be seen";
    EXPECT_EQ(ToldVersion("os_manifest", manifest), kWindows10);
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramCompatibility, ::testing::ValuesIn(kProgramFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the load configuration -------------------------------------------------------

// A little-endian number of `bytes` bytes at `offset`; 0 past the end.
DWORD NumberAt(const Bytes& file, std::size_t offset, std::size_t bytes)
{
    DWORD value = 0;
    if (offset + bytes > file.size()) return 0;
    for (std::size_t i = bytes; i-- > 0;) value = value << 8 | static_cast<BYTE>(file[offset + i]);
    return value;
}

// Where Windows 10 1607 and later look for the DLLs the program imports (and
// theirs): the load configuration's DependentLoadFlags, read from the file as
// the loader reads it. Wine 8 ignores the field, so only the file can show it.
class ProgramLoadConfiguration : public ::testing::TestWithParam<ProgramFile> {};

TEST_P(ProgramLoadConfiguration, TakesImportsFromTheSystemFolderOnly)
{
    const std::string exe = GetParam().path();
    if (!Built(exe)) GTEST_SKIP() << exe << " is not built (scripts/test.sh builds it)";
    const ProgramImage image(exe);
    ASSERT_TRUE(image.Valid()) << exe << " is not a PE file";
    const IMAGE_DATA_DIRECTORY entry = image.Directory(IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG);
    ASSERT_NE(entry.VirtualAddress, 0u) << "no load configuration";
    const std::optional<std::size_t> config = image.FileOffsetOf(entry.VirtualAddress);
    ASSERT_TRUE(config) << "the load configuration lies in no section";
    const Bytes& file = image.FileBytes();
    EXPECT_EQ(NumberAt(file, *config, 4), entry.Size) << "the structure's own size and the directory's agree";
    // DependentLoadFlags follows CSDVersion.
    const std::size_t flags = image.Is64() ? offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, CSDVersion) + sizeof(WORD)
                                           : offsetof(IMAGE_LOAD_CONFIG_DIRECTORY32, CSDVersion) + sizeof(WORD);
    ASSERT_GE(entry.Size, flags + sizeof(WORD)) << "too short to hold DependentLoadFlags";
    EXPECT_EQ(NumberAt(file, *config + flags, 2), static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramLoadConfiguration, ::testing::ValuesIn(kProgramFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
