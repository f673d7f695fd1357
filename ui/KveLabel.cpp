/*
 * Gives a static label two ready-made looks and its own text layout for one-line, vertically
 * centred styles. The look methods return the label itself, so calls can be chained.
 */
#include "ui/KveLabel.h"

#include "ui/SysColours.h"

namespace Kve
{

QLabel& QLabel::SetHeaderLook()
{
    SetFaceName(QStringLiteral("Tahoma"), 0);
    SetPointSize(12);
    SetForeColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    SetBackground(GetSysColor(COLOR_BTNSHADOW));
    SetBold(true);
    return *this;
}

QLabel& QLabel::SetCaptionLook(bool withBackground)
{
    SetForeColor(GetSysColor(COLOR_ACTIVECAPTION));
    if (withBackground)
        SetBackground(GetSysColor(COLOR_WINDOW));
    return *this;
}

int QLabel::TextFlags() const
{
    const int style = StaticStyle();
    // Text with a line break cannot be laid out as one line, so it keeps the base class's flags.
    if (!(style & SS_CENTERIMAGE) || Text().contains(QStringLiteral("\r\n")))
        return CLabel::TextFlags();
    // One line centred vertically; the horizontal alignment stays the
    // style's and tabs are still expanded.
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    // The low five bits hold the style's type as one number, not as separate flags, so they are
    // compared whole.
    switch (style & 0x1F)
    {
    case SS_CENTER: flags |= Qt::AlignHCenter; break;
    case SS_RIGHT: flags |= Qt::AlignRight; break;
    default: flags |= Qt::AlignLeft; break;
    }
    if (Text().contains('\t'))
        flags |= Qt::TextExpandTabs;
    return flags;
}

} // namespace Kve
