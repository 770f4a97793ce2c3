// A fixture for the tests of Set.dat: each test works in a program folder of
// its own under the Windows temp folder, with no Set.dat before or after it.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

class SetDatFolder : public testing::Test {
protected:
    explicit SetDatFolder(const char* name) : name_(name) {}

    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + name_;
        CreateDirectoryA(folder_.c_str(), nullptr);
        DeleteFileA(SetDat().c_str());
    }
    void TearDown() override { DeleteFileA(SetDat().c_str()); }

    std::string SetDat() const { return folder_ + "\\Set.dat"; }
    void Write(const std::string& bytes) const { std::ofstream(SetDat(), std::ios::binary) << bytes; }
    std::string Read() const
    {
        std::ifstream in(SetDat(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists() const { return GetFileAttributesA(SetDat().c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::string folder_;

private:
    const char* name_;
};
