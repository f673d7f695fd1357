#pragma once
// Drawing helpers the cells share: rectangles, text with the Windows text
// flags, frame-control buttons and lines, on a QPainter.

#include "ui/GridTypes.h"

#include <QRect>
#include <QString>
#include <string>

class QPainter;
class QFont;

inline QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
/// Draws Windows-1252 `text` in `rect` as DrawText does with `format`.
void GridDrawText(QPainter* dc, const CRect& rect, const std::string& text, std::uint32_t format);
/// Draws `text` as shown (already decoded) in the same way.
void GridDrawShownText(QPainter* dc, const CRect& rect, QString text, std::uint32_t format);
void GridFillRect(QPainter* dc, const CRect& rect, COLORREF colour);
void GridLine(QPainter* dc, int x0, int y0, int x1, int y1, COLORREF colour);
/// Frame-control kinds and states as the Windows frame controls name them.
constexpr int DFC_SCROLL = 3, DFC_BUTTON = 4;
constexpr int DFCS_SCROLLUP = 0, DFCS_SCROLLDOWN = 1, DFCS_BUTTONCHECK = 0, DFCS_BUTTONRADIO = 4,
              DFCS_BUTTONPUSH = 0x10, DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400;
void GridDrawFrameControl(QPainter* dc, const CRect& rect, int kind, int state);
/// A raised 3-D edge around the rectangle.
void GridDrawRaisedEdge(QPainter* dc, const CRect& rect);
QString AnsiToQString(const std::string& text);
std::string QStringToAnsi(const QString& text);
