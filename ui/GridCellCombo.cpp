/*
 * Pairs option texts with values in two parallel lists and lets the user choose from them in an
 * in-place list. Lookups go from text to value or back by position, so they check the lengths,
 * which can differ after the texts alone are replaced. Draw adds a drop-down button beside the
 * text, or hides the text while the list is open.
 */
#include "ui/GridCellCombo.h"

#include "core/StringUtilities.h"
#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/InPlaceList.h"
#include "ui/SysColours.h"

// Both lists are emptied before the check, so a call with differing counts returns false and also
// loses the earlier options.
bool CGridCellCombo::SetOptionsAndValues(const std::vector<std::string>& texts, const std::vector<std::uint32_t>& values)
{
    m_options.clear();
    m_values.clear();
    if (texts.size() != values.size())
        return false;
    m_options = texts;
    m_values = values;
    return true;
}

void CGridCellCombo::SetOptionRecords(const std::vector<ComboOption>& records)
{
    m_options.clear();
    m_values.clear();
    for (const ComboOption& r : records)
    {
        m_options.push_back(r.text);
        m_values.push_back(r.value);
    }
}

std::vector<ComboOption> CGridCellCombo::GetOptionRecords() const
{
    std::vector<ComboOption> records;
    // Stops at the shorter list, leaving out a text without a value or a value without a text.
    for (std::size_t i = 0; i < m_options.size() && i < m_values.size(); ++i)
        records.push_back({m_options[i], m_values[i]});
    return records;
}

int CGridCellCombo::FindTextIndex(const std::string& text) const
{
    for (std::size_t i = 0; i < m_options.size(); ++i)
        if (Kve::string_equals(m_options[i], text, true))
            return int(i);
    return -1;
}

std::int64_t CGridCellCombo::FindValueByText(const std::string& text) const
{
    if (m_options.size() != m_values.size())
        return -1;
    const int i = FindTextIndex(text);
    // The wider return type keeps -1 apart from the value 0xFFFFFFFF, which comes back as
    // 4294967295.
    return i < 0 ? -1 : std::int64_t(m_values[std::size_t(i)]);
}

// A result of 0 can mean either an unknown text or an option whose value is 0.
std::int64_t CGridCellCombo::FindValueByTextOrZero(const std::string& text) const
{
    const std::int64_t v = FindValueByText(text);
    return v == -1 ? 0 : v;
}

std::string CGridCellCombo::FindTextByValue(std::uint32_t value) const
{
    const int i = FindValueIndex(value);
    return i >= 0 && std::size_t(i) < m_options.size() ? m_options[std::size_t(i)] : std::string();
}

std::string CGridCellCombo::GetOptionText(int index) const
{
    return index >= 0 && std::size_t(index) < m_options.size() ? m_options[std::size_t(index)] : std::string();
}

bool CGridCellCombo::GetFirstOption(std::uint32_t& value, std::string& text) const
{
    value = 0;
    text.clear();
    if (m_options.empty() || m_values.empty())
        return false;
    value = m_values.front();
    text = m_options.front();
    return true;
}

bool CGridCellCombo::GetLastOption(std::uint32_t& value, std::string& text) const
{
    value = 0;
    text.clear();
    if (m_options.empty() || m_values.empty())
        return false;
    // The last complete pair: three texts and two values give index 1. The test for empty lists
    // above keeps the subtraction from wrapping round.
    const std::size_t i = std::min(m_options.size(), m_values.size()) - 1;
    value = m_values[i];
    text = m_options[i];
    return true;
}

int CGridCellCombo::FindValueIndex(std::uint32_t value) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i)
        if (m_values[i] == value)
            return int(i);
    return -1;
}

bool CGridCellCombo::Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd)
{
    const int barH = GetHScrollHeight();
    // The button needs a cell strictly wider than the bar height and at least as high; a smaller
    // cell shows its text alone.
    if (!IsEditing() && (m_alwaysShowButton || (IsFocused() && !IsFixed())) && barH < rect.Width() &&
        barH <= rect.Height())
    {
        const CRect button{rect.right - GetVScrollWidth() - 2, rect.top, rect.right, rect.top + barH};
        const bool editable = m_grid && m_grid->IsCellEditable(row, col);
        // The text first, in the part left of the button, then the button over it.
        CRect textRect = rect;
        textRect.right = button.left;
        const bool result = CGridCell::Draw(dc, row, col, textRect, eraseBkgnd);
        GridDrawFrameControl(dc, button, DFC_SCROLL, DFCS_SCROLLDOWN | (editable ? 0 : DFCS_INACTIVE));
        return result;
    }
    if (IsEditing())
    {
        const std::string saved = m_text;
        // Blanked for the base Draw, so the old text does not show behind the open list, then put
        // back.
        m_text.clear();
        const bool result = CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
        m_text = saved;
        return result;
    }
    return CGridCell::Draw(dc, row, col, rect, eraseBkgnd);
}

bool CGridCellCombo::Edit(int row, int col, CRect rect, CPoint, int id, int ch)
{
    if (!m_grid)
        return false;
    m_editing = true;
    // Starting from the cell's width, the list can grow but not shrink: a 60-pixel cell with
    // options of 48 and 85 opens 85 wide.
    int widest = rect.Width();
    for (const std::string& option : m_options)
        widest = std::max(widest, GetTextExtent(option).cx);
    rect.right = rect.left + widest;
    m_editWnd = new CInPlaceList(m_grid, rect, m_style, id, row, col, GetTextClr(), GetBackClr(), m_options, m_text, ch);
    return true;
}

void CGridCellCombo::EndEdit()
{
    // The cast gives null for a missing editor as well as for one of another type, and then
    // nothing happens.
    if (auto* list = qobject_cast<CInPlaceList*>(m_editWnd.data()))
        list->EndEdit();
}
