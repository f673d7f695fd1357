#pragma once
// The log list of the progress window. A run adds a line per record when
// its records change output files, so a long run adds hundreds of
// thousands: a line costs its bytes in one buffer and an offset, adding one
// costs the same at any length, and text is converted and laid out only
// for the rows drawn, when the window repaints (the horizontal extent grows
// to the widest line shown so far).
#include <QAbstractScrollArea>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ProgressLogList : public QAbstractScrollArea {
 public:
  explicit ProgressLogList(QWidget* parent = nullptr);

  // Appends a line (UTF-8; tabs are shown as four spaces), selects it and
  // scrolls it into view at the next pass of events.
  void AddLine(std::string_view text);
  void AddLine(const QString& text) { AddLine(text.toStdString()); }
  int Count() const { return int(m_ends.size()); }
  int CurrentRow() const { return m_current; }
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
  std::string_view Line(int row) const;

  std::string m_text;                // every line's bytes, one after the other
  std::vector<std::uint32_t> m_ends;  // where each line ends in m_text
  int m_current = -1;
  int m_widest = 0;  // the widest row drawn, in pixels
  long m_rowsLaidOut = 0;
  bool m_syncPending = false;
};
