/*
 * Draws a shared list of lines by row number, the vertical bar's value being the row at the top.
 * New lines, another list or another kept row go through LinesAdded, which queues one Sync; Sync
 * sets the ranges and the position and asks for a repaint. Painting fetches and measures just the
 * rows in view, and what it measures feeds back into the horizontal range.
 */
#include "programs/export/gui/ProgressLogList.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "ui/GuiTestMap.h"

namespace {

constexpr int kTextMargin = 2;

}  // namespace

ProgressLogList::ProgressLogList(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("ProgressLogList");
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

int ProgressLogList::RowHeight() const { return fontMetrics().height(); }

// Both limits are at least 1, so a zero font height cannot divide by zero and a tiny viewport
// still counts one row.
int ProgressLogList::VisibleRows() const { return std::max(1, viewport()->height() / std::max(1, RowHeight())); }

// The row must lie in 0 to Count() - 1; nothing here checks it. Tabs are replaced before the text
// is measured, so width and drawing agree.
QString ProgressLogList::Text(int row) const {
  const std::string_view line = (*m_shown)[std::size_t(row)];
  return QString::fromUtf8(line.data(), qsizetype(line.size())).replace('\t', "    ");
}

void ProgressLogList::AddLine(std::string_view text) {
  // A followed list belongs to its owner and is read-only here. The first own line after Follow
  // copies it, and lines the owner adds later no longer show.
  if (m_shown != m_own) {
    *m_own = *m_shown;
    m_shown = m_own;
  }
  m_own->push_back(text);
  LinesAdded();
}

void ProgressLogList::Follow(std::shared_ptr<const TextLines> lines) {
  if (m_shown == lines) return;
  m_shown = std::move(lines);
  LinesAdded();
}

void ProgressLogList::LinesAdded() {
  // The bars and the repaint follow at the window's next pass of events:
  // many lines, one update of each.
  if (m_syncPending) return;
  m_syncPending = true;
  QMetaObject::invokeMethod(this, [this] { Sync(); }, Qt::QueuedConnection);
}

void ProgressLogList::Sync() {
  // Cleared before the work, so that a line added from here on queues a new pass.
  m_syncPending = false;
  // The list draws from the bars' values when it repaints: their signals
  // would only scroll a viewport that is redrawn anyway.
  const QSignalBlocker blocker(verticalScrollBar());
  UpdateScrollRanges();
  QScrollBar* bar = verticalScrollBar();
  // A kept row is limited to the last full page: row 95 of 100 with 20 visible gives a top row of
  // 80.
  bar->setValue(m_keptRow >= 0 ? std::min(m_keptRow, bar->maximum()) : bar->maximum());
  viewport()->update();
}

void ProgressLogList::KeepInView(int row) {
  if (row == m_keptRow) return;
  m_keptRow = row;
  LinesAdded();
}

// For the GUI flows: the rows drawn and the list's last line, which the
// list draws itself.
void ProgressLogList::MapRows(int first, int last, const std::vector<QString>& texts) {
  if (!Kve::GuiTestMapRuns()) return;
  QStringList rows;
  const int rowHeight = RowHeight();
  for (int row = first; row < last; ++row) {
    // Painting lays out one row more than fits, for a partly visible last row; one that starts
    // below the viewport is not reported.
    if ((row - first) * rowHeight >= viewport()->height()) break;
    rows << QString("row %1\t%2\t%3\t%4\t%5\t%6")
                .arg(row)
                .arg(viewport()->x())
                .arg(viewport()->y() + (row - first) * rowHeight)
                .arg(viewport()->width())
                .arg(rowHeight)
                .arg(texts[std::size_t(row - first)]);
  }
  rows << QString("last %1\t0\t0\t0\t0\t%2").arg(Count() - 1).arg(Count() > 0 ? Text(Count() - 1) : QString());
  // Repaints that change nothing leave the property alone.
  if (rows == m_mappedRows) return;
  m_mappedRows = rows;
  setProperty(Kve::kGuiTestAreas, rows);
}

void ProgressLogList::UpdateScrollRanges() {
  QScrollBar* v = verticalScrollBar();
  // 100 lines with 20 visible give a range of 0 to 80; a list that fits gives 0 to 0.
  v->setRange(0, std::max(0, Count() - VisibleRows()));
  v->setPageStep(VisibleRows());
  v->setSingleStep(1);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(0, m_widest - viewport()->width()));
  h->setPageStep(viewport()->width());
  h->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
}

void ProgressLogList::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFontMetrics metrics = fontMetrics();
  const int rowHeight = RowHeight();
  // The bar's value may be older than the list until Sync has run, so it is held to the count;
  // otherwise last could fall below first and the reserve size would wrap.
  const int first = std::min(verticalScrollBar()->value(), Count());
  const int last = std::min(Count(), first + VisibleRows() + 1);
  std::vector<QString> texts;
  texts.reserve(std::size_t(last - first));
  int widest = m_widest;
  for (int row = first; row < last; ++row) {
    texts.push_back(Text(row));
    widest = std::max(widest, metrics.horizontalAdvance(texts.back()) + 2 * kTextMargin);
    ++m_rowsLaidOut;
  }
  // The width only grows here, so scrolling past a long line does not make the horizontal bar jump
  // back.
  if (widest != m_widest) {
    m_widest = widest;
    // The bar's new range repaints the list (this paint may already be
    // shifted by an older offset; the next one is not).
    UpdateScrollRanges();
  }
  const int x = kTextMargin - horizontalScrollBar()->value();
  const int width = std::max(viewport()->width(), m_widest);
  for (int row = first; row < last; ++row) {
    // The band spans the wider of viewport and widest row, so the highlight still covers the view
    // when scrolled sideways.
    const QRect band(-horizontalScrollBar()->value(), (row - first) * rowHeight, width, rowHeight);
    const bool selected = row == CurrentRow();
    if (selected) painter.fillRect(band, palette().brush(QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(QRect(x, band.y(), width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     texts[std::size_t(row - first)]);
  }
  MapRows(first, last, texts);
}

void ProgressLogList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Read before the ranges change: a lower window raises the maximum, and the old value would no
  // longer look like the end.
  const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  UpdateScrollRanges();
  if (atEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ProgressLogList::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Another font changes every row's width: the rows drawn next measure
  // again.
  if (event->type() == QEvent::FontChange) {
    // Starting from zero lets the width shrink with a smaller font, as painting can only raise it.
    m_widest = 0;
    UpdateScrollRanges();
    viewport()->update();
  }
}
