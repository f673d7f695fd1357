#pragma once
// Page 1 of the output wizard: the driver layouts of the layout folder in a
// grid, the chosen one's information below it, and the layout editor on the
// chosen layout (or a new one).
#include <QLineEdit>
#include <QPushButton>
#include <QWizardPage>

class CGridCtrl;
struct GridNotification;

namespace Kve::Udp
{

class CSheetMessageWizard;

class CPropPage1 : public QWizardPage
{
    Q_OBJECT

public:
    explicit CPropPage1(CSheetMessageWizard& sheet);

    void OnInitDialog();
    /// Tells the user how many old layouts moved to the public folder.
    void AnnounceMovedLayouts(int moved);
    void OnSetActive();
    void FillLayoutGrid();
    void UpdateSelection();
    void OnEditLayout();
    /// Next: loads the chosen layout into the wizard's output.
    bool validatePage() override;
    void cleanupPage() override;
    /// The first jump to page 2 when an existing output is edited.
    void JumpToProperties();

    int SelectedIndex() const { return selected_; }
    QString prompt;
    CGridCtrl* grid;
    QPushButton* editButton;
    QLineEdit* information;

public slots:
    void OnFolderChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::intptr_t OnGridNotify(const GridNotification& note);
    int RowSelection() const;

    CSheetMessageWizard& sheet_;
    int selected_ = -1;
    bool jumping_ = false;
};

} // namespace Kve::Udp
