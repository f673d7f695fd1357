/*
 * Answers Windows-style colour and metric queries from the running QApplication, which must exist
 * first. GetSysColor searches a constant table for the index and reads the matching palette entry;
 * nothing is cached, so the next call sees a changed palette or style.
 */
#include "ui/SysColours.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

#include <algorithm>

namespace
{

struct RoleOf
{
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The group matters as much as the role: COLOR_WINDOWTEXT and COLOR_GRAYTEXT share the Text role
// and differ in Active against Disabled. An index missing here falls through to 0 in GetSysColor.
constexpr RoleOf kRoles[] = {
    {COLOR_ACTIVECAPTION, QPalette::Active, QPalette::Highlight},
    {COLOR_INACTIVECAPTION, QPalette::Inactive, QPalette::Highlight},
    {COLOR_MENU, QPalette::Active, QPalette::Window},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
    {COLOR_INACTIVEBORDER, QPalette::Inactive, QPalette::Window},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
    {COLOR_INACTIVECAPTIONTEXT, QPalette::Inactive, QPalette::HighlightedText},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase},
};

} // namespace

COLORREF GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    for (const RoleOf& r : kRoles)
        if (r.index == index)
            return FromQColor(palette.color(r.group, r.role));
    return 0;
}

// Qt has one extent for both directions: the height of a horizontal bar and the width of a
// vertical one.
int GetHScrollHeight()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int GetVScrollWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int GetHScrollArrowWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Font height plus 6, but at least 19: a height of 15 gives 21, a height of 10 gives 19.
int GetMenuHeight()
{
    return std::max(19, QFontMetrics(QApplication::font("QMenu")).height() + 6);
}
