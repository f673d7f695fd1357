#pragma once
// Page 2 of the output wizard: the output properties of the chosen layout's
// header in a grid of eight rows (a view of OutputProperties), the event
// selection of the layout editor's library, and the header written back
// into the layout file on Finish.
#include "Drivers/Output/DrvKelbrin/OutputProperties.h"
#include "ui/BtnDataBase.h"

#include <QLabel>
#include <QPushButton>
#include <QWizardPage>

#include <memory>

class CGridCtrl;
struct GridNotification;

namespace Kve::Udp
{

class CSheetMessageWizard;

class CPropPage2 : public QWizardPage
{
    Q_OBJECT

public:
    explicit CPropPage2(CSheetMessageWizard& sheet);

    void OnSetActive();
    void FillPropertyChoices();
    void FillPropertyValues();
    /// The event selection (kind 9); 1 when the event mask changed.
    int EditEvents(int kind);
    void OnEditLayout();
    /// Writes a changed header into its layout file; false (after the
    /// warning) when it cannot be written.
    bool WriteHeader();
    /// An in-place edit of a value cell ended.
    void OnEndEdit(int row, int col);

    bool isComplete() const override;
    bool validatePage() override; ///< Finish
    void cleanupPage() override;  ///< Back

    OutputProperties* Properties() const { return properties_.get(); }
    CGridCtrl* grid;
    QPushButton* editButton;
    QLabel* title;
    QLabel* notice;

public slots:
    void OnFolderChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::intptr_t OnGridNotify(const GridNotification& note);

    CSheetMessageWizard& sheet_;
    CBtnDataBase buttons_;
    std::unique_ptr<OutputProperties> properties_;
};

} // namespace Kve::Udp
