#include "config/window_place.h"

#include <algorithm>

namespace {
const char kLeftKey[] = "WindowLeft";
const char kTopKey[] = "WindowTop";
const char kOpacityKey[] = "Opacity";
constexpr DWORD kValueBufferSize = 32;

// A whole number within [low, high] (the profile functions trim blanks).
std::optional<long> LoadNumber(const char* key, long low, long high, const Text& folder)
{
    char value[kValueBufferSize] = {};
    GetPrivateProfileStringA(kSettingsSection, key, "", value, kValueBufferSize, SettingsFilePath(folder).c_str());
    const char* c = value;
    const bool negative = *c == '-';
    if (negative) ++c;
    if (*c < '0' || *c > '9') return std::nullopt;
    long number = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        number = number * 10 + (*c - '0');
        if (number > high - low) return std::nullopt;  // far out of range, and no overflow
    }
    if (*c != '\0') return std::nullopt;
    if (negative) number = -number;
    if (number < low || number > high) return std::nullopt;
    return number;
}

Text NumberText(long number)
{
    char text[16];
    wsprintfA(text, "%ld", number);
    return text;
}

}  // namespace

std::optional<POINT> LoadWindowPlace(const Text& folder)
{
    // Screen coordinates of any monitor, left of or above the main one too.
    constexpr long kFar = 1L << 20;
    const std::optional<long> left = LoadNumber(kLeftKey, -kFar, kFar, folder);
    const std::optional<long> top = LoadNumber(kTopKey, -kFar, kFar, folder);
    if (!left || !top) return std::nullopt;
    return POINT{*left, *top};
}

SettingWrite StoreWindowPlace(POINT topLeft, const Text& folder)
{
    // Both in one replacement of Set.dat: a place is never half kept.
    return StoreSettings({{kLeftKey, NumberText(topLeft.x).c_str()}, {kTopKey, NumberText(topLeft.y).c_str()}}, folder);
}

std::optional<int> LoadOpacity(const Text& folder)
{
    const std::optional<long> alpha = LoadNumber(kOpacityKey, 0, 255, folder);
    if (!alpha) return std::nullopt;
    return std::max(static_cast<int>(*alpha), kLowestKeptOpacity);
}

SettingWrite StoreOpacity(int alpha, const Text& folder) { return StoreSetting(kOpacityKey, NumberText(alpha), folder); }
