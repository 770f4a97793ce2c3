// Real files for the unit tests that write them: writing and reading a file's
// bytes, the names in a folder, and a fixture that gives each test a folder
// of its own under the Windows temp folder, empty before and after the test.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace test_files {

// Creates or replaces `path` with exactly `bytes`.
inline bool Put(const std::string& path, const std::string& bytes)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    return CloseHandle(file) && ok;
}

// The file's bytes; nothing when it cannot be opened.
inline std::optional<std::string> Read(const std::string& path)
{
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char piece[65536];
    DWORD got = 0;
    while (ReadFile(file, piece, sizeof piece, &got, nullptr) && got > 0) bytes.append(piece, got);
    CloseHandle(file);
    return bytes;
}

inline Bytes View(const std::string& bytes) { return Bytes{bytes.data(), bytes.size()}; }

// Files and folders in `folder` (which ends with a backslash), sorted.
inline std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes the files and empty folders in `folder`, whatever their attributes.
inline void Empty(const std::string& folder)
{
    for (const std::string& name : NamesIn(folder)) {
        const std::string path = folder + name;
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(path.c_str())) RemoveDirectoryA(path.c_str());
    }
}

// Creates `folder` (which ends with a backslash) where it is missing, and empties it.
inline void MakeEmptyFolder(const std::string& folder)
{
    CreateDirectoryA(folder.c_str(), nullptr);
    Empty(folder);
}

// The root of the 1 MB drive that scripts/test.sh mounts as S: for the
// disk-full tests, with a backslash at its end; "" when there is none.
inline std::string SmallDrive()
{
    const char* drive = std::getenv("CLIPTEXT_SMALL_DRIVE");
    if (!drive || !*drive) return "";
    std::string root = drive;
    if (root.back() != '\\') root += '\\';
    return root;
}

// Each test works in the folder `name` under the Windows temp folder: folder_,
// which ends with a backslash.
class TempFolder : public testing::Test {
protected:
    explicit TempFolder(const char* name) : name_(name) {}

    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + name_ + "\\";
        MakeEmptyFolder(folder_);
    }
    void TearDown() override { Empty(folder_); }

    std::string folder_;

private:
    const char* name_;
};

}  // namespace test_files
