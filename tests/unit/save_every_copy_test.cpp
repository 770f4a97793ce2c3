#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "config/save_every_copy.h"
#include "set_dat_folder.h"

namespace {

class SaveEveryCopyKey : public SetDatFolder {
protected:
    SaveEveryCopyKey() : SetDatFolder("cliptext_every_copy") {}
};

TEST_F(SaveEveryCopyKey, OffWithoutAFileAndCreatesNone)
{
    EXPECT_FALSE(LoadSaveEveryCopy(folder_));
    EXPECT_EQ(GetFileAttributesA(SetDat().c_str()), INVALID_FILE_ATTRIBUTES);
}

struct KeyCase {
    const char* name;
    std::string file;
    bool on;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class SaveEveryCopyReading : public SaveEveryCopyKey, public testing::WithParamInterface<KeyCase> {};

TEST_P(SaveEveryCopyReading, IsOnOnlyForOne)
{
    Write(GetParam().file);
    EXPECT_EQ(LoadSaveEveryCopy(folder_), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveEveryCopyReading,
    testing::Values(KeyCase{"One", "[Set]\r\nHH=D:\\t\r\nSaveEveryCopy=1\r\n", true},
                    KeyCase{"OneWithBlanks", "[Set]\r\nSaveEveryCopy=  1 \r\n", true},
                    KeyCase{"OtherLetterCase", "[set]\r\nsaveeverycopy=1\r\n", true},
                    KeyCase{"Zero", "[Set]\r\nSaveEveryCopy=0\r\n", false},
                    KeyCase{"Empty", "[Set]\r\nSaveEveryCopy=\r\n", false},
                    KeyCase{"Two", "[Set]\r\nSaveEveryCopy=2\r\n", false},
                    KeyCase{"Word", "[Set]\r\nSaveEveryCopy=on\r\n", false},
                    KeyCase{"OnlyTheFolderKey", "[Set]\r\nHH=D:\\t\r\n", false},
                    KeyCase{"OtherSection", "[Else]\r\nSaveEveryCopy=1\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveEveryCopyKey, StoringKeepsEveryOtherLine)
{
    Write("[First]\r\na=1\r\n[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\nY=3\r\n[Last]\r\nb=4\r\n");
    StoreSaveEveryCopy(true, folder_);
    EXPECT_EQ(Read(), "[First]\r\na=1\r\n[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\nY=3\r\nSaveEveryCopy=1\r\n[Last]\r\nb=4\r\n");
    EXPECT_TRUE(LoadSaveEveryCopy(folder_));
    StoreSaveEveryCopy(false, folder_);
    EXPECT_EQ(Read(), "[First]\r\na=1\r\n[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\nY=3\r\nSaveEveryCopy=0\r\n[Last]\r\nb=4\r\n");
    EXPECT_FALSE(LoadSaveEveryCopy(folder_));
}

}  // namespace
