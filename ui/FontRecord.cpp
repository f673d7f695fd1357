/*
 * Converts font records to Qt fonts and back, with sizes in pixels and face names changed between
 * ANSI and UTF-8.
 */
#include "ui/FontRecord.h"

#include "core/AnsiText.h"

QFont ToQFont(const LogFont& font)
{
    QFont q;
    if (!font.faceName.empty())
        q.setFamily(QString::fromStdString(Kve::AnsiToUtf8(font.faceName)));
    // The sign is dropped, so -12 and 12 both give 12 pixels; 0 keeps Qt's default size.
    if (font.height != 0)
        q.setPixelSize(font.height < 0 ? -font.height : font.height);
    // Windows weights run 100-900 like Qt 6's.
    q.setWeight(QFont::Weight(std::clamp(font.weight <= 0 ? 400 : font.weight, 100, 900)));
    q.setItalic(font.italic);
    q.setUnderline(font.underline);
    return q;
}

LogFont FromQFont(const QFont& q)
{
    LogFont font;
    font.faceName = Kve::Utf8ToAnsi(q.family().toStdString());
    // A font sized in points is converted at 96 dots per inch: 10 points give 13.33, rounded to
    // 13.
    const int pixels = q.pixelSize() > 0 ? q.pixelSize() : int(q.pointSizeF() * 96.0 / 72.0 + 0.5);
    font.height = -pixels;
    font.weight = int(q.weight());
    font.italic = q.italic();
    font.underline = q.underline();
    return font;
}
