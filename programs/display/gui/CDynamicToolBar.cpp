/*
 * Implements a toolbar that owns its three image lists, paints its own border and gripper and
 * reports to its owner by signals. SetImageLists stores the lists, IconAt composes a button
 * picture from them, and ReplaceImage swaps one picture in all three and refreshes the matching
 * button. EnableDockingChange fixes the toolbar and later frees it; savedDocking_ holds the old
 * settings and also marks the toolbar as fixed. The customise and hide signals go out only when
 * their message numbers are not 0.
 */
#include "programs/display/gui/CDynamicToolBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolBar>

#include <algorithm>

namespace Kve::UI::Customizable
{

namespace
{

constexpr int kCustomizeCommand = 5684;

/// A copy of `source` with image `index` taken from `replacement`.
std::unique_ptr<CImageList> WithImage(const CImageList& source, const CImageList& replacement, int index)
{
    auto list = std::make_unique<CImageList>(source.Width(), source.Height());
    for (int i = 0; i < source.GetImageCount(); ++i)
        list->Add(i == index ? replacement.Image(index) : source.Image(i));
    return list;
}

/// The button face a tenth lighter, each channel at most 255.
QColor BorderColour(const QColor& face)
{
    // A channel of 200 becomes 220; 240 gives 264 and is capped at 255.
    const auto lighter = [](int channel) { return std::min(255, channel * 11 / 10); };
    return QColor(lighter(face.red()), lighter(face.green()), lighter(face.blue()));
}

} // namespace

CDynamicToolBar::CDynamicToolBar(QWidget* owner, std::uint32_t id) : QToolBar(owner), id_(id)
{
    // QMainWindow saves and restores toolbar positions by object name.
    setObjectName(QStringLiteral("Toolbar%1").arg(id));
    setContentsMargins(2, 1, 1, 2);
}

void CDynamicToolBar::SetImageLists(const CImageList& normal, const CImageList& hot, const CImageList& disabled)
{
    normal_ = std::make_unique<CImageList>(normal);
    hot_ = std::make_unique<CImageList>(hot);
    disabled_ = std::make_unique<CImageList>(disabled);
    setContentsMargins(2, 1, 1, 2);
}

QIcon CDynamicToolBar::IconAt(int index) const
{
    QIcon icon;
    if (!normal_ || !normal_->HasImage(index))
        return icon;
    icon.addPixmap(normal_->Image(index), QIcon::Normal);
    // Without a hot or disabled picture, QIcon derives that state from the normal one.
    if (hot_ && hot_->HasImage(index))
        icon.addPixmap(hot_->Image(index), QIcon::Active);
    if (disabled_ && disabled_->HasImage(index))
        icon.addPixmap(disabled_->Image(index), QIcon::Disabled);
    return icon;
}

void CDynamicToolBar::ReplaceImage(const CImageList& normal, const CImageList& hot, const CImageList& disabled,
                                   int index)
{
    if (!normal_ || !hot_ || !disabled_)
        return;
    // All six checks come before the first swap, so a refused call leaves the three lists as they
    // were.
    if (!normal_->HasImage(index) || !hot_->HasImage(index) || !disabled_->HasImage(index) ||
        !normal.HasImage(index) || !hot.HasImage(index) || !disabled.HasImage(index))
        return;
    // Each list becomes a new object, so pointers got earlier from NormalImages() and its siblings
    // must not be used after this.
    normal_ = WithImage(*normal_, normal, index);
    hot_ = WithImage(*hot_, hot, index);
    disabled_ = WithImage(*disabled_, disabled, index);
    // The button of that image shows the new picture.
    int imageIndex = 0;
    // Separators have no image, so only buttons are counted: with A, separator, B, index 1 is B.
    for (QAction* action : actions())
    {
        if (action->isSeparator())
            continue;
        if (imageIndex++ == index)
            action->setIcon(IconAt(index));
    }
}

bool CDynamicToolBar::EnableDockingChange(bool disable, QMainWindow* frame)
{
    if (!frame)
        return false;
    if (disable)
    {
        // A second disable is refused; it would otherwise overwrite the saved settings with the
        // fixed ones.
        if (!isMovable() || savedDocking_)
            return false;
        // A floating toolbar is docked first, in the area the frame reports for it or else at the
        // top, because the user cannot drag it back once it is fixed.
        if (isFloating())
            frame->addToolBar(frame->toolBarArea(this) == Qt::NoToolBarArea ? Qt::TopToolBarArea
                                                                             : frame->toolBarArea(this),
                              this);
        savedDocking_ = DockingContext{isMovable(), allowedAreas()};
        setMovable(false);
        setAllowedAreas(Qt::NoToolBarArea);
        show();
        return true;
    }
    if (!savedDocking_)
        return false;
    if (isFloating())
        frame->addToolBar(Qt::TopToolBarArea, this);
    setMovable(savedDocking_->movable);
    setAllowedAreas(savedDocking_->areas);
    savedDocking_.reset();
    show();
    return true;
}

int CDynamicToolBar::GetImageWidth() const
{
    return normal_ && normal_->GetImageCount() > 0 ? normal_->Image(0).width() : 0;
}

bool CDynamicToolBar::GetCommandIds(std::vector<std::uint32_t>& ids) const
{
    ids.clear();
    // The ids come in button order; an action without numeric data gives 0.
    for (const QAction* action : actions())
        if (!action->isSeparator())
            ids.push_back(action->data().toUInt());
    return true;
}

void CDynamicToolBar::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even without a customise message: an ignored event would go on to the frame, which
    // opens its own toolbar menu.
    event->accept();
    if (customizeMessage_ == 0)
        return;
    // Set before the menu opens and not cleared afterwards: it tells that the menu was shown once,
    // not that it is open.
    customizeShown_ = true;
    QMenu menu(this);
    QAction* customize = menu.addAction(QStringLiteral("Customize this toolbar"));
    customize->setData(kCustomizeCommand);
    menu.setDefaultAction(customize);
    if (menu.exec(event->globalPos()) == customize)
        emit CustomizeRequested(customizeMessage_, id_);
}


void CDynamicToolBar::closeEvent(QCloseEvent* event)
{
    // The toolbar stays: it is hidden through the frame's menu only.
    event->ignore();
}

void CDynamicToolBar::hideEvent(QHideEvent* event)
{
    QToolBar::hideEvent(event);
    if (isFloating() && hideMessage_ != 0)
        emit HideRequested(hideMessage_, id_);
}

void CDynamicToolBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    QStyleOptionToolBar option;
    initStyleOption(&option);
    const bool horizontal = orientation() == Qt::Horizontal;
    // The buttons' area; around it the border strips and the gripper.
    QRect client = contentsRect();
    if (isMovable())
    {
        // QRect::right() is the last pixel inside, hence the + 1: a handle over x 0 to 9 lets the
        // buttons' area start at 10.
        const QRect handle = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
        if (horizontal)
            client.setLeft(std::max(client.left(), handle.right() + 1));
        else
            client.setTop(std::max(client.top(), handle.bottom() + 1));
    }
    painter.fillRect(rect(), BorderColour(face));
    painter.fillRect(client, face);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    if (isMovable())
    {
        // At a height of 30 the lines stand at y = 6, 8 and so on to 22, nine in all.
        if (horizontal)
            for (int y = 6; y < height() - 6; y += 2)
                painter.drawLine(3, y, 6, y);
        else
            for (int x = 6; x < width() - 6; x += 2)
                painter.drawLine(x, 3, x, 6);
    }
    painter.drawLine(0, 0, width() - 1, 0);
    // One row above the bottom edge, so the last row keeps the border colour.
    painter.drawLine(0, height() - 2, width() - 1, height() - 2);
}

} // namespace Kve::UI::Customizable
