#pragma once
// A toolbar built from a command list: owns copies of its normal, hot and
// disabled image lists and knows the commands of its buttons. A right
// click offers "Customize this toolbar" when a customise message is set.

#include "ui/ImageList.h"

#include <QToolBar>

#include <cstdint>
#include <memory>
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
    /// Width of the first image of the normal list; 0 without one.
    int GetImageWidth() const;
    bool GetCommandIds(std::vector<std::uint32_t>& ids) const;
    const CImageList* NormalImages() const { return normal_.get(); }
    const CImageList* HotImages() const { return hot_.get(); }
    const CImageList* DisabledImages() const { return disabled_.get(); }
    /// The owner learns of a customise request (the customise message and the control id).
    bool CustomizeMenuShown() const { return customizeShown_; }

signals:
    void CustomizeRequested(int message, std::uint32_t controlId);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::uint32_t id_;
    std::unique_ptr<CImageList> normal_;
    std::unique_ptr<CImageList> hot_;
    std::unique_ptr<CImageList> disabled_;
    int customizeMessage_ = 0;
    int hideMessage_ = 0;
    bool customizeShown_ = false;
};

} // namespace Kve::UI::Customizable
