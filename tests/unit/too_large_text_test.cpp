// A clipboard text too large for the memory left, as a few hundred MB are in
// the 32-bit program: the reader and the converter fail the save, which the
// notice tells with the text's size, the clipboard is let go, and the program
// goes on (the allocation that fails would end it in the fatal-error box).
// The memory is made to run out at a size of the test's choosing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "capture/clipboard.h"
#include "capture/clipboard_save.h"
#include "platform/memory.h"
#include "temp_folder.h"
#include "ui/save_notice.h"

namespace {

using namespace test_files;

bool PutOnClipboard(UINT format, const void* data, std::size_t size)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    const bool put = block && SetClipboardData(format, block);
    return CloseClipboard() && put;
}

bool PutAnsi(const std::string& text) { return PutOnClipboard(CF_TEXT, text.c_str(), text.size() + 1); }
bool PutUnicode(const std::wstring& text)
{
    return PutOnClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

// Whether another thread can open the clipboard now: not while this one
// holds it.
bool ClipboardFree()
{
    bool opened = false;
    std::thread([&] {
        opened = OpenClipboard(nullptr) != 0;
        if (opened) CloseClipboard();
    }).join();
    return opened;
}

class TooLargeText : public TempFolder {
protected:
    TooLargeText() : TempFolder("cliptext_too_large") {}
    void TearDown() override
    {
        RefuseAllocationsFrom(0);
        TempFolder::TearDown();
    }
};

// --- the reader and the converter --------------------------------------------

constexpr std::size_t kUnits = 2000;

struct ReadCase {
    const char* label;
    bool (*put)();
    std::size_t refusedFrom;  // the first size the memory cannot give
    std::size_t size;         // the text's size on the clipboard
};
void PrintTo(const ReadCase& row, std::ostream* os) { *os << row.label; }

class TooLargeRead : public TooLargeText, public testing::WithParamInterface<ReadCase> {};

TEST_P(TooLargeRead, FailsWithTheClipboardLetGo)
{
    const ReadCase& c = GetParam();
    ASSERT_TRUE(c.put());
    RefuseAllocationsFrom(c.refusedFrom);
    Text text = "left over";
    std::size_t size = 0;
    EXPECT_EQ(ReadClipboardText(text, {}, PrivacyMarks::Ignored, &size), ClipboardText::TooLarge);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(size, c.size);
    EXPECT_TRUE(ClipboardFree()) << "the clipboard is still open";
    // With the memory back, the same text is read.
    RefuseAllocationsFrom(0);
    EXPECT_EQ(ReadClipboardText(text), ClipboardText::Read);
    EXPECT_FALSE(text.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TooLargeRead,
    testing::Values(
        // Copied out of the clipboard: no room for the copy.
        ReadCase{"AnsiCopy", [] { return PutAnsi(std::string(kUnits, 'a')); }, kUnits / 2, kUnits},
        ReadCase{"UnicodeCopy", [] { return PutUnicode(std::wstring(kUnits, L'a')); }, kUnits, 2 * kUnits},
        // The copy fits; its file's bytes do not: an emoji takes the UTF-8
        // with a byte-order mark, four bytes a pair, more than the copy.
        ReadCase{"UnicodeConversion",
                 [] {
                     std::wstring pairs;
                     for (std::size_t i = 0; i < kUnits / 2; ++i) pairs += L"\U0001F600";
                     return PutUnicode(pairs);
                 },
                 2 * kUnits + 3, 2 * kUnits}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

// --- the save and its notice -------------------------------------------------

TEST_F(TooLargeText, IsAFailedSaveToldWithItsSize)
{
    ASSERT_TRUE(PutUnicode(std::wstring(kUnits, L'字')));
    RefuseAllocationsFrom(kUnits);
    const SaveOutcome outcome = SaveClipboard(folder_.substr(0, folder_.size() - 1), "大文字", true);
    EXPECT_EQ(outcome.result, SaveResult::Failed);
    EXPECT_EQ(outcome.failure, SaveFailure::TooLarge);
    EXPECT_TRUE(NamesIn(folder_).empty());
    const std::optional<NoticeText> notice = NoticeFor(outcome, SaveTrigger::Click);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title, "未能保存");
    EXPECT_NE(notice->text.find("（4 KB）"), std::string::npos) << notice->text;
    EXPECT_NE(notice->text.find("内存"), std::string::npos) << notice->text;
}

// A collecting save whose text cannot be made wide leaves the file as it was.
TEST_F(TooLargeText, LeavesTheCollectingFileAsItWas)
{
    const std::string before = "2024年3月5日9时7分3秒\r\n旧的摘录";
    ASSERT_TRUE(Put(folder_ + "笔记.txt", before));
    ASSERT_TRUE(PutAnsi(std::string(kUnits, 'a')));
    RefuseAllocationsFrom(kUnits + 100);  // room for the copy, not for its wide form
    const SaveOutcome outcome = CollectClipboard(folder_.substr(0, folder_.size() - 1), "笔记", true, LocalDateTimeNow());
    EXPECT_EQ(outcome.result, SaveResult::Failed);
    EXPECT_EQ(outcome.failure, SaveFailure::TooLarge);
    EXPECT_EQ(Read(folder_ + "笔记.txt"), before);
}

}  // namespace
