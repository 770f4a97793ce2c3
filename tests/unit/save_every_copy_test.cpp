// The on-or-off settings of the popup in Set.dat: each on only for 1, off by
// default and without a file, and stored without touching any other line.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "config/collect_into_one_file.h"
#include "config/save_copied_pictures.h"
#include "config/save_every_copy.h"
#include "config/save_to_current_folder.h"
#include "set_dat_folder.h"

namespace {

struct Switch {
    const char* key;
    bool (*load)(const Text& folder);
    SettingWrite (*store)(bool on, const Text& folder);
};
void PrintTo(const Switch& s, std::ostream* os) { *os << s.key; }

const Switch kSwitches[] = {
    {"SaveEveryCopy", LoadSaveEveryCopy, StoreSaveEveryCopy},
    {"SaveCopiedPictures", LoadSaveCopiedPictures, StoreSaveCopiedPictures},
    {"CollectIntoOneFile", LoadCollectIntoOneFile, StoreCollectIntoOneFile},
    {"SaveToCurrentFolder", LoadSaveToCurrentFolder, StoreSaveToCurrentFolder},
};

// A file's text with each "K" standing for the switch's key.
std::string WithKey(std::string text, const std::string& key)
{
    for (std::size_t at = 0; (at = text.find('K', at)) != std::string::npos; at += key.size()) text.replace(at, 1, key);
    return text;
}

class SwitchInSetDat : public SetDatFolder, public testing::WithParamInterface<Switch> {
protected:
    SwitchInSetDat() : SetDatFolder("cliptext_switch") {}
};

TEST_P(SwitchInSetDat, IsOffWithoutAFileAndCreatesNone)
{
    EXPECT_FALSE(GetParam().load(folder_));
    EXPECT_EQ(GetFileAttributesA(SetDat().c_str()), INVALID_FILE_ATTRIBUTES);
}

// Every other switch is on in each file: only the switch's own key counts.
TEST_P(SwitchInSetDat, IsOnOnlyForOne)
{
    std::string others;
    for (const Switch& s : kSwitches)
        if (std::string(s.key) != GetParam().key) others += std::string(s.key) + "=1\r\n";
    struct Row {
        const char* name;
        const char* file;
        bool on;
    };
    const Row rows[] = {
        {"One", "[Set]\r\nHH=D:\\t\r\nK=1\r\n", true},
        {"OneWithBlanks", "[Set]\r\nK=  1 \r\n", true},
        {"Zero", "[Set]\r\nK=0\r\n", false},
        {"Empty", "[Set]\r\nK=\r\n", false},
        {"Two", "[Set]\r\nK=2\r\n", false},
        {"Word", "[Set]\r\nK=on\r\n", false},
        {"OnlyTheOthers", "[Set]\r\nHH=D:\\t\r\n", false},
        {"OtherSection", "[Else]\r\nK=1\r\n[Set]\r\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write(WithKey(row.file, GetParam().key) + others);
        EXPECT_EQ(GetParam().load(folder_), row.on);
    }
    Write(WithKey("[set]\r\nK=1\r\n", GetParam().key).replace(7, 1, 1, static_cast<char>(GetParam().key[0] + 32)));
    EXPECT_TRUE(GetParam().load(folder_)) << "another letter case";
}

TEST_P(SwitchInSetDat, StoringKeepsEveryOtherLine)
{
    const std::string before = "[First]\r\na=1\r\n[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\nY=3\r\n";
    Write(before + "[Last]\r\nb=4\r\n");
    EXPECT_TRUE(GetParam().store(true, folder_).stored);
    EXPECT_EQ(Read(), before + WithKey("K=1\r\n", GetParam().key) + "[Last]\r\nb=4\r\n");
    EXPECT_TRUE(GetParam().load(folder_));
    EXPECT_TRUE(GetParam().store(false, folder_).stored);
    EXPECT_EQ(Read(), before + WithKey("K=0\r\n", GetParam().key) + "[Last]\r\nb=4\r\n");
    EXPECT_FALSE(GetParam().load(folder_));
}

INSTANTIATE_TEST_SUITE_P(Keys, SwitchInSetDat, testing::ValuesIn(kSwitches),
                         [](const auto& info) { return std::string(info.param.key); });

}  // namespace
