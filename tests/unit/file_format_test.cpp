// The file format in Set.dat (文件编码, 换行符): what each value reads as,
// unreadable ones as the defaults, and a store that writes only a key whose
// value changes, keeping every other line.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "config/file_format.h"
#include "set_dat_folder.h"

namespace {

// Gives the suite its own folder through SetDatFolder, with `folder_`, Write, Read and Exists used
// below.
class FileFormatInSetDat : public SetDatFolder {
protected:
    FileFormatInSetDat() : SetDatFolder("cliptext_file_format") {}
};

// Equality by both fields, since the tests compare whole formats.
bool Same(FileFormat a, FileFormat b) { return a.encoding == b.encoding && a.lineEnds == b.lineEnds; }

TEST_F(FileFormatInSetDat, IsTheDefaultWithoutAFileAndCreatesNone)
{
    EXPECT_TRUE(Same(LoadFileFormat(folder_), FileFormat{}));
    // Loading must only read: with no Set.dat, nothing may be created.
    EXPECT_FALSE(Exists());
}

TEST_F(FileFormatInSetDat, ReadsEachValueAndTakesAnyOtherForTheDefault)
{
    struct Row {
        const char* file;
        FileFormat format;
    };
    // What the rows show. Case and surrounding spaces are ignored. Near misses, numbers, empty
    // values, longer text and keys under another section all give the default. A missing key
    // defaults only itself, as the last row keeps LF.
    const Row rows[] = {
        {"[Set]\r\nFileEncoding=UTF-8\r\nLineEnds=LF\r\n", {EncodingChoice::Utf8, LineEndChoice::Lf}},
        {"[Set]\r\nFileEncoding=UTF-8 BOM\r\nLineEnds=CRLF\r\n", {EncodingChoice::Utf8Bom, LineEndChoice::Crlf}},
        {"[Set]\r\nFileEncoding=utf-8 bom\r\nLineEnds=  lf \r\n", {EncodingChoice::Utf8Bom, LineEndChoice::Lf}},
        {"[Set]\r\nFileEncoding=Auto\r\nLineEnds=AsCopied\r\n", {}},
        {"[Set]\r\nFileEncoding=UTF8\r\nLineEnds=CR\r\n", {}},
        {"[Set]\r\nFileEncoding=1\r\nLineEnds=2\r\n", {}},
        {"[Set]\r\nFileEncoding=\r\nLineEnds=\r\n", {}},
        {"[Set]\r\nFileEncoding=UTF-8 BOM and then a great deal more\r\nLineEnds=LFLFLFLFLFLFLFLFLFLF\r\n", {}},
        {"[Else]\r\nFileEncoding=UTF-8\r\nLineEnds=LF\r\n[Set]\r\n", {}},
        {"[Set]\r\nLineEnds=LF\r\n", {EncodingChoice::Auto, LineEndChoice::Lf}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // Each row replaces the whole file, so no row sees an earlier row's keys.
        Write(row.file);
        EXPECT_TRUE(Same(LoadFileFormat(folder_), row.format));
    }
}

TEST_F(FileFormatInSetDat, StoresOnlyWhatChangesAndKeepsEveryOtherLine)
{
    const std::string before = "; mine\r\n[Set]\r\nHH=D:\\t\r\n[Else]\r\nk=v\r\n";
    Write(before);
    // The defaults equal what a missing key reads as, so storing them writes nothing, yet still
    // reports stored.
    EXPECT_TRUE(StoreFileFormat({}, folder_).stored);
    EXPECT_EQ(Read(), before) << "the defaults were written";

    // Only the encoding differs from what is read, so only FileEncoding is added, at the end of
    // [Set] and before [Else]. AsCopied stays unwritten.
    EXPECT_TRUE(StoreFileFormat({EncodingChoice::Utf8Bom, LineEndChoice::AsCopied}, folder_).stored);
    EXPECT_EQ(Read(), "; mine\r\n[Set]\r\nHH=D:\\t\r\nFileEncoding=UTF-8 BOM\r\n[Else]\r\nk=v\r\n");

    EXPECT_TRUE(StoreFileFormat({EncodingChoice::Utf8, LineEndChoice::Lf}, folder_).stored);
    EXPECT_EQ(Read(), "; mine\r\n[Set]\r\nHH=D:\\t\r\nFileEncoding=UTF-8\r\nLineEnds=LF\r\n[Else]\r\nk=v\r\n");
    EXPECT_TRUE(Same(LoadFileFormat(folder_), {EncodingChoice::Utf8, LineEndChoice::Lf}));

    // Back to the defaults: the keys stay, holding them.
    EXPECT_TRUE(StoreFileFormat({}, folder_).stored);
    EXPECT_TRUE(Same(LoadFileFormat(folder_), {}));
    // Each key is rewritten in its own place, and the comment line, HH and [Else] stay untouched.
    EXPECT_EQ(Read(), "; mine\r\n[Set]\r\nHH=D:\\t\r\nFileEncoding=Auto\r\nLineEnds=AsCopied\r\n[Else]\r\nk=v\r\n");
}

TEST_F(FileFormatInSetDat, StoresEveryChoiceAsItIsReadBack)
{
    // The nine pairs run in order over one file, so most stores change a key already written by
    // the one before.
    for (const auto encoding : {EncodingChoice::Auto, EncodingChoice::Utf8, EncodingChoice::Utf8Bom})
        for (const auto lineEnds : {LineEndChoice::AsCopied, LineEndChoice::Crlf, LineEndChoice::Lf}) {
            ASSERT_TRUE(StoreFileFormat({encoding, lineEnds}, folder_).stored);
            EXPECT_TRUE(Same(LoadFileFormat(folder_), {encoding, lineEnds}));
        }
}

}  // namespace
