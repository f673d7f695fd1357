#include "programs/display/gui/CDynamicToolBar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace Kve::UI::Customizable
{

namespace
{

constexpr int kCustomizeCommand = 5684;

} // namespace

CDynamicToolBar::CDynamicToolBar(QWidget* owner, std::uint32_t id) : QToolBar(owner), id_(id)
{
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

int CDynamicToolBar::GetImageWidth() const
{
    return normal_ && normal_->GetImageCount() > 0 ? normal_->Image(0).width() : 0;
}

bool CDynamicToolBar::GetCommandIds(std::vector<std::uint32_t>& ids) const
{
    ids.clear();
    for (const QAction* action : actions())
        if (!action->isSeparator())
            ids.push_back(action->data().toUInt());
    return true;
}

void CDynamicToolBar::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (customizeMessage_ == 0)
        return;
    customizeShown_ = true;
    QMenu menu(this);
    QAction* customize = menu.addAction(QStringLiteral("Customize this toolbar"));
    customize->setData(kCustomizeCommand);
    menu.setDefaultAction(customize);
    if (menu.exec(event->globalPos()) == customize)
        emit CustomizeRequested(customizeMessage_, id_);
}

} // namespace Kve::UI::Customizable
