#pragma once
// The log list of the progress window. A run adds a line per record when
// its records change output files, so a long run adds hundreds of
// thousands: a line costs its bytes in one buffer and an offset (the
// window's list shows the run's own lines, no copy), adding one costs the
// same at any length, and text is converted and laid out only
// for the rows drawn, when the window repaints (the horizontal extent grows
// to the widest line shown so far).
#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "programs/export/engine/TextLines.h"

class ProgressLogList : public QAbstractScrollArea {
 public:
  explicit ProgressLogList(QWidget* parent = nullptr);

  // Appends a line (UTF-8; tabs are shown as four spaces), selects it and
  // scrolls it into view at the next pass of events.
  void AddLine(std::string_view text);
  void AddLine(const QString& text) { AddLine(text.toStdString()); }
  // Shows lines kept by their owner (a run's list, appended to as it
  // goes) instead of copying each; LinesAdded() after each addition.
  void Follow(std::shared_ptr<const TextLines> lines);
  void LinesAdded();
  // The row the list shows from the top (as far as the rows after it
  // reach) instead of following the newest line; -1 follows it again.
  void KeepInView(int row);
  bool Shows(const TextLines& lines) const { return m_shown.get() == &lines; }
  int Count() const { return int(m_shown->size()); }
  // The newest line is the selected one.
  int CurrentRow() const { return Count() - 1; }
  // The row as shown.
  QString Text(int row) const;
  // Rows measured since the list was built: only those drawn.
  long RowsLaidOut() const { return m_rowsLaidOut; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int RowHeight() const;
  int VisibleRows() const;
  void UpdateScrollRanges();
  // The bars and the view after lines were added.
  void Sync();
  void MapRows(int first, int last, const std::vector<QString>& texts);

  // The lines given by AddLine (a copy of the followed ones, then more).
  std::shared_ptr<TextLines> m_own = std::make_shared<TextLines>();
  std::shared_ptr<const TextLines> m_shown = m_own;
  int m_widest = 0;  // the widest row drawn, in pixels
  long m_rowsLaidOut = 0;
  bool m_syncPending = false;
  int m_keptRow = -1;
  QStringList m_mappedRows;  // what the test map was last told
};
