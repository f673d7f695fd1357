/*
 * Builds the pop-up from a single plain-text label. Text, frame and margins are set first because
 * the size hint depends on them, and the position comes last because it needs the resulting width.
 */
#include "programs/export/gui/HelpPopupWindow.h"

#include <QLabel>
#include <QPalette>

namespace {

// Red sits in the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor FromColorRef(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

int Margin(int value) { return value < 0 ? HelpPopupWindow::kDefaultMargin : value; }

}  // namespace

QWidget* HelpPopupWindow::Show(const HelpPopup& popup, QWidget* parent) {
  QString text = QString::fromStdString(popup.text);
  text.replace('\r', '\n');
  // A trailing line end would only add an empty line at the bottom.
  if (text.endsWith('\n')) text.chop(1);
  auto* label = new QLabel(text, parent, Qt::Popup | Qt::FramelessWindowHint);
  label->setObjectName("HelpPopup");
  // The returned pointer is good only until the window closes.
  label->setAttribute(Qt::WA_DeleteOnClose);
  label->setTextFormat(Qt::PlainText);
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setContentsMargins(Margin(popup.marginLeft), Margin(popup.marginTop), Margin(popup.marginRight),
                            Margin(popup.marginBottom));
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, FromColorRef(popup.background));
  // -1 keeps the palette's own text colour.
  if (popup.foreground != -1) palette.setColor(QPalette::WindowText, FromColorRef(std::uint32_t(popup.foreground)));
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  // adjustSize() would cut a wide notice to two thirds of the screen.
  label->resize(label->sizeHint());
  // With x 400 and a width of 200 the left edge lands at 300.
  label->move(popup.x - label->width() / 2, popup.y);
  label->show();
  return label;
}
