/*
 * Keeps one analysis result, m_findings, which OnSetActive rebuilds on each visit and which feeds
 * the grid, the label and Findings().
 */
#pragma once
// The summary page: what the enabled layouts will and will not export,
// and Finish.
#include <memory>

#include "programs/export/wizard/gui/CWizardPage.h"
#include "programs/export/wizard/model/CFinishFindings.h"

class CGridCtrl;
class CImageList;
class CLabel;

class CPageFinish : public CWizardPage {
  Q_OBJECT

 public:
  explicit CPageFinish(CTarnikSheet& sheet);
  // Defined in the source file, where CImageList is a complete type, as destroying m_icons
  // requires.
  ~CPageFinish() override;

  void OnSetActive() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;

  const Kve::Wizard::CFinishFindings& Findings() const { return m_findings; }
  CGridCtrl& Grid() const { return *m_grid; }
  std::string LabelText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Kve::Wizard::CFinishFindings m_findings;
  CLabel* m_label;
  CGridCtrl* m_grid;
  std::unique_ptr<CImageList> m_icons;
};
