// The hot key in Set.dat: how a value is read and written, and what the file
// keeps around it.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "config/hot_key_setting.h"
#include "set_dat_folder.h"

namespace {

void PrintHotKey(const std::optional<HotKey>& k, std::ostream* os)
{
    if (!k) *os << "unreadable";
    else *os << "{mods " << k->modifiers << ", key " << k->key << "}";
}

struct ParseCase {
    const char* name;
    const char* value;
    std::optional<HotKey> expected;  // nothing: unreadable
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

constexpr UINT kCtrlShiftAlt = MOD_CONTROL | MOD_SHIFT | MOD_ALT;

class HotKeyValue : public testing::TestWithParam<ParseCase> {};

TEST_P(HotKeyValue, IsReadAsWritten)
{
    const ParseCase& c = GetParam();
    const std::optional<HotKey> got = ParseHotKey(c.value);
    EXPECT_EQ(got, c.expected) << [&] { std::ostringstream s; PrintHotKey(got, &s); return s.str(); }();
}

INSTANTIATE_TEST_SUITE_P(
    Readable, HotKeyValue,
    testing::Values(ParseCase{"Default", "Ctrl+Shift+Alt+V", kDefaultHotKey},
                    ParseCase{"AnyCaseAndOrderWithBlanks", "  alt + CTRL +shift+ v ", kDefaultHotKey},
                    ParseCase{"None", "None", HotKey{}},
                    ParseCase{"NoneInAnyCase", " none ", HotKey{}},
                    ParseCase{"FunctionKey", "Ctrl+F12", HotKey{MOD_CONTROL, VK_F12}},
                    ParseCase{"Digit", "Alt+7", HotKey{MOD_ALT, '7'}},
                    ParseCase{"NamedKey", "Ctrl+Alt+PageDown", HotKey{MOD_CONTROL | MOD_ALT, VK_NEXT}},
                    ParseCase{"NumPlusHoldsAPlus", "Ctrl+Num+", HotKey{MOD_CONTROL, VK_ADD}},
                    ParseCase{"Punctuation", "Ctrl+Alt+;", HotKey{MOD_CONTROL | MOD_ALT, VK_OEM_1}},
                    ParseCase{"KeyByCode", "Ctrl+VKE2", HotKey{MOD_CONTROL, 0xE2}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Unreadable, HotKeyValue,
    testing::Values(ParseCase{"Empty", "", std::nullopt}, ParseCase{"Blanks", "   ", std::nullopt},
                    ParseCase{"Garbage", "qwertz", std::nullopt},
                    ParseCase{"ChineseGarbage", "快捷键", std::nullopt},
                    ParseCase{"FunctionKeyOutOfRange", "Ctrl+F25", std::nullopt},
                    ParseCase{"FunctionKeyZero", "Ctrl+F0", std::nullopt},
                    ParseCase{"CodeOutOfRange", "Ctrl+VKFF", std::nullopt},
                    ParseCase{"CodeOfAMouseButton", "Ctrl+VK01", std::nullopt},
                    ParseCase{"ModifierAsKey", "Ctrl+Shift", std::nullopt},
                    ParseCase{"ModifierTwice", "Ctrl+Ctrl+V", std::nullopt},
                    ParseCase{"NoKey", "Ctrl+Alt+", std::nullopt},
                    ParseCase{"TwoKeys", "Ctrl+V+X", std::nullopt},
                    ParseCase{"UnknownModifier", "Win+V", std::nullopt},
                    ParseCase{"PlainKey", "V", std::nullopt},
                    ParseCase{"ShiftOnly", "Shift+V", std::nullopt},
                    ParseCase{"VeryLong", std::string(5000, 'x').c_str(), std::nullopt}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct FormatCase {
    HotKey hotKey;
    const char* text;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.text; }

class HotKeyText : public testing::TestWithParam<FormatCase> {};

TEST_P(HotKeyText, IsWrittenAsAPersonReadsIt) { EXPECT_EQ(FormatHotKey(GetParam().hotKey), GetParam().text); }

// The modifiers always in the order Ctrl, Shift, Alt; keys by their names,
// and those without one by their code.
INSTANTIATE_TEST_SUITE_P(
    Values, HotKeyText,
    testing::Values(FormatCase{{MOD_CONTROL | MOD_ALT, 'K'}, "Ctrl+Alt+K"},
                    FormatCase{{MOD_ALT | MOD_SHIFT | MOD_CONTROL, 'V'}, "Ctrl+Shift+Alt+V"},
                    FormatCase{{MOD_SHIFT | MOD_ALT, VK_PRIOR}, "Shift+Alt+PageUp"},
                    FormatCase{{MOD_CONTROL, '0'}, "Ctrl+0"},
                    FormatCase{{MOD_CONTROL, VK_F5}, "Ctrl+F5"},
                    FormatCase{{MOD_CONTROL, VK_F24}, "Ctrl+F24"},
                    FormatCase{{MOD_CONTROL, VK_SPACE}, "Ctrl+Space"},
                    FormatCase{{MOD_ALT, VK_ADD}, "Alt+Num+"},
                    FormatCase{{MOD_CONTROL | MOD_SHIFT, VK_OEM_5}, "Ctrl+Shift+\\"},
                    FormatCase{{MOD_CONTROL, VK_OEM_7}, "Ctrl+'"},
                    FormatCase{{MOD_CONTROL, VK_NUMPAD0}, "Ctrl+VK60"},
                    FormatCase{{MOD_CONTROL, 0xFE}, "Ctrl+VKFE"},
                    FormatCase{{}, "None"}));

// Whatever the box can hold comes back from Set.dat as it was.
TEST(HotKeyFormat, EveryUsableKeyReadsBackAsWritten)
{
    for (UINT key = 1; key <= 0xFE; ++key) {
        const HotKey hotKey{MOD_CONTROL | MOD_ALT, key};
        const Text text = FormatHotKey(hotKey);
        const std::optional<HotKey> back = ParseHotKey(text);
        const bool modifierOrMouse = key <= VK_XBUTTON2 || key == VK_SHIFT || key == VK_CONTROL ||
                                     key == VK_MENU || key == VK_LWIN || key == VK_RWIN ||
                                     (key >= VK_LSHIFT && key <= VK_RMENU);
        if (modifierOrMouse) {
            EXPECT_FALSE(back.has_value()) << text;
        } else {
            EXPECT_EQ(back, hotKey) << text;
        }
    }
    EXPECT_EQ(FormatHotKey(kDefaultHotKey), "Ctrl+Shift+Alt+V");
    EXPECT_EQ(FormatHotKey(HotKey{}), "None");
}

class HotKeyInSetDat : public SetDatFolder {
protected:
    HotKeyInSetDat() : SetDatFolder("cliptext_hotkey") {}
};

TEST_F(HotKeyInSetDat, WithoutFileOrKeyTheDefaultHolds)
{
    EXPECT_EQ(LoadHotKey(folder_), kDefaultHotKey);
    EXPECT_EQ(GetFileAttributesA(SetDat().c_str()), INVALID_FILE_ATTRIBUTES) << "reading created the file";
    Write("[Set]\r\nHH=C:\\somewhere\r\n");
    EXPECT_EQ(LoadHotKey(folder_), kDefaultHotKey);
}

TEST_F(HotKeyInSetDat, UnreadableValueGivesTheDefault)
{
    for (const std::string& value : {std::string(), std::string("garbage"), std::string("Ctrl+F99"),
                                     std::string(20000, 'k')}) {
        Write("[Set]\r\nHotKey=" + value + "\r\n");
        EXPECT_EQ(LoadHotKey(folder_), kDefaultHotKey) << value.substr(0, 20);
    }
}

TEST_F(HotKeyInSetDat, StoredHotKeyAndNoneComeBack)
{
    const HotKey chosen{MOD_CONTROL | MOD_ALT, VK_F9};
    StoreHotKey(chosen, folder_);
    EXPECT_EQ(Read(), "[Set]\r\nHotKey=Ctrl+Alt+F9\r\n");
    EXPECT_EQ(LoadHotKey(folder_), chosen);
    StoreHotKey(HotKey{}, folder_);
    EXPECT_EQ(LoadHotKey(folder_), HotKey{}) << "a cleared hot key must stay cleared, not become the default";
}

// The lines a person or another version wrote stay byte for byte; only the
// hot key's line is new.
TEST_F(HotKeyInSetDat, OtherLinesAreKept)
{
    const std::string before = "[Other]\r\nKey=value\r\n;comment\r\n[Set]\r\nHH=C:\\Texts\r\nMore=1\r\n";
    Write(before);
    StoreHotKey(HotKey{MOD_ALT, 'Q'}, folder_);
    const std::string after = Read();
    EXPECT_EQ(after, "[Other]\r\nKey=value\r\n;comment\r\n[Set]\r\nHH=C:\\Texts\r\nMore=1\r\nHotKey=Alt+Q\r\n");
    StoreHotKey(HotKey{MOD_CONTROL, 'Q'}, folder_);
    EXPECT_EQ(Read(), "[Other]\r\nKey=value\r\n;comment\r\n[Set]\r\nHH=C:\\Texts\r\nMore=1\r\nHotKey=Ctrl+Q\r\n");
}

}  // namespace
