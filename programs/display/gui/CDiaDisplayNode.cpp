/*
 * Shows the model's nodes in a combo box and passes the choice back to the model on OK. The model
 * decides whether the choice is accepted: an empty message from it closes the dialog, any other
 * text is shown as a warning and the dialog stays open.
 */
#include "programs/display/gui/CDiaDisplayNode.h"

#include "programs/display/gui/DisplayDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace Kve
{

CDiaDisplayNode::CDiaDisplayNode(QWidget* parent, DisplayNodeModel model) : QDialog(parent), model_(std::move(model))
{
    setWindowTitle(QStringLiteral("Options"));
    auto* group = new QGroupBox(QStringLiteral("Display Node:"), this);
    list_ = new QComboBox(group);
    // Entries are added in the model's order, because TryAccept hands the list position back to
    // Select. Sorting or filtering the list alone would select the wrong node.
    for (const auto& entry : model_.Entries())
        list_->addItem(QString::fromStdString(entry.text), entry.nodeId);
    list_->setCurrentIndex(model_.Selected());
    auto* note = new QLabel(QStringLiteral("Selection for all Node Result items with Node selection set to "
                                           "[From Display]"),
                            group);
    note->setWordWrap(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list_);
    groupLayout->addWidget(note);
    auto* buttons = MakeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiaDisplayNode::TryAccept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    setFixedWidth(320);
}

void CDiaDisplayNode::TryAccept()
{
    model_.Select(list_->currentIndex());
    // nodeId_ goes to the model here; until then NodeId() returns the initial 0.
    const std::string message = model_.Ok(nodeId_);
    if (!message.empty())
    {
        DisplayDialogWarning()(this, QString::fromStdString(message));
        return;
    }
    accept();
}

} // namespace Kve
