#pragma once
// The static label of the editor's pages: a CLabel whose text keeps a
// 4-pixel margin left and right, whose vertically centred one-line text
// keeps the style's horizontal alignment and tab expansion, and two
// ready-made looks.

#include "ui/CLabel.h"

namespace Kve
{

class QLabel : public CLabel
{
    Q_OBJECT

public:
    using CLabel::CLabel;

    /// Tahoma 12 pt bold, button-highlight text on a button-shadow ground.
    QLabel& SetHeaderLook();
    /// Active-caption text; with `withBackground` on a window-colour ground.
    QLabel& SetCaptionLook(bool withBackground);

protected:
    QRect TextRect(const QRect& client) const override { return client.adjusted(4, 0, -4, 0); }
    int TextFlags() const override;
};

} // namespace Kve
