#pragma once
// A palette made from an image's colour table.

#include <QRect>
#include <QRgb>
#include <vector>

class CDIB;
class QPainter;

class CDIBPal
{
public:
    /// False when the image has no colours.
    bool Create(const CDIB& dib);
    int GetNumEntries() const { return static_cast<int>(m_entries.size()); }
    const std::vector<QRgb>& Entries() const { return m_entries; }
    void SetEntries(std::vector<QRgb> entries) { m_entries = std::move(entries); }
    /// The palette's index nearest to `colour`; −1 for an empty palette.
    int NearestIndex(QRgb colour) const;
    /// One cell per entry, 16 to a row, at most 16 rows, over `rect`'s
    /// right and bottom; outlined with the painter's pen.
    void Draw(QPainter& painter, const QRect& rect, bool background) const;
    /// Only a palette-based display (8 bits or less) can take an identity
    /// palette; on a true-colour display the answer is false.
    bool MakeIdentity();

private:
    std::vector<QRgb> m_entries;
};
