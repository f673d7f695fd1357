/*
 * Serves the shared cell font: an own copy wins, else the grid's default cell supplies one, and
 * without a grid the result is null.
 */
#include "ui/BtnDataBase.h"

#include "ui/FontRecord.h"
#include "ui/GridCtrl.h"

void CBtnDataBase::SetFont(int, int, const LogFont* font)
{
    if (!font)
    {
        m_font.reset();
        return;
    }
    m_font = std::make_unique<LogFont>(*font);
}

const LogFont* CBtnDataBase::GetFont(int, int) const
{
    if (m_font)
        return m_font.get();
    return m_grid ? m_grid->GetDefaultCell(false, false)->GetFont() : nullptr;
}

const QFont* CBtnDataBase::GetFontObject(int row, int col) const
{
    // All instances share this object, so the next successful call overwrites it.
    static QFont shared;
    const LogFont* font = GetFont(row, col);
    if (!font)
        return nullptr;
    shared = ToQFont(*font);
    return &shared;
}
