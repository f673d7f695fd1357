#pragma once
// The log list of the progress window. A run adds a line per record when
// its records change output files, so a long run adds tens of thousands:
// adding one costs the same at any length (rows have one height and are
// measured once, when added), and only the visible rows are drawn, when
// the window repaints.
#include <QAbstractScrollArea>
#include <QString>

#include <vector>

class ProgressLogList : public QAbstractScrollArea {
 public:
  explicit ProgressLogList(QWidget* parent = nullptr);

  // Appends a line, selects it and scrolls it into view.
  void AddLine(const QString& text);
  int Count() const { return int(m_lines.size()); }
  int CurrentRow() const { return m_current; }
  QString Text(int row) const { return m_lines.at(std::size_t(row)); }
  // Rows measured for the scroll ranges since the list was built: each
  // line once, never the whole list again.
  long RowsLaidOut() const { return m_rowsLaidOut; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int RowHeight() const;
  int VisibleRows() const;
  void UpdateScrollRanges();

  std::vector<QString> m_lines;
  int m_current = -1;
  int m_widest = 0;  // the list's horizontal extent, in pixels
  long m_rowsLaidOut = 0;
};
