#pragma once
// The main window's popup menu as a user sees it. Another process cannot read
// a popup menu's items, so the popup's pixels are read: each item's row is
// compared with its text drawn here in the menu font, and a check mark is ink
// left of the text.
#include <windows.h>

#include <ostream>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {

class PopupPicture {
public:
    enum class Item { Missing, Unchecked, Checked };

    // The popup's items, top first, all of one height.
    explicit PopupPicture(const std::vector<Bytes>& items);

    // Item `index` as `popup` shows it: Missing where a row does not show
    // its text.
    Item ItemShown(HWND popup, std::size_t index) const;

private:
    COLORREF paper_;
    std::vector<ScreenShot> texts_;
};

void PrintTo(PopupPicture::Item item, std::ostream* os);

// The items of the main window's popup, in order.
const std::vector<Bytes>& MainPopupItems();

}  // namespace e2e
