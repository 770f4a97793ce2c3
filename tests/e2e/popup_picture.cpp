/*
 * Draws each expected item's text in the system menu font, cropped to its ink, and compares it
 * with a screenshot of a popup to tell whether an item shows and whether a mark stands left of it.
 * The constructor draws every text once; ItemShown splits the popup's inside evenly among them, so
 * the popup must list exactly those items, in order.
 */
#include "tests/e2e/popup_picture.h"

namespace e2e {

namespace {
constexpr int kFrame = 3;  // the popup's border, inside its window

ScreenShot MenuText(const Bytes& text, COLORREF paper)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The menu font and colours make the drawn text match the popup's own pixels.
    const HFONT font = CreateFontIndirectA(&metrics.lfMenuFont);
    const ScreenShot drawn = TextAsDrawn(text, font, GetSysColor(COLOR_MENUTEXT), paper);
    DeleteObject(font);
    // Cropping to ink keeps padding from deciding the comparison.
    return drawn.Cut(drawn.Ink({0, 0, drawn.Width(), drawn.Height()}, paper));
}
}  // namespace

PopupPicture::PopupPicture(const std::vector<Bytes>& items) : paper_(GetSysColor(COLOR_MENU))
{
    for (const Bytes& item : items) texts_.push_back(MenuText(item, paper_));
}

PopupPicture::Item PopupPicture::ItemShown(HWND popup, std::size_t index) const
{
    const ScreenShot shot(popup);
    const int rows = static_cast<int>(texts_.size()), right = shot.Width() - kFrame;
    const int inside = shot.Height() - 2 * kFrame;
    // Integer division spreads rows evenly: inside 144 with seven items puts index 2 from 44 to
    // 64.
    const int top = kFrame + inside * static_cast<int>(index) / rows;
    const int bottom = kFrame + inside * (static_cast<int>(index) + 1) / rows;
    const ScreenShot& text = texts_[index];
    const RECT row = shot.Ink({kFrame, top, right, bottom}, paper_);
    // A row whose whole ink is the text has no mark.
    if (shot.Cut(row) == text) return Item::Unchecked;
    // The text at the right of the row's ink, the mark at its left.
    const int textLeft = row.right - text.Width();
    const RECT textInk = shot.Ink({textLeft, top, row.right, bottom}, paper_);
    // Over four pixels of ink left of the text counts as a check mark.
    if (textLeft - row.left > 4 && shot.Cut(textInk) == text) return Item::Checked;
    return Item::Missing;
}

void PrintTo(PopupPicture::Item item, std::ostream* os)
{
    *os << (item == PopupPicture::Item::Missing   ? "missing"
            : item == PopupPicture::Item::Checked ? "checked"
                                                  : "unchecked");
}

const std::vector<Bytes>& MainPopupItems()
{
    static const std::vector<Bytes> items{"参数设置",        "复制即保存",     "追加到同一文件", "保存到当前文件夹",
                                          "打开保存文件夹", "开机启动",       "复制图片也保存"};
    return items;
}

}  // namespace e2e
