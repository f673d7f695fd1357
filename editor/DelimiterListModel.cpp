/*
 * Offers a fixed set of characters as grid choices and edits the caller's vector of character
 * codes in place. The constructor fills two parallel arrays, texts and codes, which cell display
 * and read-back then search in opposite directions. The free functions convert the same codes to
 * and from their stored text.
 */
#include "editor/DelimiterListModel.h"

#include "editor/RowListEdits.h"
#include "layout/LayoutText.h"

namespace
{

// Indexed by code minus 1, so the order is fixed: "TAB" at index 8 is code 9 and "SPACE" at index
// 31 is code 32. Code 0 has no name here.
constexpr const char* kControlNames[] = {
    "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",    "VT",
    "FF",  "CR",  "SO",  "ST",  "SLE", "CS1", "DC2", "DC3", "DC4", "NAK",   "SYN",
    "ETB", "CAN", "EM",  "STB", "ESC", "FS",  "GS",  "RS",  "US",  "SPACE",
};

bool IsLetter(int code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// The leading blank is part of the choice text, so code 59 is listed as " ;".
std::string PrintableText(int code)
{
    return std::string(" ") + static_cast<char>(code);
}

} // namespace

DelimiterListModel::DelimiterListModel(std::vector<std::int32_t>& codes, bool extendedList)
    : m_codes(codes)
{
    auto add = [this](std::string text, std::int32_t code)
    {
        m_texts.push_back(std::move(text));
        m_values.push_back(code);
    };
    if (extendedList)
    {
        for (int code = 1; code <= 32; ++code)
            add(kControlNames[code - 1], code);
        for (int code = 33; code <= 126; ++code)
            add(PrintableText(code), code);
        add("DEL", 127);
        return;
    }
    // The named characters come first, so a search from the front finds "COMMA" before " ,".
    // Letters are left out below, but digits stay.
    for (auto [text, code] :
         {std::pair{"TAB", 9}, {"SPACE", 32}, {"COMMA", 44}, {"CR", 13}, {"LF", 10}})
        add(text, code);
    for (int code = 33; code <= 126; ++code)
        if (!IsLetter(code))
            add(PrintableText(code), code);
}

GridCellView DelimiterListModel::Cell(int row, int) const
{
    GridCellView cell;
    cell.choices = m_texts;
    // A row outside the list throws here, whereas ReadBack skips such rows.
    const std::int32_t code = m_codes.at(static_cast<std::size_t>(row));
    // The short list names some codes twice ("COMMA" and " ,"): the first wins.
    for (std::size_t i = 0; i < m_values.size() && cell.text.empty(); ++i)
        if (m_values[i] == code)
            cell.text = m_texts[i];
    return cell;
}

bool DelimiterListModel::ReadBack(const std::vector<GridCellEdit>& edits)
{
    bool changed = false;
    for (const GridCellEdit& edit : edits)
    {
        if (edit.row < 0 || edit.row >= RowCount())
            continue;
        // -1 doubles as "not found yet" and ends the search at the first match; the listed codes
        // are all positive.
        std::int32_t code = -1;
        for (std::size_t i = 0; i < m_texts.size() && code < 0; ++i)
            if (EqualsNoCase(m_texts[i], edit.text))
                code = m_values[i];
        // A text no choice names keeps the code: -1 would write no character.
        std::int32_t& stored = m_codes[static_cast<std::size_t>(edit.row)];
        if (code >= 0 && code != stored)
            stored = code, changed = true;
    }
    return changed;
}

bool DelimiterListModel::RemoveRow(int row)
{
    return RemoveRowAt(m_codes, row);
}

bool DelimiterListModel::MoveRowUp(int row)
{
    return ::MoveRowUp(m_codes, row);
}

bool DelimiterListModel::MoveRowDown(int row)
{
    return ::MoveRowDown(m_codes, row);
}

std::string DelimiterListModel::Sample() const
{
    // All codes together form one delimiter: 44 and 32 give "Field1, Field2, Field3, Field4".
    std::string delimiter;
    for (std::int32_t code : m_codes)
        delimiter += static_cast<char>(code);
    std::string sample;
    for (int field = 1; field <= 4; ++field)
        sample += "Field" + std::to_string(field) + (field < 4 ? delimiter : std::string());
    return sample;
}

std::vector<std::int32_t> ReadDelimiterCodes(const std::string& text)
{
    std::vector<std::int32_t> codes;
    for (const std::string& field : SplitText(text, ' ', true))
        codes.push_back(ReadInt(field));
    return codes;
}

std::string WriteDelimiterCodes(const std::vector<std::int32_t>& codes)
{
    std::string text;
    // The blank goes before every code but the first, so 9 and 44 become "9 44" and an empty list
    // becomes an empty text.
    for (std::int32_t code : codes)
        text += (text.empty() ? "" : " ") + std::to_string(code);
    return text;
}
