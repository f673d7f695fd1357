/*
 * Draws and edits cells whose value is a colour, shown as a swatch with a name. A value of zero or
 * more is looked up by the derived class, as a table index or as the colour itself, while negative
 * values are codes of extra entries. Edit has the derived class fill the list, adds the extra
 * entries and opens it. TakeChoice stores the pick and EndEdit reports it to the grid, letting go
 * of the list first. The derived classes supply names, colours and list rows, and the RGB one also
 * keeps an editable colour list read from a file.
 */
#include "ui/GridCellComboColor.h"

#include "core/ColourTable.h"
#include "ui/ColourNamesFile.h"
#include "core/TextTrim.h"
#include "ui/ComboBoxColor.h"
#include "ui/GridCtrl.h"
#include "ui/GridDraw.h"
#include "ui/SysColours.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

// The position is the value a VGA cell stores, so reordering the names would rename the colours of
// existing cells.
constexpr const char* kVgaNames[16] = {"Black",      "Dark blue", "Green",       "Light blue",
                                       "Dark red",   "Magenta",   "Brown",       "Light gray",
                                       "Gray",       "Blue",      "Light green", "Light cyan",
                                       "Red",        "Light Magenta", "Yellow",  "White"};

std::string Trim(const std::string& s)
{
    return Kve::TrimText(s, " \t\r\n\v\f");
}

/// A decimal field of a fixed column range, leading blanks allowed.
int ColumnNumber(const std::string& line, std::size_t from, std::size_t count)
{
    // A line that ends before the column counts as 0. The test also keeps substr from throwing on
    // a start beyond the end.
    if (from >= line.size())
        return 0;
    const std::string field = line.substr(from, count);
    // Only the low byte is kept, so 300 becomes 44.
    return std::atoi(field.c_str()) & 0xFF;
}

} // namespace

// Compares red, green and blue separately and ignores the top byte. The tolerance is exclusive:
// with 2, channels of 100 and 101 match but 100 and 102 do not. Equal channels match even at a
// tolerance of 0.
bool ColoursMatch(COLORREF a, COLORREF b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
        if (x != y && std::abs(x - y) >= tolerance)
            return false;
    }
    return true;
}

std::string GetVgaColourName(int index)
{
    return index >= 0 && index < 16 ? kVgaNames[index] : std::string();
}

// ---- base colour cell -----------------------------------------------------------------

CGridCellComboColor::CGridCellComboColor()
{
    m_style = 2;
    m_alwaysShowButton = true;
}

CGridCellComboColor::~CGridCellComboColor()
{
    // Null once the list has been destroyed elsewhere or handed off by EndEdit, and deleting null
    // does nothing.
    delete m_list.data();
}

void CGridCellComboColor::AddExtraItem(int position, const std::string& text, int code)
{
    // Codes outside -10 to -1 are dropped without notice. Being negative, the accepted ones cannot
    // clash with colour values, which start at 0.
    if (code < -10 || code > -1)
        return;
    m_extraItems.push_back({position, text, code});
    MeasureText(text);
}

void CGridCellComboColor::MeasureText(const std::string& text)
{
    const QFont font = m_grid ? m_grid->font() : QFont();
    const int width = QFontMetrics(font).horizontalAdvance(AnsiToQString(text)) + 32;
    // The width only grows here, so it fits the widest text measured so far.
    m_dropWidth = std::max(m_dropWidth, width);
}

void CGridCellComboColor::MeasureItems()
{
    for (const ExtraItem& item : m_extraItems)
        MeasureText(item.text);
}

// Returns the row of the current value, or -1 for none. The derived versions clear the list before
// filling it, which lets Edit call this again on a list that is still open.
int CGridCellComboColor::FillList(CComboBoxColor*)
{
    return -1;
}

std::string CGridCellComboColor::ValueText() const
{
    if (m_value < 0)
    {
        for (const ExtraItem& item : m_extraItems)
            if (item.code == m_value)
                return item.text;
        // A code without a matching extra entry shows no text.
        return {};
    }
    return GetColourName(m_value);
}

// Paints the whole cell itself instead of calling the base Draw. The button comes first and cuts
// the rectangle short, so background, swatch and text stay to its left.
bool CGridCellComboColor::Draw(QPainter* dc, int row, int col, CRect rect, bool)
{
    if (rect.Height() < 3 || !dc)
        return true;
    const int barH = GetHScrollHeight();
    if ((m_alwaysShowButton || (IsFocused() && !IsFixed())) && !IsEditing() && rect.Height() >= barH &&
        rect.Width() > barH)
    {
        const CRect button{rect.right - GetVScrollWidth() - 2, rect.top, rect.right, rect.top + barH};
        const bool editable = m_grid && m_grid->IsCellEditable(row, col);
        GridDrawFrameControl(dc, button, DFC_SCROLL, DFCS_SCROLLDOWN | (editable ? 0 : DFCS_INACTIVE));
        rect.right = button.left;
    }
    dc->save();
    if (m_grid)
        dc->setFont(m_grid->font());
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT), back = GetSysColor(COLOR_WINDOW);
    if (!IsFixed() && (IsFocused() || IsSelected()))
    {
        // Inverts the text colour; the mask keeps the unused top byte at zero. Black, 0x000000,
        // becomes white, 0xFFFFFF.
        text = ~text & 0xFFFFFF;
        back = GetSysColor(COLOR_HIGHLIGHT);
    }
    GridFillRect(dc, CRect{rect.left, rect.top, rect.right + 1, rect.bottom + 1}, back);
    if (IsFocused())
    {
        dc->setPen(QPen(ToQColor(text), 1, Qt::DotLine));
        dc->drawRect(ToQRect(rect).adjusted(0, 0, -1, -1));
    }
    // The swatch takes the left quarter. For a cell from 0 to 100 it spans 2 to 23, and the text
    // begins at 27.
    const int quarter = rect.Width() / 4;
    CRect swatch{rect.left + 2, rect.top + 2, rect.left + quarter - 2, rect.bottom - 2};
    CRect textRect{rect.left + quarter + 2, rect.top + 2, rect.right, rect.bottom};
    if (m_value < 0)
    {
        if (m_noSwatch)
            textRect.left = rect.left + 4;
        else
        {
            // An extra entry has no colour to show, so a grey crosshatch fills the swatch unless
            // the swatch is switched off.
            dc->fillRect(ToQRect(swatch), QBrush(QColor(128, 128, 128), Qt::DiagCrossPattern));
            dc->setPen(Qt::black);
            dc->drawRect(ToQRect(swatch).adjusted(0, 0, -1, -1));
        }
    }
    else
    {
        GridFillRect(dc, swatch, GetColour(m_value));
        dc->setPen(Qt::black);
        dc->drawRect(ToQRect(swatch).adjusted(0, 0, -1, -1));
    }
    dc->setPen(ToQColor(text));
    GridDrawText(dc, textRect, ValueText(), GetFormat());
    dc->restore();
    return true;
}

bool CGridCellComboColor::Edit(int row, int col, CRect rect, CPoint, int, int)
{
    if (!m_grid)
        return false;
    // EndEdit needs the position later to tell the grid which cell was edited.
    m_editRow = row;
    m_editCol = col;
    m_editing = true;
    if (!m_list)
    {
        m_list = new CComboBoxColor(this, m_grid->viewport());
        m_list->setFont(m_grid->font());
        m_list->setGeometry(ToQRect(CRect{rect.left, rect.top, rect.right + 1, rect.bottom + 1}));
        m_editWnd = m_list.data();
    }
    const int filled = FillList(m_list);
    for (const ExtraItem& item : m_extraItems)
        m_list->InsertEntry(std::clamp(item.position, 0, m_list->count()), item.text, item.code);
    // Searched again because the inserted entries may have shifted the row FillList returned.
    // Codes and exact-match cells compare the number itself; other cells accept a channel
    // difference of 1, with negative rows excluded.
    int selected = -1;
    for (int i = 0; i < m_list->count() && selected < 0; ++i)
    {
        const std::int32_t data = m_list->EntryData(i);
        if ((m_value < 0 || ExactMatch()) ? data == m_value : (data >= 0 && ColoursMatch(COLORREF(data), COLORREF(m_value), 2)))
            selected = i;
    }
    m_list->setCurrentIndex(selected >= 0 ? selected : filled);
    m_list->show();
    m_list->setFocus();
    QPointer<CComboBoxColor> list = m_list;
    // The popup opens once control is back in the event loop. The guarded pointer and the
    // visibility test skip it if the list has gone or been hidden by then.
    QTimer::singleShot(0, list, [list] {
        if (list && list->isVisible())
            list->showPopup();
    });
    return true;
}

void CGridCellComboColor::TakeChoice(std::int32_t value, const std::string& text)
{
    // Stored before EndEdit, so the grid finds the new value in place when it is notified.
    m_value = value;
    m_chosenText = text;
    EndEdit();
}

void CGridCellComboColor::EndEdit()
{
    if (!m_editing)
        return;
    // Cleared first, so a second call set off by closing the list or by the grid returns at once
    // and the edit is reported a single time.
    m_editing = false;
    // Read before the list is let go. The text from TakeChoice serves when the list no longer
    // exists.
    const std::string text = m_list ? QStringToAnsi(m_list->currentText()) : m_chosenText;
    if (m_list)
    {
        CComboBoxColor* list = m_list;
        // Dropping the pointer makes the next Edit build a new list. The close is put off to the
        // event loop, since the list may still be in the middle of the call that led here.
        m_list = nullptr;
        QTimer::singleShot(0, list, [list] { list->close(); });
    }
    if (m_grid)
    {
        GridDispInfo info = GridDispInfo::EndOfEdit(m_editWnd.data(), m_grid->GetDlgCtrlID(), m_editRow, m_editCol, text);
        m_grid->OnEndInPlaceEdit(&info);
    }
}

// ---- S52 -----------------------------------------------------------------------------------

COLORREF CGridCellComboColorS52::GetColour(std::int32_t value) const
{
    return GetColourTableEntry(value, m_palette);
}

std::string CGridCellComboColorS52::GetColourName(std::int32_t value) const
{
    // The leading :: picks the free function. Without it the name would mean this method, which
    // would call itself without end.
    return ::GetColourName(value);
}

void CGridCellComboColorS52::MeasureItems()
{
    for (int i = 0; i < 24; ++i)
        MeasureText(::GetColourName(i));
    CGridCellComboColor::MeasureItems();
}

int CGridCellComboColorS52::FillList(CComboBoxColor* list)
{
    list->clear();
    int found = -1;
    for (int i = 0; i < 24; ++i)
    {
        list->AddEntry(::GetColourName(i), i);
        if (i == m_value)
            found = i;
    }
    // Row and value are the same number here, so the result is the value itself when it lies in 0
    // to 23, otherwise -1.
    return found;
}

// ---- VGA -----------------------------------------------------------------------------------

COLORREF CGridCellComboColorVGA::GetColour(std::int32_t value) const
{
    return GetStandardColour(value);
}

std::string CGridCellComboColorVGA::GetColourName(std::int32_t value) const
{
    return GetVgaColourName(value);
}

void CGridCellComboColorVGA::MeasureItems()
{
    for (int i = 0; i < 16; ++i)
        MeasureText(kVgaNames[i]);
    CGridCellComboColor::MeasureItems();
}

int CGridCellComboColorVGA::FillList(CComboBoxColor* list)
{
    list->clear();
    int found = -1;
    for (int i = 0; i < 16; ++i)
    {
        list->AddEntry(kVgaNames[i], i);
        if (i == m_value)
            found = i;
    }
    return found;
}

// ---- RGB -----------------------------------------------------------------------------------

CGridCellComboColorRGB::CGridCellComboColorRGB()
{
    std::string path;
    // Without a names file the list stays empty, and colours show "?" until SetColourName adds
    // some.
    if (Kve::FindColourNamesFile(path))
        LoadColourFile(path, m_colours);
}

bool CGridCellComboColorRGB::ParseColourLine(const std::string& raw, RgbInfo& out)
{
    std::string line = raw;
    // The file is read in binary mode, so lines ending in CR LF still carry the CR.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty() || line[0] == '!')
        return false;
    // The columns are fixed: red at 0, green at 4, blue at 8, the name from 12 on. "255 128   0
    // Orange" gives Orange with RGB(255, 128, 0). Lines without a name, and those starting with an
    // exclamation mark, are refused and leave the output untouched.
    const std::string name = line.size() > 12 ? Trim(line.substr(12)) : std::string();
    if (name.empty())
        return false;
    out.name = name;
    out.colour = RGB(ColumnNumber(line, 0, 3), ColumnNumber(line, 4, 3), ColumnNumber(line, 8, 3));
    return true;
}

// Appends to the list and returns its total size, not the number added. A missing file leaves the
// list alone, and the error_code overload keeps the file test from throwing.
int CGridCellComboColorRGB::LoadColourFile(const std::string& path, std::vector<RgbInfo>& list)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return int(list.size());
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
    {
        RgbInfo info;
        if (ParseColourLine(line, info))
            list.push_back(info);
    }
    return int(list.size());
}

std::string CGridCellComboColorRGB::GetColourName(std::int32_t value) const
{
    // The first entry whose channels are each at most 1 away gives the name, so list order decides
    // between near neighbours.
    for (const RgbInfo& info : m_colours)
        if (ColoursMatch(info.colour, COLORREF(value), 2))
            return info.name;
    return "?";
}

void CGridCellComboColorRGB::MeasureItems()
{
    for (const RgbInfo& info : m_colours)
        MeasureText(info.name);
    CGridCellComboColor::MeasureItems();
}

int CGridCellComboColorRGB::FillList(CComboBoxColor* list)
{
    list->clear();
    int found = -1;
    for (std::size_t i = 0; i < m_colours.size(); ++i)
    {
        // The row carries the colour itself, not its index, so editing the list does not change
        // what a stored value means.
        list->AddEntry(m_colours[i].name, std::int32_t(m_colours[i].colour));
        if (ColoursMatch(m_colours[i].colour, COLORREF(m_value), 2))
            found = int(i);
    }
    return found;
}

// Names must match exactly, case included. The output colour is left as it was when none does.
bool CGridCellComboColorRGB::FindColourByName(const std::string& name, COLORREF& colour) const
{
    for (const RgbInfo& info : m_colours)
        if (info.name == name)
        {
            colour = info.colour;
            return true;
        }
    return false;
}

// Returns true for a new entry and false for a renamed one. The colour must be equal here, without
// the tolerance used for lookups, so close shades can have separate names.
bool CGridCellComboColorRGB::SetColourName(COLORREF colour, const std::string& name)
{
    for (RgbInfo& info : m_colours)
        if (info.colour == colour)
        {
            info.name = name;
            return false;
        }
    m_colours.push_back({name, colour});
    MeasureText(name);
    return true;
}

bool CGridCellComboColorRGB::RemoveColour(COLORREF colour)
{
    for (auto it = m_colours.begin(); it != m_colours.end(); ++it)
        if (it->colour == colour)
        {
            // Erasing invalidates the iterator, so the loop ends here and a duplicate further on
            // stays in the list.
            m_colours.erase(it);
            return true;
        }
    return false;
}
