/*
 * Implements the plain grid cell, which stores its own contents, and the default cell it falls
 * back on. Format, font and margin are looked up in the cell first and then in the default cell,
 * so a change to the default shows in every cell without a value of its own. The default cell
 * derives its margin and size from its font.
 */
#include "ui/GridCell.h"

#include "ui/FontRecord.h"
#include "ui/GridCtrl.h"
#include "ui/InPlaceEdit.h"

#include <QApplication>
#include <QFontMetrics>

CGridCell::~CGridCell()
{
    // The editor owns itself; only forget it.
    m_editWnd = nullptr;
}

void CGridCell::SetFont(const LogFont* font)
{
    // Null removes the cell's own font, and the default cell's font applies again.
    if (!font)
    {
        m_font.reset();
        return;
    }
    if (!m_font)
        m_font = std::make_unique<LogFont>();
    *m_font = *font;
}

std::uint32_t CGridCell::GetFormat() const
{
    // All bits set marks a format that was never chosen. 0 cannot serve as the marker, because it
    // is a valid format.
    if (m_format != 0xFFFFFFFFu)
        return m_format;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFormat() : 0;
}

const LogFont* CGridCell::GetFont() const
{
    if (m_font)
        return m_font.get();
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFont() : nullptr;
}

const QFont* CGridCell::GetFontObject() const
{
    if (m_font)
    {
        // One font object for every plain cell with a font of its own,
        // valid until the next call.
        static QFont shared;
        shared = ToQFont(*m_font);
        return &shared;
    }
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFontObject() : nullptr;
}

std::uint32_t CGridCell::GetMargin() const
{
    if (m_margin != 0xFFFFFFFFu)
        return m_margin;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetMargin() : 0;
}

void CGridCell::Reset()
{
    CGridCellBase::Reset();
    m_text.clear();
    m_data = 0;
    m_image = -1;
    m_format = 0xFFFFFFFFu;
    m_textColour = CLR_DEFAULT;
    m_backColour = CLR_DEFAULT;
    m_font.reset();
    m_margin = 0xFFFFFFFFu;
    m_editing = false;
    // Edit refuses to start until the cell has been given a grid again.
    m_grid = nullptr;
    m_editWnd = nullptr;
    m_showTip = false;
    m_tipText.clear();
    m_tipOffset = {};
}

bool CGridCell::Edit(int row, int col, CRect rect, CPoint, int id, int ch)
{
    if (!m_grid)
        return false;
    const std::uint32_t format = GetFormat();
    // Right alignment is tested before centring and wins if both bits are set.
    const std::uint32_t style = (format & DT_RIGHT) ? DT_RIGHT : (format & DT_CENTER) ? DT_CENTER : DT_LEFT;
    m_editing = true;
    m_editWnd = new CInPlaceEdit(m_grid, rect, style, id, row, col, m_text, ch);
    return true;
}

void CGridCell::EndEdit()
{
    if (auto* edit = qobject_cast<CInPlaceEdit*>(m_editWnd.data()))
        edit->EndEdit();
}

void CGridCell::OnEndEdit()
{
    m_editing = false;
    // Forgets the editor without deleting it.
    m_editWnd = nullptr;
}

// ---- default cell -----------------------------------------------------------

CGridDefaultCell::CGridDefaultCell()
{
    m_format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    m_textColour = CLR_DEFAULT;
    m_backColour = CLR_DEFAULT;
    // The message font of the desktop is the application font here.
    const QFont system = QApplication::font();
    m_font = std::make_unique<LogFont>(FromQFont(system));
    m_fontObject = ToQFont(*m_font);
    Measure();
}

void CGridDefaultCell::Measure()
{
    // Font metrics need a running application, so fixed sizes stand in without one.
    if (!qApp)
    {
        m_margin = 3;
        m_width = 40;
        m_height = 16;
        return;
    }
    QFontMetrics metrics(m_fontObject);
    m_margin = std::uint32_t(metrics.horizontalAdvance(QStringLiteral(" ")));
    m_width = metrics.horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX "));
    // A quarter of the font height is added as spacing, in whole pixels: 16 gives 20, and 15 gives
    // 18.
    m_height = metrics.height() * 5 / 4;
}

void CGridDefaultCell::SetFont(const LogFont* font)
{
    // Null is ignored here, since the default cell has nothing further to fall back on.
    if (!font)
        return;
    m_font = std::make_unique<LogFont>(*font);
    m_fontObject = ToQFont(*font);
    // Measuring again also replaces a margin or size set earlier.
    Measure();
}
