#include "capture/privacy_marks.h"

namespace {

bool Present(UINT format) { return format != 0 && IsClipboardFormatAvailable(format); }

// Only a DWORD 0 says no: a block too short to hold one, or none at all
// (a delayed rendering its program did not give), says nothing.
bool DwordSaysNo(UINT format)
{
    if (!Present(format)) return false;
    const HANDLE data = GetClipboardData(format);
    if (!data || GlobalSize(data) < sizeof(DWORD)) return false;
    const auto* value = static_cast<const DWORD*>(GlobalLock(data));
    if (!value) return false;
    const bool no = *value == 0;
    GlobalUnlock(data);
    return no;
}

}  // namespace

PrivacyMarkFormats LookUpPrivacyMarkFormats()
{
    return {RegisterClipboardFormatA("Clipboard Viewer Ignore"),
            RegisterClipboardFormatA("ExcludeClipboardContentFromMonitorProcessing"),
            RegisterClipboardFormatA("CanIncludeInClipboardHistory"),
            RegisterClipboardFormatA("CanUploadToCloudClipboard")};
}

bool ClipboardMarkedPrivate(const PrivacyMarkFormats& formats)
{
    return Present(formats.viewerIgnore) || Present(formats.excludeFromMonitors) ||
           DwordSaysNo(formats.canIncludeInHistory) || DwordSaysNo(formats.canUploadToCloud);
}
