#include "ui/setting_notice.h"

#include "platform/notice_window.h"

namespace {

constexpr UINT kShownMs = 8000;  // as long as a failed save's notice

// Why, in a few words, into `cause`.
void WriteCause(DWORD error, char (&cause)[128])
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_READ_ONLY:
        lstrcpyA(cause, "没有写入的权限：文件是只读的，或所在的文件夹、磁盘不许写入。");
        break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        lstrcpyA(cause, "磁盘已满。");
        break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        lstrcpyA(cause, "文件正被其他程序打开。");
        break;
    default:
        wsprintfA(cause, "系统错误 %lu。", error);
    }
}

void Tell(HWND anchor, const char* title, const Text& where, DWORD error, const char* after)
{
    char cause[128];
    WriteCause(error, cause);
    ShowNotice(anchor, title, where + "\r\n" + cause + after, kShownMs);
}

}  // namespace

void TellSettingNotKept(HWND anchor, const Text& file, DWORD error)
{
    Tell(anchor, "未能保存设置", file, error, "\r\n这次运行中仍按新的设置工作，下次启动时不再有效。");
}

void TellListeningFailed(HWND anchor, DWORD error)
{
    char text[160];
    wsprintfA(text, "系统不让程序收听剪贴板的变化（错误 %lu），复制即保存没有打开。", error);
    ShowNotice(anchor, "未能打开复制即保存", text, kShownMs);
}

void TellSignInStartNotChanged(HWND anchor, const Text& value, bool starting, DWORD error)
{
    Tell(anchor, starting ? "未能设置开机启动" : "未能取消开机启动", value, error, "");
}
