/*
 * Holds a list of colours copied from a bitmap's table, finds the entry closest to a given colour
 * and draws the list as a grid 16 cells wide. CDIB relies on the search to turn true colours into
 * 8-bit indexes, so the entry order must match the table.
 */
#include "ui/CDIBPal.h"

#include "ui/CDIB.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

bool CDIBPal::Create(const CDIB& dib)
{
    const int n = dib.GetNumColors();
    // Without a table the previous entries stay in place.
    if (n == 0)
        return false;
    const std::uint8_t* table = dib.GetColorTable();
    std::vector<QRgb> entries;
    entries.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        entries.push_back(qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]));
    m_entries = std::move(entries);
    return true;
}

int CDIBPal::NearestIndex(QRgb colour) const
{
    int best = -1;
    int bestDistance = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        const int dr = qRed(colour) - qRed(m_entries[i]);
        const int dg = qGreen(colour) - qGreen(m_entries[i]);
        const int db = qBlue(colour) - qBlue(m_entries[i]);
        // The squared distance is at most 3 * 255 * 255 = 195075, well within an int. Ties keep
        // the lowest index, and an empty palette gives -1.
        const int d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < bestDistance)
        {
            best = static_cast<int>(i);
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

void CDIBPal::Draw(QPainter& painter, const QRect& rect, bool /*background*/) const
{
    const int right = rect.right() + 1, bottom = rect.bottom() + 1;
    const int count = std::min<int>(GetNumEntries(), 256);
    int y0 = 0;
    for (int k = 0; k * 16 < count; ++k)
    {
        const int y1 = (k + 1) * bottom / 16 + 1;
        int x0 = 0;
        for (int c = 0; c < 16 && k * 16 + c < count; ++c)
        {
            // Edges are computed from the full width, not by adding a rounded cell width: for
            // right = 100 they fall at 7, 13, 19 and 26, so rounding errors do not pile up.
            const int x1 = (c + 1) * right / 16 + 1;
            painter.setBrush(QColor(m_entries[static_cast<std::size_t>(k * 16 + c)]));
            painter.drawRect(QRect(QPoint(x0 - 1, y0 - 1), QPoint(x1 - 1, y1 - 1)));
            x0 = x1;
        }
        y0 = y1;
    }
}

bool CDIBPal::MakeIdentity()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Changes no entry: it only reports whether the primary screen shows at most 8 bits per pixel
    // and there are colours.
    return screen && screen->depth() <= 8 && !m_entries.empty();
}
