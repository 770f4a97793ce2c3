// The Set.dat key of 复制图片也保存: on only for 1, off by default, and stored
// without touching any other line.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "config/save_copied_pictures.h"
#include "set_dat_folder.h"

namespace {

// Each test works in its own Set.dat folder, named for this key.
class SaveCopiedPicturesKey : public SetDatFolder {
protected:
    SaveCopiedPicturesKey() : SetDatFolder("cliptext_copied_pictures") {}
};

TEST_F(SaveCopiedPicturesKey, OffWithoutAFileAndCreatesNone)
{
    EXPECT_FALSE(LoadSaveCopiedPictures(folder_));
    // Loading must not create Set.dat when it is absent.
    EXPECT_EQ(GetFileAttributesA(SetDat().c_str()), INVALID_FILE_ATTRIBUTES);
}

struct PicturesKeyCase {
    const char* name;
    std::string file;
    bool on;
};
void PrintTo(const PicturesKeyCase& c, std::ostream* os) { *os << c.name; }

class SaveCopiedPicturesReading : public SaveCopiedPicturesKey, public testing::WithParamInterface<PicturesKeyCase> {};

TEST_P(SaveCopiedPicturesReading, IsOnOnlyForOne)
{
    // Write puts the case's bytes into Set.dat before the load.
    Write(GetParam().file);
    EXPECT_EQ(LoadSaveCopiedPictures(folder_), GetParam().on);
}

// Only SaveCopiedPictures=1 under [Set] turns the setting on; SaveEveryCopy=1 alone does not, nor
// does 1 in another section or a word such as yes.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveCopiedPicturesReading,
    testing::Values(PicturesKeyCase{"One", "[Set]\r\nSaveEveryCopy=1\r\nSaveCopiedPictures=1\r\n", true},
                    PicturesKeyCase{"Zero", "[Set]\r\nSaveCopiedPictures=0\r\n", false},
                    PicturesKeyCase{"Word", "[Set]\r\nSaveCopiedPictures=yes\r\n", false},
                    PicturesKeyCase{"OnlyEveryCopy", "[Set]\r\nSaveEveryCopy=1\r\n", false},
                    PicturesKeyCase{"OtherSection", "[Else]\r\nSaveCopiedPictures=1\r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveCopiedPicturesKey, StoringKeepsEveryOtherLine)
{
    Write("[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\nSaveEveryCopy=1\r\n[Last]\r\nb=4\r\n");
    StoreSaveCopiedPictures(true, folder_);
    // The new key goes in as the last line of [Set], before [Last], and the GBK folder line's
    // bytes come back unchanged.
    EXPECT_EQ(Read(), "[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\nSaveEveryCopy=1\r\nSaveCopiedPictures=1\r\n[Last]\r\nb=4\r\n");
    EXPECT_TRUE(LoadSaveCopiedPictures(folder_));
    // Storing false afterwards must turn the setting off again.
    StoreSaveCopiedPictures(false, folder_);
    EXPECT_FALSE(LoadSaveCopiedPictures(folder_));
}

}  // namespace
