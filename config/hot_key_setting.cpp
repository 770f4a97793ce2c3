#include "config/hot_key_setting.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace {

const char kKey[] = "HotKey";
const char kNone[] = "None";
constexpr DWORD kValueBufferSize = 256;  // longer values are cut, and then read as garbage

struct Modifier {
    const char* name;
    UINT flag;
};
constexpr Modifier kModifiers[] = {{"Ctrl", MOD_CONTROL}, {"Shift", MOD_SHIFT}, {"Alt", MOD_ALT}};

// Names of the keys that are neither letters, digits nor F1-F24; others are
// written "VK" and two hex digits.
struct KeyName {
    const char* name;
    UINT key;
};
constexpr KeyName kKeyNames[] = {
    {"Space", VK_SPACE},     {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT},  {"End", VK_END},
    {"Home", VK_HOME},       {"Left", VK_LEFT},      {"Up", VK_UP},          {"Right", VK_RIGHT},
    {"Down", VK_DOWN},       {"Insert", VK_INSERT},  {"Delete", VK_DELETE},  {"Pause", VK_PAUSE},
    {"Num*", VK_MULTIPLY},   {"Num+", VK_ADD},       {"Num-", VK_SUBTRACT},  {"Num.", VK_DECIMAL},
    {"Num/", VK_DIVIDE},     {";", VK_OEM_1},        {"=", VK_OEM_PLUS},     {",", VK_OEM_COMMA},
    {"-", VK_OEM_MINUS},     {".", VK_OEM_PERIOD},   {"/", VK_OEM_2},        {"`", VK_OEM_3},
    {"[", VK_OEM_4},         {"\\", VK_OEM_5},       {"]", VK_OEM_6},        {"'", VK_OEM_7},
};

// Keys that RegisterHotKey accepts but a person never means: the modifiers
// themselves and the mouse buttons.
bool IsUsableKey(UINT key)
{
    return key > VK_XBUTTON2 && key <= 0xFE && key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU &&
           key != VK_LWIN && key != VK_RWIN && !(key >= VK_LSHIFT && key <= VK_RMENU);
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The number in `digits` if it is one from 1 to `max`, else 0.
unsigned SmallNumber(std::string_view digits, unsigned max, int base = 10)
{
    if (digits.empty() || digits.size() > 3) return 0;
    unsigned n = 0;
    for (char c : digits) {
        const char u = Upper(c);
        const int d = u >= '0' && u <= '9' ? u - '0' : base == 16 && u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
        if (d < 0) return 0;
        n = n * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    return n <= max ? n : 0;
}

UINT KeyOfName(std::string_view name)
{
    if (name.size() == 1) {
        const char c = Upper(name[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
    }
    for (const KeyName& k : kKeyNames)
        if (SameLetters(name, k.name)) return k.key;
    if (name.size() >= 2 && Upper(name[0]) == 'F')
        if (const unsigned n = SmallNumber(name.substr(1), 24)) return VK_F1 + n - 1;
    if (name.size() == 4 && SameLetters(name.substr(0, 2), "VK"))
        if (const unsigned n = SmallNumber(name.substr(2), 0xFE, 16); IsUsableKey(n)) return n;
    return 0;
}

Text NameOfKey(UINT key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return Text(1, static_cast<char>(key));
    Text name;  // appended: a Text made from a table's pointer would bring a null check that throws
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return name += k.name;
    if (key >= VK_F1 && key <= VK_F24) return "F" + Decimal(key - VK_F1 + 1);
    const char digits[] = "0123456789ABCDEF";
    return (name += "VK") + digits[(key >> 4) & 0xF] + digits[key & 0xF];
}

}  // namespace

Text FormatHotKey(const HotKey& hotKey)
{
    if (hotKey.None()) return kNone;
    Text text;
    for (const Modifier& m : kModifiers)
        if (hotKey.modifiers & m.flag) (text += m.name) += '+';
    return text + NameOfKey(hotKey.key);
}

std::optional<HotKey> ParseHotKey(const Text& value)
{
    const std::string_view all = Trimmed(value);
    if (SameLetters(all, kNone)) return HotKey();
    // The key's name comes last; "Num+" is the one name that holds a plus.
    std::string_view rest = all;
    std::string_view keyName;
    if (rest.size() >= 4 && SameLetters(rest.substr(rest.size() - 4), "Num+")) {
        keyName = rest.substr(rest.size() - 4);
        rest.remove_suffix(4);
    } else {
        const std::size_t last = rest.rfind('+');
        keyName = last == std::string_view::npos ? rest : rest.substr(last + 1);
        rest = last == std::string_view::npos ? std::string_view() : rest.substr(0, last + 1);
    }
    // What is left is modifiers, each followed by a plus.
    HotKey hotKey;
    while (!rest.empty()) {
        const std::size_t plus = rest.find('+');
        if (plus == std::string_view::npos) return std::nullopt;
        const std::string_view part = Trimmed(rest.substr(0, plus));
        const Modifier* found = nullptr;
        for (const Modifier& m : kModifiers)
            if (SameLetters(part, m.name)) found = &m;
        if (!found || (hotKey.modifiers & found->flag)) return std::nullopt;
        hotKey.modifiers |= found->flag;
        rest.remove_prefix(plus + 1);
    }
    hotKey.key = KeyOfName(Trimmed(keyName));
    if (hotKey.None() || !(hotKey.modifiers & (MOD_CONTROL | MOD_ALT))) return std::nullopt;
    return hotKey;
}

HotKey LoadHotKey(const Text& folder)
{
    char value[kValueBufferSize] = {};
    const DWORD length =
        GetPrivateProfileStringA(kSettingsSection, kKey, "", value, kValueBufferSize, SettingsFilePath(folder).c_str());
    if (length == 0) return kDefaultHotKey;
    return ParseHotKey(Text(value, length)).value_or(kDefaultHotKey);
}

SettingWrite StoreHotKey(const HotKey& hotKey, const Text& folder)
{
    return StoreSetting(kKey, FormatHotKey(hotKey), folder);
}
