#include "ui/save_notice.h"

#include <string>

#include "platform/notice_window.h"

namespace {

// A failure stays long enough to read a path and a cause; a success is a glance.
constexpr UINT kFailureShownMs = 8000;
constexpr UINT kSuccessShownMs = 3000;

// The cause of a failure that is told the same way every time; null for one
// that names a number.
const char* FixedCauseOf(SaveFailure failure)
{
    switch (failure) {
    case SaveFailure::NameRefused:
        return "这个文件名不能用：它含有冒号，或是设备名（如 CON、NUL、COM1），文字会存到找不到的地方。";
    case SaveFailure::ClipboardBusy:
        return "剪贴板正被其他程序占用，读不到其中的文字。请稍后再试。";
    case SaveFailure::FolderMissing:
        return "文件夹不存在。请在“参数设置”里重新选择保存文件夹。";
    case SaveFailure::FolderNotInCodePage:
        return "保存文件夹的路径里有本程序所用的代码页（中文 936）没有的字符，Windows 把它们换成了“?”，"
               "这样的路径不指向任何文件夹。请在“参数设置”里另选一个文件夹。";
    case SaveFailure::DiskFull:
        return "磁盘已满。";
    case SaveFailure::ReadOnly:
        return "同名文件是只读的，没有改动它。";
    case SaveFailure::HiddenOrSystem:
        return "同名文件是隐藏文件或系统文件，没有改动它。";
    case SaveFailure::FolderInTheWay:
        return "已有同名的文件夹。";
    case SaveFailure::InUse:
        return "文件正被其他程序打开。请关闭它后再试。";
    case SaveFailure::AccessDenied:
        return "没有在这里写入文件的权限。";
    case SaveFailure::NameUnusable:
        return "这个文件名不能用：含有 \\ / : * ? \" < > | 等字符，或路径太长。";
    case SaveFailure::TooManyCopies:
        return "同一时间名的文件已有太多份。";
    case SaveFailure::UnknownEncoding:
        return "文件的编码不是本程序能续写的（它只续写 UTF-8、UTF-16 LE 和中文 936 的文件），没有改动它。";
    case SaveFailure::NotConvertible:
        return "文件里有中文 936 以外的字节，无法原样改存为 UTF-8，没有改动它。";
    case SaveFailure::PictureCut:
        return "图片的数据不完整：它的头部所说的大小超出了剪贴板上的数据。";
    case SaveFailure::PictureBadSize:
        return "图片的宽度或高度不对（为零、为负或大得不合理）。";
    case SaveFailure::PictureUnknownFormat:
        return "图片的格式（每像素位数或压缩方式）不是本程序认识的。";
    case SaveFailure::PictureNotPng:
        return "剪贴板上标为“PNG”的数据不是 PNG 图片。";
    case SaveFailure::PictureTooLarge:
        return "图片太大，剩下的内存放不下它。";
    case SaveFailure::TooLarge:
    case SaveFailure::PictureNotEncoded:
    case SaveFailure::None:
    case SaveFailure::Other:
        break;
    }
    return nullptr;
}

Text CauseOf(const SaveOutcome& o)
{
    Text text;  // appended: a Text made from a pointer would bring a null check that throws
    if (const char* cause = FixedCauseOf(o.failure)) return text += cause;
    if (o.failure == SaveFailure::TooLarge)
        return "文字太大（" + Decimal(static_cast<unsigned long>(o.textBytes / 1024 + 1)) + " KB），剩下的内存放不下它，没有保存。";
    if (o.failure == SaveFailure::PictureNotEncoded)
        return "Windows 的图像组件未能把图片编成 PNG（错误 " + Decimal(o.error) + "）。";
    return "系统错误 " + Decimal(o.error) + "。";
}

// Where the settings' folder stood in for the folder open in Explorer.
const char* StandInOf(FolderUsed used)
{
    switch (used) {
    case FolderUsed::NoCurrent:
        return "\r\n资源管理器里没有打开的文件夹，已存到设置的保存文件夹。";
    case FolderUsed::CurrentLate:
        return "\r\n资源管理器没有及时回答，已存到设置的保存文件夹。";
    case FolderUsed::Settings:
    case FolderUsed::Current:
        break;
    }
    return "";
}

}  // namespace

std::optional<NoticeText> NoticeFor(const SaveOutcome& outcome, SaveTrigger trigger, FolderUsed used)
{
    if (outcome.result == SaveResult::Failed) return NoticeText{"未能保存", outcome.path + "\r\n" + CauseOf(outcome)};
    if (outcome.result == SaveResult::NothingToSave || (trigger != SaveTrigger::HotKey && used == FolderUsed::Settings))
        return std::nullopt;
    Text text = outcome.path;
    if (outcome.result == SaveResult::AlreadySaved) text += "\r\n这段文字已保存在这个文件里。";
    return NoticeText{"已保存", text + StandInOf(used)};
}

void TellSaveOutcome(HWND window, const SaveOutcome& outcome, SaveTrigger trigger, FolderUsed used)
{
    const std::optional<NoticeText> notice = NoticeFor(outcome, trigger, used);
    if (!notice) return;
    const bool failed = outcome.result == SaveResult::Failed;
    ShowNotice(window, notice->title, notice->text, failed ? kFailureShownMs : kSuccessShownMs,
               failed ? Text() : outcome.path);
}

void TellSaveFailureAtTheEnd(HWND window, const SaveOutcome& outcome, SaveTrigger trigger)
{
    if (outcome.result != SaveResult::Failed) return;
    if (const std::optional<NoticeText> notice = NoticeFor(outcome, trigger))
        MessageBoxA(window, notice->text.c_str(), notice->title.c_str(), MB_OK | MB_ICONWARNING);
}
