// What the user is told after a save: which outcomes give a notice, and the
// cause each failure names.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>

#include "capture/clipboard_save.h"
#include "ui/save_notice.h"

namespace {

const Text kPath = "C:\\文本\\2024年3月5日9时7分3秒.txt";

struct ErrorCase {
    const char* name;
    DWORD error;
    DWORD attributes;  // of the path written to
    SaveFailure expected;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class WriteError : public testing::TestWithParam<ErrorCase> {};

TEST_P(WriteError, MeansTheCauseTheUserCanActOn)
{
    EXPECT_EQ(FailureOfWrite(GetParam().error, GetParam().attributes), GetParam().expected);
}

constexpr DWORD kNone = INVALID_FILE_ATTRIBUTES;

INSTANTIATE_TEST_SUITE_P(
    Errors, WriteError,
    testing::Values(
        ErrorCase{"MissingFolder", ERROR_PATH_NOT_FOUND, kNone, SaveFailure::FolderMissing},
        ErrorCase{"DiskFull", ERROR_DISK_FULL, kNone, SaveFailure::DiskFull},
        ErrorCase{"HandleDiskFull", ERROR_HANDLE_DISK_FULL, FILE_ATTRIBUTE_NORMAL, SaveFailure::DiskFull},
        ErrorCase{"OpenElsewhere", ERROR_SHARING_VIOLATION, FILE_ATTRIBUTE_NORMAL, SaveFailure::InUse},
        ErrorCase{"LockedElsewhere", ERROR_LOCK_VIOLATION, FILE_ATTRIBUTE_NORMAL, SaveFailure::InUse},
        ErrorCase{"ReadOnlyFile", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_READONLY, SaveFailure::ReadOnly},
        ErrorCase{"HiddenFile", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_HIDDEN, SaveFailure::HiddenOrSystem},
        ErrorCase{"SystemFile", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_SYSTEM, SaveFailure::HiddenOrSystem},
        ErrorCase{"ReadOnlyAndHidden", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN,
                  SaveFailure::ReadOnly},
        ErrorCase{"FolderOfThatName", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY, SaveFailure::FolderInTheWay},
        ErrorCase{"NoRightToWrite", ERROR_ACCESS_DENIED, kNone, SaveFailure::AccessDenied},
        ErrorCase{"PlainFileRefused", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_NORMAL, SaveFailure::AccessDenied},
        ErrorCase{"WriteProtectedDisk", ERROR_WRITE_PROTECT, kNone, SaveFailure::AccessDenied},
        ErrorCase{"ForbiddenCharacter", ERROR_INVALID_NAME, kNone, SaveFailure::NameUnusable},
        ErrorCase{"PathTooLong", ERROR_FILENAME_EXCED_RANGE, kNone, SaveFailure::NameUnusable},
        ErrorCase{"EncodingNotWrittenHere", ERROR_UNSUPPORTED_TYPE, FILE_ATTRIBUTE_NORMAL, SaveFailure::UnknownEncoding},
        ErrorCase{"FileNotConvertibleToUtf8", ERROR_NO_UNICODE_TRANSLATION, FILE_ATTRIBUTE_NORMAL,
                  SaveFailure::NotConvertible},
        ErrorCase{"OutOfMemory", ERROR_NOT_ENOUGH_MEMORY, kNone, SaveFailure::TooLarge},
        ErrorCase{"SomethingElse", ERROR_GEN_FAILURE, kNone, SaveFailure::Other}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

struct NoticeCase {
    const char* name;
    SaveOutcome outcome;
    SaveTrigger trigger;
    const char* title;  // null: no notice
    const char* says;   // a part of the text
    FolderUsed used = FolderUsed::Settings;
};
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

SaveOutcome FailedFor(SaveFailure failure, DWORD error = 0) { return {SaveResult::Failed, kPath, failure, error}; }

class Notice : public testing::TestWithParam<NoticeCase> {};

TEST_P(Notice, TellsWhatBecameOfTheSave)
{
    const NoticeCase& c = GetParam();
    const std::optional<NoticeText> notice = NoticeFor(c.outcome, c.trigger, c.used);
    if (!c.title) {
        EXPECT_FALSE(notice.has_value()) << notice->title << ": " << notice->text;
        return;
    }
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->title, c.title);
    EXPECT_EQ(notice->text.rfind(kPath, 0), 0u) << "the file comes first: " << notice->text;
    EXPECT_NE(notice->text.find(c.says), Text::npos) << notice->text;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Notice,
    testing::Values(
        NoticeCase{"ClickThatWroteSaysNothing", {SaveResult::Written, kPath}, SaveTrigger::Click, nullptr, ""},
        NoticeCase{"ClickAlreadySavedSaysNothing", {SaveResult::AlreadySaved, kPath}, SaveTrigger::Click, nullptr, ""},
        NoticeCase{"HeardCopyThatWroteSaysNothing", {SaveResult::Written, kPath}, SaveTrigger::Copy, nullptr, ""},
        NoticeCase{"HeardCopyNotWantedSaysNothing", {SaveResult::NothingToSave, kPath}, SaveTrigger::Copy, nullptr,
                   ""},
        NoticeCase{"HeardCopyThatFailedIsTold", FailedFor(SaveFailure::FolderMissing), SaveTrigger::Copy, "未能保存",
                   "文件夹不存在"},
        NoticeCase{"EmptyClipboardSaysNothing", {SaveResult::NothingToSave, kPath}, SaveTrigger::HotKey, nullptr, ""},
        NoticeCase{"HotKeyThatWroteSaysSaved", {SaveResult::Written, kPath}, SaveTrigger::HotKey, "已保存", ""},
        NoticeCase{"HotKeyAlreadySavedSaysWhere", {SaveResult::AlreadySaved, kPath}, SaveTrigger::HotKey, "已保存",
                   "已保存在"},
        NoticeCase{"MissingFolder", FailedFor(SaveFailure::FolderMissing), SaveTrigger::Click, "未能保存", "文件夹不存在"},
        NoticeCase{"FolderNotInCodePage", FailedFor(SaveFailure::FolderNotInCodePage), SaveTrigger::Click, "未能保存",
                   "代码页"},
        NoticeCase{"DiskFull", FailedFor(SaveFailure::DiskFull), SaveTrigger::HotKey, "未能保存", "磁盘已满"},
        NoticeCase{"ReadOnly", FailedFor(SaveFailure::ReadOnly), SaveTrigger::Click, "未能保存", "只读"},
        NoticeCase{"HiddenOrSystem", FailedFor(SaveFailure::HiddenOrSystem), SaveTrigger::Click, "未能保存", "隐藏"},
        NoticeCase{"FolderInTheWay", FailedFor(SaveFailure::FolderInTheWay), SaveTrigger::Click, "未能保存", "文件夹"},
        NoticeCase{"InUse", FailedFor(SaveFailure::InUse), SaveTrigger::Click, "未能保存", "其他程序打开"},
        NoticeCase{"AccessDenied", FailedFor(SaveFailure::AccessDenied), SaveTrigger::Click, "未能保存", "权限"},
        NoticeCase{"NameRefused", FailedFor(SaveFailure::NameRefused), SaveTrigger::Click, "未能保存", "文件名不能用"},
        NoticeCase{"NameUnusable", FailedFor(SaveFailure::NameUnusable), SaveTrigger::Click, "未能保存", "文件名不能用"},
        NoticeCase{"ClipboardBusy", FailedFor(SaveFailure::ClipboardBusy), SaveTrigger::HotKey, "未能保存",
                   "剪贴板正被其他程序占用"},
        NoticeCase{"TooManyCopies", FailedFor(SaveFailure::TooManyCopies), SaveTrigger::Click, "未能保存", "太多"},
        NoticeCase{"UnknownEncoding", FailedFor(SaveFailure::UnknownEncoding), SaveTrigger::Copy, "未能保存", "编码"},
        NoticeCase{"NotConvertible", FailedFor(SaveFailure::NotConvertible), SaveTrigger::Copy, "未能保存",
                   "936 以外的字节"},
        // With 保存到当前文件夹 the program chose the folder: a click is told
        // too, and where the settings' folder stood in, why.
        NoticeCase{"ClickIntoTheCurrentFolderSaysSaved", {SaveResult::Written, kPath}, SaveTrigger::Click, "已保存",
                   "", FolderUsed::Current},
        NoticeCase{"ClickAlreadySavedInTheCurrentFolder", {SaveResult::AlreadySaved, kPath}, SaveTrigger::Click,
                   "已保存", "已保存在", FolderUsed::Current},
        NoticeCase{"ClickWithoutAnExplorerFolderSaysWhere", {SaveResult::Written, kPath}, SaveTrigger::Click,
                   "已保存", "资源管理器里没有打开的文件夹，已存到设置的保存文件夹。", FolderUsed::NoCurrent},
        NoticeCase{"HotKeyWhenExplorerWasLateSaysWhere", {SaveResult::Written, kPath}, SaveTrigger::HotKey, "已保存",
                   "资源管理器没有及时回答，已存到设置的保存文件夹。", FolderUsed::CurrentLate},
        NoticeCase{"EmptyClipboardInTheCurrentFolderSaysNothing", {SaveResult::NothingToSave, kPath},
                   SaveTrigger::Click, nullptr, "", FolderUsed::Current},
        NoticeCase{"CurrentFolderNotInCodePage", FailedFor(SaveFailure::FolderNotInCodePage), SaveTrigger::Click,
                   "未能保存", "代码页", FolderUsed::Current},
        NoticeCase{"PictureCut", FailedFor(SaveFailure::PictureCut), SaveTrigger::Click, "未能保存", "数据不完整"},
        NoticeCase{"PictureBadSize", FailedFor(SaveFailure::PictureBadSize), SaveTrigger::HotKey, "未能保存",
                   "宽度或高度不对"},
        NoticeCase{"PictureUnknownFormat", FailedFor(SaveFailure::PictureUnknownFormat), SaveTrigger::Click,
                   "未能保存", "压缩方式"},
        NoticeCase{"PictureNotPng", FailedFor(SaveFailure::PictureNotPng), SaveTrigger::Click, "未能保存",
                   "不是 PNG 图片"},
        NoticeCase{"PictureTooLarge", FailedFor(SaveFailure::PictureTooLarge), SaveTrigger::Click, "未能保存",
                   "图片太大"},
        NoticeCase{"PictureNotEncodedNamesTheCode", FailedFor(SaveFailure::PictureNotEncoded, 2291674944u),
                   SaveTrigger::Click, "未能保存", "编成 PNG（错误 2291674944）"},
        NoticeCase{"OtherNamesTheCode", FailedFor(SaveFailure::Other, 1234), SaveTrigger::Click, "未能保存", "1234"}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

}  // namespace
