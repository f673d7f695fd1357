/*
 * Paints four small pictures in code and hands them to the caller as an owned image list.
 * MakeFindingIcons calls one drawing function per picture on a transparent pixmap; the functions
 * use fixed coordinates that assume a square of kSize pixels.
 */
#include "programs/export/wizard/gui/FindingIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 15;

using Draw = void (*)(QPainter&);

void Tick(QPainter& p) {
  p.setPen(QPen(QColor(0, 128, 0), 2.0));
  p.drawPolyline(QPolygonF({QPointF(2.5, 8), QPointF(6, 11.5), QPointF(12.5, 3)}));
}

void Note(QPainter& p) {
  p.setPen(QColor(0, 0, 128));
  p.setBrush(QColor(0, 0, 128));
  p.drawEllipse(QRectF(1, 1, 13, 13));
  p.setPen(QPen(Qt::white, 2.0));
  p.drawPoint(QPointF(7.5, 4));
  p.drawLine(QPointF(7.5, 6.5), QPointF(7.5, 11.5));
}

void Warning(QPainter& p) {
  QPainterPath triangle;
  triangle.moveTo(7.5, 1);
  triangle.lineTo(14, 13.5);
  triangle.lineTo(1, 13.5);
  triangle.closeSubpath();
  p.setPen(QColor(128, 64, 0));
  p.setBrush(QColor(255, 200, 0));
  p.drawPath(triangle);
  p.setPen(QPen(Qt::black, 1.6));
  p.drawLine(QPointF(7.5, 5), QPointF(7.5, 9.5));
  p.drawPoint(QPointF(7.5, 11.5));
}

void Stop(QPainter& p) {
  p.setPen(QColor(128, 0, 0));
  p.setBrush(QColor(220, 0, 0));
  p.drawEllipse(QRectF(1, 1, 13, 13));
  p.setPen(QPen(Qt::white, 2.0));
  p.drawLine(QPointF(5, 5), QPointF(10, 10));
  p.drawLine(QPointF(10, 5), QPointF(5, 10));
}

}  // namespace

std::unique_ptr<CImageList> MakeFindingIcons() {
  auto list = std::make_unique<CImageList>(kSize, kSize);
  // The order of this array is the icon index: the value 2 in kTypeInfo picks Warning, so
  // reordering it changes what the findings show.
  for (Draw draw : {&Tick, &Note, &Warning, &Stop}) {
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting ends here so that the pixmap is complete when the list takes it.
    painter.end();
    list->Add(picture);
  }
  return list;
}
