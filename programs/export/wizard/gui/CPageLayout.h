#pragma once
// The layout selection page: the layouts of the layout folder, the output
// settings of the selected one, the layout editor's commands and the check
// before the summary.
#include <memory>

#include "programs/export/wizard/gui/CWizardPage.h"
#include "programs/export/wizard/model/CLayoutSelection.h"

class CellButtonData;
class CGridCtrl;
class CLabel;
class QGroupBox;
class QPushButton;

class CPageLayout : public CWizardPage {
  Q_OBJECT

 public:
  explicit CPageLayout(CTarnikSheet& sheet);
  ~CPageLayout() override;

  void OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnCancel() override;
  void OnTimer(int id) override;

  void SetupLayoutList();
  bool OnCellButton(int row) const;
  void UpdateSelection();
  void FillPropertyValues();
  // Commands of the buttons and menus.
  void OpenEditor(bool newLayout);
  void GenerateLayout(std::uint32_t flags);
  void DeleteLayout();
  // Row 1's editor: the format specifier of the editor library.
  void EditExportFileName();
  // Rows 4 and 5: a user's OGP header record file.
  void BrowseHeaderRecordsFile(int row);
  // Context menus of the two tables (the commands of menu 131).
  void ShowLayoutMenu(const QPoint& global, bool propertyTable);
  void OpenExportFolder();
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
  // The choice list of a property row; empty for the text rows.
  void RowChoices(int row, std::vector<std::string>& texts, std::vector<std::uint32_t>& values) const;
  void OnPropertyEdited(int row);
  std::string ChoiceText(int row, std::int32_t value) const;
  std::string TemplateDatabase() const;
  void ArrangeControls();

  std::unique_ptr<Kve::Wizard::CLayoutSelection> m_model;
  CLabel* m_title;
  CGridCtrl* m_layouts;
  CGridCtrl* m_properties;
  // The property table's button cells (export file, header record files).
  std::unique_ptr<CellButtonData> m_buttons;
  QGroupBox* m_group;
  QPushButton* m_new;
  QPushButton* m_edit;
  QPushButton* m_delete;
  QPushButton* m_generate;
};
