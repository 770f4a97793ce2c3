// Device-independent bitmaps built byte by byte as copying programs put them
// on the clipboard, and a block that ends where the memory readable ends.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace picture_fixtures {

struct Dib {
    std::uint32_t headerSize = 40;  // 40, or a later header's size: its masks then go inside it
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bits = 32;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks{};  // red, green, blue (and alpha for a later header)
    std::vector<std::uint32_t> palette{};  // 0x00RRGGBB
    std::string rows{};                  // as stored, each padded to 4 bytes

    std::string Block() const
    {
        // A header shorter than 40 bytes still gets the fields of 40.
        std::string block(headerSize < 40 ? 40 : headerSize, '\0');
        auto put = [&](std::size_t at, const void* value, std::size_t n) { std::memcpy(&block[at], value, n); };
        put(0, &headerSize, 4);
        put(4, &width, 4);
        put(8, &height, 4);
        const std::uint16_t planes = 1;
        put(12, &planes, 2);
        put(14, &bits, 2);
        put(16, &compression, 4);
        put(32, &colorsUsed, 4);
        if (headerSize > 40) {
            for (std::size_t i = 0; i < masks.size(); ++i) std::memcpy(&block[40 + 4 * i], &masks[i], 4);
        } else {
            for (const std::uint32_t mask : masks) block.append(reinterpret_cast<const char*>(&mask), 4);
        }
        for (const std::uint32_t colour : palette) block.append(reinterpret_cast<const char*>(&colour), 4);
        return block + rows;
    }
};

// A copy of `bytes` that ends at the end of a page whose next page cannot be
// read: a read past its end stops the test program there and then.
class GuardedBlock {
public:
    explicit GuardedBlock(const std::string& bytes) : size_(bytes.size())
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const std::size_t page = info.dwPageSize;
        const std::size_t pages = (size_ + page - 1) / page + 1;
        base_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, pages * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        if (!base_ || !VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old))
            throw std::runtime_error("no guarded block");
        data_ = base_ + (pages - 1) * page - size_;
        std::memcpy(data_, bytes.data(), size_);
    }
    ~GuardedBlock() { VirtualFree(base_, 0, MEM_RELEASE); }
    GuardedBlock(const GuardedBlock&) = delete;
    GuardedBlock& operator=(const GuardedBlock&) = delete;
    const unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    std::size_t size_;
    unsigned char* base_ = nullptr;
    unsigned char* data_ = nullptr;
};

// A case's label as a GoogleTest name: its letters and digits.
inline std::string CaseName(const char* label)
{
    std::string name;
    for (const char* c = label; *c; ++c)
        if ((*c >= '0' && *c <= '9') || (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z')) name += *c;
    return name;
}

}  // namespace picture_fixtures
