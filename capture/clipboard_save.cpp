#include "capture/clipboard_save.h"

#include <utility>

#include "capture/clipboard.h"
#include "capture/file_writer.h"
#include "capture/numbered_copy.h"
#include "capture/typed_name.h"

namespace {

// How a save treats a file that already has its name.
enum class Taken {
    Replace,      // a typed name: the user chose it
    NumberedCopy, // a time name: two saves in one second must not lose the first text
};

// Writes the clipboard's text to `stem`.txt. Where a file has that name, a
// typed name replaces it; a time name goes to its first free numbered copy,
// and nothing is written where the name or a copy before the free one holds
// that text already. A clipboard without text gives an empty file, but only
// under the name itself and only where there was no file; one that cannot be
// read writes nothing. A copy the listener heard is saved only when its text
// is `heard`'s Wanted.
void SaveClipboardUnder(const Text& stem, Taken taken, HeardCopies* heard)
{
    const Text path = NumberedCopyPath(stem, 1);
    Text text;
    switch (ReadClipboardText(text)) {
    case ClipboardText::Read:
        if (taken == Taken::Replace)
            WriteBytesToFile(path, BytesOf(text));
        else if (!heard)
            SaveAsNewCopy(stem, BytesOf(text));
        else if (heard->Wanted(text))
            heard->Saved(SaveAsNewCopy(stem, BytesOf(text)).outcome, std::move(text));
        break;
    case ClipboardText::Absent:
        // Nothing to save must not empty a file the user already has; a
        // copied picture or copied files are not the listener's to keep.
        if (!heard) WriteBytesToNewFile(path, BytesOf(text));
        break;
    case ClipboardText::Unknown:
        break;
    }
}

}  // namespace

void SaveClipboard(const Text& folder, const Text& name, bool nameTyped, HeardCopies* heard)
{
    // Such a name would put the text where the user never finds it.
    if (nameTyped && !IsSafeTypedName(name)) return;
    SaveClipboardUnder(folder + "\\" + name, nameTyped ? Taken::Replace : Taken::NumberedCopy, heard);
}
