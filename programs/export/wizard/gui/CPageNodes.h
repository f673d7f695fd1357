#pragma once
// The node selection page (OGP P1 only): which nodes the P1 file reports,
// with computation and record type.
#include <memory>

#include "programs/export/wizard/gui/CWizardPage.h"
#include "programs/export/wizard/model/CNodeSelection.h"

class CGridCtrl;
class CLabel;
class CHyperlinkStatic;

class CPageNodes : public CWizardPage {
  Q_OBJECT

 public:
  explicit CPageNodes(CTarnikSheet& sheet);

  void OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnTimer(int id) override;

  void BuildNodeTable();
  void OnHeaderClick(int column);
  // An edit of a cell of the table (row = entry index + 1).
  void OnCellEdited(int row, int column, const std::string& text);
  Kve::Wizard::CNodeSelection& Model() { return *m_model; }
  CHyperlinkStatic& OgpLink() const { return *m_link; }
  CGridCtrl& Grid() const { return *m_grid; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The entries come from the P1 layout once the batches are read.
  void CreateModel();
  std::unique_ptr<Kve::Wizard::CNodeSelection> m_model;
  CGridCtrl* m_grid;
  CLabel* m_label;
  CHyperlinkStatic* m_link;
  class COGPLayout* m_layout = nullptr;  // the layout the entries came from
};
