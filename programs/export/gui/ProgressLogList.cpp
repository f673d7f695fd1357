#include "programs/export/gui/ProgressLogList.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kTextMargin = 2;

}  // namespace

ProgressLogList::ProgressLogList(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

int ProgressLogList::RowHeight() const { return fontMetrics().height(); }

int ProgressLogList::VisibleRows() const { return std::max(1, viewport()->height() / std::max(1, RowHeight())); }

void ProgressLogList::AddLine(const QString& text) {
  m_lines.push_back(text);
  ++m_rowsLaidOut;
  m_widest = std::max(m_widest, fontMetrics().horizontalAdvance(text) + 2 * kTextMargin);
  m_current = Count() - 1;
  UpdateScrollRanges();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  // Repaints wait for the window's next pass of events: many lines, one paint.
  viewport()->update();
}

void ProgressLogList::UpdateScrollRanges() {
  QScrollBar* v = verticalScrollBar();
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
  const int rowHeight = RowHeight();
  const int first = verticalScrollBar()->value();
  const int last = std::min(Count(), first + VisibleRows() + 1);
  const int x = kTextMargin - horizontalScrollBar()->value();
  const int width = std::max(viewport()->width(), m_widest);
  for (int row = first; row < last; ++row) {
    const QRect band(-horizontalScrollBar()->value(), (row - first) * rowHeight, width, rowHeight);
    const bool selected = row == m_current;
    if (selected) painter.fillRect(band, palette().brush(QPalette::Highlight));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(QRect(x, band.y(), width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     m_lines[std::size_t(row)]);
  }
}

void ProgressLogList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
  UpdateScrollRanges();
  if (atEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ProgressLogList::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Another font changes every row's width: the one pass over the list a
  // font change costs.
  if (event->type() == QEvent::FontChange) {
    m_widest = 0;
    const QFontMetrics metrics = fontMetrics();
    for (const QString& line : m_lines) m_widest = std::max(m_widest, metrics.horizontalAdvance(line) + 2 * kTextMargin);
    UpdateScrollRanges();
  }
}
