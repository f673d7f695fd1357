/*
 * Draws toolbar pictures from nothing but an id, so the same id and settings give the same
 * picture. The id is hashed, and different bits of the hash choose the colour, the outline and the
 * number of bars. The finished picture is then recoloured pixel by pixel for the hot or disabled
 * state and, if asked, reduced to sixteen colours. Button and image sizes come from one table
 * indexed by size class.
 */
#include "ui/KveResource.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace Kve
{

namespace
{

struct SizeClass
{
    QSize button;
    QSize image;
};

constexpr std::array<SizeClass, 5> kSizes{{
    {{23, 22}, {16, 15}},
    {{31, 31}, {24, 24}},
    {{39, 39}, {32, 32}},
    {{55, 55}, {48, 48}},
    {{71, 71}, {64, 64}},
}};

const SizeClass& ClassOf(int sizeClass)
{
    // An index outside 0 to 4 falls back to the first, smallest class.
    return kSizes[std::size_t(sizeClass >= 0 && sizeClass < int(kSizes.size()) ? sizeClass : 0)];
}

/// A well-mixing 32-bit hash, so neighbouring ids look unlike.
std::uint32_t Mix(std::uint32_t x)
{
    // Each step can be undone (the multipliers are odd), so different ids never share a hash.
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

constexpr std::array<QRgb, 16> kSixteen{
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080, 0xFF808000, 0xFFC0C0C0,
    0xFF808080, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF,
};

// Picks the entry with the smallest squared RGB distance. Grey 200 is 3 * 8 * 8 = 192 from
// 0xC0C0C0 but 3 * 55 * 55 = 9075 from white, so it becomes 0xC0C0C0. A tie keeps the earlier
// entry, and the alpha of the input is kept.
QRgb NearestOfSixteen(QRgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < int(kSixteen.size()); ++i)
    {
        const long dr = qRed(c) - qRed(kSixteen[std::size_t(i)]);
        const long dg = qGreen(c) - qGreen(kSixteen[std::size_t(i)]);
        const long db = qBlue(c) - qBlue(kSixteen[std::size_t(i)]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return (kSixteen[std::size_t(best)] & 0x00FFFFFF) | (c & 0xFF000000);
}

QPolygonF ShapeOutline(int kind, const QRectF& r)
{
    const QPointF c = r.center();
    switch (kind)
    {
    case 0: // diamond
        return QPolygonF({{c.x(), r.top()}, {r.right(), c.y()}, {c.x(), r.bottom()}, {r.left(), c.y()}});
    case 1: // triangle
        return QPolygonF({{c.x(), r.top()}, {r.right(), r.bottom()}, {r.left(), r.bottom()}});
    case 2: // hexagon
    {
        QPolygonF p;
        for (int k = 0; k < 6; ++k)
        {
            // Corners lie 60 degrees apart, starting at the right; separate half-width and
            // half-height fit them to a body that is not square.
            const double a = M_PI / 3 * k;
            p << QPointF(c.x() + r.width() / 2 * std::cos(a), c.y() + r.height() / 2 * std::sin(a));
        }
        return p;
    }
    default: // square
        return QPolygonF(r);
    }
}

void ApplyMode(QImage& image, int mode, int paletteMode)
{
    for (int y = 0; y < image.height(); ++y)
    {
        // Reading a row as QRgb requires a 32-bit format, which DrawResourceImage chooses.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb c = row[x];
            // Clear pixels stay as they are, so the background remains transparent in every mode.
            if (qAlpha(c) == 0)
                continue;
            // A channel of 100 becomes 100 + 155 / 4 = 138, and 255 stays 255.
            if (mode == kImageHot) // lighter by a quarter
                c = qRgba(qRed(c) + (255 - qRed(c)) / 4, qGreen(c) + (255 - qGreen(c)) / 4,
                          qBlue(c) + (255 - qBlue(c)) / 4, qAlpha(c));
            else if (mode == kImageDisabled) // light grey of the same lightness
            {
                // The result lies between 128 for black and 255 for white, so a grey of 100 gives
                // 178.
                const int g = 128 + qGray(c) / 2;
                c = qRgba(g, g, g, qAlpha(c));
            }
            // The reduction comes last; earlier, the lightening would produce colours outside the
            // sixteen.
            if (paletteMode == kPaletteSixteen)
                c = NearestOfSixteen(c);
            row[x] = c;
        }
    }
}

} // namespace

QSize ResourceImageSize(int sizeClass)
{
    return ClassOf(sizeClass).image;
}

QSize ResourceButtonSize(int sizeClass)
{
    return ClassOf(sizeClass).button;
}

QImage DrawResourceImage(RegisteredIcons id, int sizeClass, int mode, int paletteMode)
{
    const QSize size = ResourceImageSize(sizeClass);
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    const std::uint32_t h = Mix(static_cast<std::uint32_t>(id));
    // Saturation runs from 140 to 239 and value from 150 to 239, which keeps bodies from being
    // pale or very dark. The mark takes the opposite hue: 300 gives 480 % 360 = 120.
    const QColor fill = QColor::fromHsv(int(h % 360), 140 + int((h >> 9) % 100), 150 + int((h >> 17) % 90));
    const QColor mark = QColor::fromHsv(int((h % 360 + 180) % 360), 60, 250);
    {
        // The inner block ends the painter before ApplyMode writes to the same pixels.
        QPainter painter(&image);
        // Whole-pixel geometry without smoothing keeps every picture the same
        // on every machine.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The margin is a sixteenth of the width: 1 pixel at 16, 4 at 64.
        const double inset = std::max(1.0, size.width() / 16.0);
        const QRectF body = QRectF(0, 0, size.width() - 1, size.height() - 1).adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(fill.darker(220), 1));
        painter.setBrush(fill);
        painter.drawPolygon(ShapeOutline(int((h >> 5) % 4), body));
        // A mark of bars inside tells ids of the same shape and colour apart.
        const int bars = 1 + int((h >> 24) % 3);
        const double bw = std::max(1.0, body.width() / 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark);
        for (int b = 0; b < bars; ++b)
        {
            // Bars are separated by gaps of their own width, so n of them span (2n - 1) * bw,
            // centred on the body. Three bars of width 2 span 10 and start at -5, -1 and 3 from
            // the centre.
            const double x = body.center().x() - (bars * 2 - 1) * bw / 2 + b * 2 * bw;
            painter.drawRect(QRectF(std::floor(x), std::floor(body.center().y() - body.height() / 6), std::ceil(bw),
                                    std::ceil(body.height() / 3)));
        }
    }
    ApplyMode(image, mode, paletteMode);
    return image;
}

} // namespace Kve
