#pragma once
// "Options": the display node for every node result item that takes its
// node from the display.

#include "programs/display/engine/DisplayDialogModels.h"

#include <QDialog>

class QComboBox;

namespace Kve
{

class CDiaDisplayNode : public QDialog
{
    Q_OBJECT
public:
    CDiaDisplayNode(QWidget* parent, DisplayNodeModel model);
    QComboBox* NodeList() const { return list_; }
    std::int32_t NodeId() const { return nodeId_; }
    void TryAccept();

private:
    DisplayNodeModel model_;
    QComboBox* list_ = nullptr;
    std::int32_t nodeId_ = 0;
};

} // namespace Kve
