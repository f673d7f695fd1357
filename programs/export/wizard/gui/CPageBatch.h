#pragma once
// The data selection page: reads the selected databases once, then shows
// the batches in a read-only table.
#include "programs/export/wizard/gui/CWizardPage.h"
#include "programs/export/wizard/model/CBatchTable.h"

class CGridCtrl;
class CLabel;
class QLabel;
class QProgressBar;
class QTimer;

class CPageBatch : public CWizardPage {
  Q_OBJECT

 public:
  static constexpr int kScanTimer = 30;
  static constexpr int kIdKnownIssues = 1048;

  explicit CPageBatch(CTarnikSheet& sheet);

  void OnSetActive() override;
  bool OnKillActive() override;
  int OnWizardNext() override;
  void OnTimer(int id) override;

  void FillBatchTable();
  void ApplyColumnView();
  // Commands 32791 "Show All Columns" and 32792 "Standard Columns".
  void SetShowAllColumns(bool all);
  bool ScanPending() const { return m_scanPending; }
  const Kve::Wizard::CBatchTable& Table() const { return m_table; }
  CGridCtrl& Grid() const { return *m_grid; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Scan();
  void ShowContextMenu(const QPoint& global);

  Kve::Wizard::CBatchTable m_table;
  CGridCtrl* m_grid;
  CLabel* m_wait;
  QProgressBar* m_progress;
  QLabel* m_elapsed;
  QLabel* m_note;
  bool m_scanPending = true;
};
