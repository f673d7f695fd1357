#pragma once
// The layout selection page: the layouts of the layout folder, the output
// settings of the selected one, the layout editor's commands and the check
// before the summary.
#include <memory>

#include "programs/export/wizard/gui/CWizardPage.h"
#include "programs/export/wizard/model/CLayoutSelection.h"

class CGridCtrl;
class CLabel;
class QGroupBox;
class QPushButton;

class CPageLayout : public CWizardPage {
  Q_OBJECT

 public:
  explicit CPageLayout(CTarnikSheet& sheet);

  void OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnCancel() override;
  void OnTimer(int id) override;

  void SetupLayoutList();
  void UpdateSelection();
  void FillPropertyValues();
  // Commands of the buttons and menus.
  void OpenEditor(bool newLayout);
  void GenerateLayout(std::uint32_t flags);
  void DeleteLayout();
  void OnHeaderClick(int column);
  // The check box of a layout row (row = list index + 1).
  void OnLayoutChecked(int row, bool checked);
  void SelectLayout(int index);

  Kve::Wizard::CLayoutSelection& Model() { return *m_model; }
  CGridCtrl& LayoutGrid() const { return *m_layouts; }
  CGridCtrl& PropertyGrid() const { return *m_properties; }
  QPushButton* Button(int id) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::string PropertyValue(int row) const;
  std::string TemplateDatabase() const;
  void ArrangeControls();

  std::unique_ptr<Kve::Wizard::CLayoutSelection> m_model;
  CLabel* m_title;
  CGridCtrl* m_layouts;
  CGridCtrl* m_properties;
  QGroupBox* m_group;
  QPushButton* m_new;
  QPushButton* m_edit;
  QPushButton* m_delete;
  QPushButton* m_generate;
};
