#include "capture/clipboard_save.h"

#include "app/program_state.h"
#include "capture/clipboard.h"
#include "capture/date_time.h"
#include "capture/file_writer.h"
#include "capture/input_box.h"
#include "capture/numbered_copy.h"
#include "capture/typed_name.h"

namespace {

// Writes the clipboard's text under the time name `stem`.txt or, where a file
// with other bytes has that name, under its first free numbered copy (two
// saves in one second must not lose the first text). Nothing is written
// where the name or a copy before the free one holds that text already. A
// clipboard without text gives an empty file, but only under the name itself
// and only where there was no file.
void SaveClipboardUnderTimeName(const Text& stem)
{
    Text text;
    switch (ReadClipboardText(text)) {
    case ClipboardText::Read:
        SaveAsNewCopy(stem, BytesOf(text));
        break;
    case ClipboardText::Absent:
        WriteBytesToNewFile(NumberedCopyPath(stem, 1), BytesOf(text));
        break;
    case ClipboardText::Unknown:
        break;
    }
}

}  // namespace

void SaveClipboard(HWND owner, bool nameByUser)
{
    Text name;
    if (nameByUser) {
        if (!PromptForText(owner, "请输入自定义文件名,不包含后缀", "请输入要保存的文件名(不包含后缀)", name))
            return;
        // Such a name would put the text where the user never finds it.
        if (!IsSafeTypedName(name)) return;
    } else {
        name = FormatDateTime(LocalDateTimeNow());
    }
    // The clipboard is read only now, after the input box has closed.
    const Text stem = SaveDirectory() + "\\" + name;
    if (nameByUser)
        SaveClipboardToFile(stem + ".txt");  // the user chose the name: a file of that name is replaced
    else
        SaveClipboardUnderTimeName(stem);
}

void SaveClipboardToFile(const Text& path)
{
    Text text;
    switch (ReadClipboardText(text)) {
    case ClipboardText::Read:
        WriteBytesToFile(path, BytesOf(text));
        break;
    case ClipboardText::Absent:
        // Nothing to save must not empty a file the user already has.
        WriteBytesToNewFile(path, BytesOf(text));
        break;
    case ClipboardText::Unknown:
        break;
    }
}
