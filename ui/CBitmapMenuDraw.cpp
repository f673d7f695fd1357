// How bitmap menu items are measured and drawn (the themed look: a coloured
// picture margin, flat selection boxes, hand-drawn check marks), and the
// style that lets a QMenu hand its items to the menu object.
#include "ui/CBitmapMenu.h"

#include "ui/SysColours.h"
#include "ui/WinRect.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <cmath>

using namespace Kve;

namespace
{

QColor Q(COLORREF c) { return ToQColor(c); }

// Null for a null widget and for one without the property, since an empty QVariant yields a null
// pointer. The style takes null as "not a bitmap menu" and falls back to the base style.
const CBitmapMenu* MenuOf(const QWidget* widget)
{
    return widget ? static_cast<const CBitmapMenu*>(widget->property("kveBitmapMenu").value<void*>()) : nullptr;
}

/// Hands the items of bitmap menus to their menu objects.
class CBitmapMenuStyle : public QProxyStyle
{
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const CBitmapMenu* menu = MenuOf(widget);
        if (type != CT_MenuItem || !item || !menu)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // The option does not name its action, so a temporary record stands in. Text and separator
        // flag are enough because MeasureItem reads nothing else from a record.
        CBitmapMenuData record;
        record.text = item->text;
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            record.flags = MF_SEPARATOR;
        // A menu leaves out items of no width: the separator's width 0 means
        // "as wide as the menu".
        const QSize measured = menu->MeasureItem(record);
        return {std::max(1, measured.width()), measured.height()};
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        const CBitmapMenu* menu = MenuOf(widget);
        const auto* qmenu = qobject_cast<const QMenu*>(widget);
        if (element == CE_MenuItem && item && menu && qmenu)
        {
            // The action is found by the centre of the row being painted, and its index picks the
            // record. This holds only while records and actions are in the same order.
            QAction* action = qmenu->actionAt(option->rect.center());
            const int position = action ? int(qmenu->actions().indexOf(action)) : -1;
            // Items marked kvePlain, the top level set by SetItemStrings, stay with the base
            // style.
            if (const CBitmapMenuData* record = menu->Record(position);
                record && !action->property("kvePlain").toBool())
            {
                std::uint32_t state = 0;
                if (option->state & State_Selected)
                    state |= CBitmapMenu::ODS_SELECTED;
                if (!(option->state & State_Enabled))
                    state |= CBitmapMenu::ODS_GRAYED;
                if (item->checked)
                    state |= CBitmapMenu::ODS_CHECKED;
                menu->DrawItem(*painter, option->rect, state, *record);
                // DrawItem fills the whole row, so the arrow has to come after it. A row 22 high
                // gets an arrow 11 square, starting 5 below the row's top.
                if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
                {
                    // The arrow of a popup item, as the system adds it.
                    QStyleOption arrow(*option);
                    const int side = option->rect.height() / 2;
                    arrow.rect = QRect(option->rect.right() - side - 2, option->rect.top() + side / 2, side, side);
                    QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
                }
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Without margins the picture column and the selection box reach the edges of the menu.
        if (MenuOf(widget) && (metric == PM_MenuHMargin || metric == PM_MenuVMargin))
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QStyle* CBitmapMenu::MenuStyle()
{
    // One style serves all bitmap menus and is never deleted; QWidget::setStyle takes no
    // ownership, so it has to outlive each menu using it.
    static auto* style = new CBitmapMenuStyle;
    return style;
}

bool CBitmapMenu::IsThemed()
{
    return !IsClassicTheme();
}

bool CBitmapMenu::IsClassicTheme()
{
    return false; // there is no classic desktop theme to follow here
}

COLORREF CBitmapMenu::LightenColor(COLORREF colour, double fraction)
{
    // Written as a negation so that NaN is refused as well; a fraction outside (0, 1] leaves the
    // colour as it is. In range, 192 at 0.25 becomes 192 + 63 * 0.25 = 207.75, cut to 207, and 1.0
    // gives white.
    if (!(fraction > 0.0 && fraction <= 1.0))
        return colour;
    const auto up = [fraction](int v) { return int(v + (255 - v) * fraction); };
    return RGB(up(GetRValue(colour)), up(GetGValue(colour)), up(GetBValue(colour)));
}

COLORREF CBitmapMenu::DarkenColor(COLORREF colour, double fraction)
{
    if (!(fraction > 0.0 && fraction <= 1.0))
        return colour;
    // Scales each channel towards black: 200 at 0.25 gives 150, and 1.0 gives 0.
    const auto down = [fraction](int v) { return int(v - v * fraction); };
    return RGB(down(GetRValue(colour)), down(GetGValue(colour)), down(GetBValue(colour)));
}

QSize CBitmapMenu::MeasureItem(const CBitmapMenuData& record) const
{
    if (record.flags & MF_SEPARATOR)
        return {0, std::max(GetMenuHeight() / 2, (m_imageHeight + 7) / 2)};
    const QFontMetrics metrics(QApplication::font("QMenu"));
    // The 15 is the 7 that DrawItem adds to the picture column plus the 8 it leaves before the
    // text, so these numbers must change together. With pictures 16 by 15 a row is at least 22
    // high and 31 wider than its text.
    return {m_imageWidth + metrics.horizontalAdvance(record.Text()) + 15,
            std::max(GetMenuHeight(), m_imageHeight + 7)};
}

void CBitmapMenu::DrawThemedCheckBox(QPainter& painter, const QRect& box, COLORREF highlight, bool radio) const
{
    painter.fillRect(box, Q(LightenColor(highlight, 0.3)));
    Draw3dRect(painter, box, Q(highlight), Q(highlight));
    if (radio)
        DrawRadioBullet(painter, box.left() + 5, box.top() + 4, GetSysColor(COLOR_MENUTEXT));
    else
        DrawCheckMark(painter, box.left() + 5, box.top() + 4, GetSysColor(COLOR_MENUTEXT));
}

// Paints from back to front: row background, picture column, one of the picture or check-mark
// cases, then the texts. The cases form one else-if chain, so their order decides which look wins
// when several states apply.
void CBitmapMenu::DrawItem(QPainter& painter, const QRect& R, std::uint32_t state,
                           const CBitmapMenuData& record) const
{
    const COLORREF margin = IsClassicTheme() ? LightenColor(GetSysColor(COLOR_BTNFACE), 0.25)
                                             : GetSysColor(COLOR_BTNFACE);
    const COLORREF background = GetSysColor(COLOR_WINDOW);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF selection = LightenColor(highlight, IsClassicTheme() ? 0.4 : 0.25);
    // Width of the picture column: 23 for pictures 16 wide.
    const int M = m_imageWidth + 7;
    const bool grayed = state & ODS_GRAYED;
    // A grayed item never counts as selected, so it gets no selection box under the pointer.
    const bool selected = (state & ODS_SELECTED) && !grayed;
    const bool checked = state & ODS_CHECKED;
    const QRect marginRect = WinRect(R.left(), R.top(), R.left() + M, WinBottom(R));
    painter.save();
    painter.setFont(QApplication::font("QMenu"));

    if (record.flags & MF_SEPARATOR)
    {
        painter.fillRect(R, Q(background));
        painter.fillRect(marginRect, Q(margin));
        // A shadow line with a highlight line right below it looks engraved. Both start beyond the
        // picture column, which therefore runs on unbroken between the items.
        const int y = R.top() + R.height() / 2;
        painter.fillRect(WinRect(R.left() + M + 7, y, WinRight(R), y + 1), Q(GetSysColor(COLOR_BTNSHADOW)));
        painter.fillRect(WinRect(R.left() + M + 7, y + 1, WinRight(R), y + 2), Q(GetSysColor(COLOR_BTNHIGHLIGHT)));
        // This branch leaves early and needs its own restore to balance the save above.
        painter.restore();
        return;
    }

    // Check-mark bitmaps are used only for a checked item without a picture of its own. An item
    // with a picture shows its check as a frame around that picture instead.
    const bool checkBitmap = checked && record.bitmapId < 0 &&
                             ((selected && m_selectedCheckId > 0) || m_unselectedCheckId > 0);
    // A bitmapId of 0 still means a picture, one copied from a list; just -1 means none.
    const bool picture = !checkBitmap && record.bitmapId != -1;
    const bool selectedPicture = picture && selected;
    const bool grayedPicture = picture && grayed;

    if (selected)
    {
        painter.fillRect(R, Q(selection));
        Draw3dRect(painter, R, Q(highlight), Q(highlight));
    }
    else
    {
        painter.fillRect(R, Q(background));
        painter.fillRect(marginRect, Q(margin));
    }

    // Centres the picture, rounding up: column 23 and picture 16 give dx = 4, row 22 and picture
    // 15 give dy = 4.
    const int dx = std::max(0, (M - m_imageWidth + 1) / 2);
    const int dy = std::max(0, (R.height() - m_imageHeight + 1) / 2);
    QPoint P(R.left() + dx, R.top() + dy);
    // The picture cell lies one pixel inside the column, so filling it does not wipe out the
    // selection frame drawn around the row.
    const QRect I = WinRect(R.left() + 1, R.top() + 1, R.left() + M - 1, WinBottom(R) - 1);
    const CImageList* list = record.images.get();
    // An index the list does not hold draws nothing, so callers need not check it first.
    const auto draw = [&](int index, QPoint at) {
        if (list && list->HasImage(index))
            painter.drawPixmap(at, list->Image(index));
    };
    if (checkBitmap)
    {
        if (m_checkMarks)
        {
            painter.fillRect(I, Q(margin));
            // Entry 0 is the unselected mark and entry 1 the selected one, in the order
            // SetCheckMarkBitmaps loads them.
            if (m_checkMarks->HasImage(selected ? 1 : 0))
                painter.drawPixmap(P, m_checkMarks->Image(selected ? 1 : 0));
        }
    }
    else if (selectedPicture)
    {
        painter.fillRect(I, Q(selection));
        if (checked)
        {
            Draw3dRect(painter, I, Q(highlight), Q(highlight));
            // The same one-pixel shift as for a checked item that is not selected, so the picture
            // does not jump when the selection reaches it.
            P -= QPoint(1, 1);
        }
        // Entries 1 and 2 are used as the washed-out and shadow copies only for a picture at index
        // 0. A record pointing further into a strip, say at index 5, draws just that entry. With
        // dx = 4 the shadow lands at 5 and the picture at 3, which makes it look raised.
        if (record.imageIndex == 0 && list && list->GetImageCount() >= 3 && !checked)
        {
            draw(2, P + QPoint(1, 1)); // the shadow right and down
            draw(0, P - QPoint(1, 1)); // the picture left and up
        }
        else
            draw(record.imageIndex, P);
    }
    else if (grayedPicture)
    {
        // Tested before the checked case, so a grayed picture shows no check frame. The margin
        // colour is passed on because the embossing has to match the fill beneath it.
        painter.fillRect(I, Q(margin));
        if (list && list->HasImage(record.imageIndex))
        {
            const QImage rendered = RenderListImage(*list, record.imageIndex);
            if (m_dibEmboss)
                DrawDisabledImageDib(painter, P, rendered, margin);
            else
                DrawDisabledImage(painter, P, rendered, margin);
        }
    }
    else if (picture && checked)
    {
        painter.fillRect(I, Q(LightenColor(highlight, 0.4)));
        Draw3dRect(painter, I, Q(highlight), Q(highlight));
        draw(record.imageIndex, P - QPoint(1, 1));
    }
    else if (picture)
    {
        painter.fillRect(I, Q(margin));
        // At rest the washed-out copy is shown if there is one; the full picture appears on
        // selection.
        const bool washed = record.imageIndex == 0 && list && list->GetImageCount() > 1;
        draw(washed ? 1 : record.imageIndex, P);
    }
    else if (checked && record.bitmapId < 0)
    {
        // Reached only when no check-mark bitmaps are set. The 16-pixel box is centred like a
        // picture: column 23 and row 22 put it at 4, 3, and the mark itself at 9, 7.
        const QRect box(R.left() + std::max(0, (M - 16 + 1) / 2), R.top() + std::max(0, (R.height() - 16 + 1) / 2),
                        16, 16);
        DrawThemedCheckBox(painter, box, highlight, record.flags & MFT_RADIOCHECK);
    }

    const QString text = record.Text();
    if (!text.isEmpty())
    {
        QRect textRect = WinRect(R.left() + M + 8, R.top() - 1, WinRight(R), WinBottom(R) - 1);
        QString left = text, right;
        // The label ends at the first tab and the accelerator starts after the last one, so
        // anything between two tabs is not drawn. The right edge moves in by one picture width for
        // both parts.
        if (text.contains('\t'))
        {
            left = text.left(text.indexOf('\t'));
            right = text.mid(text.lastIndexOf('\t') + 1);
            textRect.setRight(textRect.right() - m_imageWidth);
        }
        COLORREF colour = GetSysColor(COLOR_MENUTEXT);
        if (grayed)
            colour = IsClassicTheme() ? LightenColor(GetSysColor(COLOR_GRAYTEXT), 0.4) : GetSysColor(COLOR_GRAYTEXT);
        painter.setPen(Q(colour));
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        painter.drawText(textRect, flags | Qt::AlignLeft, left);
        if (!right.isEmpty())
            painter.drawText(textRect, flags | Qt::AlignRight, right);
    }
    painter.restore();
}
