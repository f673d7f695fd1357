#pragma once
// A toolbar built from a command list: owns copies of its normal, hot and
// disabled image lists and knows the commands of its buttons. A right
// click offers "Customize this toolbar" when a customise message is set;
// a floating toolbar that disappears tells its owner through the hide
// message; its own close box does nothing.

#include "ui/ImageList.h"

#include <QToolBar>

class QMainWindow;

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Kve::UI::Customizable
{

class CDynamicToolBar : public QToolBar
{
    Q_OBJECT
public:
    CDynamicToolBar(QWidget* owner, std::uint32_t id);

    std::uint32_t ControlId() const { return id_; }
    void SetImageLists(const CImageList& normal, const CImageList& hot, const CImageList& disabled);
    void SetCustomizeMessage(int message) { customizeMessage_ = message; }
    void SetHideMessage(int message) { hideMessage_ = message; }
    /// Image `index` of each own list becomes image `index` of the matching
    /// source list; nothing unless all three own lists exist.
    void ReplaceImage(const CImageList& normal, const CImageList& hot, const CImageList& disabled, int index);
    /// With `disable`, a floating toolbar is docked into `frame` and can no
    /// longer be moved; without it a toolbar fixed that way gets its docking
    /// back. False when nothing changed or without a frame.
    bool EnableDockingChange(bool disable, QMainWindow* frame);
    /// Width of the first image of the normal list; 0 without one.
    int GetImageWidth() const;
    bool GetCommandIds(std::vector<std::uint32_t>& ids) const;
    /// The button picture of image `index` of the three lists (empty without one).
    QIcon IconAt(int index) const;
    const CImageList* NormalImages() const { return normal_.get(); }
    const CImageList* HotImages() const { return hot_.get(); }
    const CImageList* DisabledImages() const { return disabled_.get(); }
    /// The owner learns of a customise request (the customise message and the control id).
    bool CustomizeMenuShown() const { return customizeShown_; }

signals:
    void CustomizeRequested(int message, std::uint32_t controlId);
    /// A floating toolbar went out of sight (the hide message and the control id).
    void HideRequested(int message, std::uint32_t controlId);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    /// The frame around the buttons a shade lighter than the buttons, a
    /// gripper of short lines and a shadow line above and below.
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t id_;
    std::unique_ptr<CImageList> normal_;
    std::unique_ptr<CImageList> hot_;
    std::unique_ptr<CImageList> disabled_;
    int customizeMessage_ = 0;
    int hideMessage_ = 0;
    bool customizeShown_ = false;
    /// The docking a toolbar fixed by EnableDockingChange gets back.
    struct DockingContext
    {
        bool movable;
        Qt::ToolBarAreas areas;
    };
    std::optional<DockingContext> savedDocking_;
};

} // namespace Kve::UI::Customizable
