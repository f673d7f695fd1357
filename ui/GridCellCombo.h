#pragma once
// A cell offering a list of option texts, each paired with a 32-bit value,
// edited in an in-place combo box.

#include "ui/GridCell.h"

#include <cstdint>
#include <string>
#include <vector>

/// One option of a combo cell.
struct ComboOption
{
    std::string text;
    std::uint32_t value = 0;
};

constexpr std::uint32_t CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3, CBS_SORT = 0x100;

class CGridCellCombo : public CGridCell
{
public:
    static constexpr const char* kClassName = "CGridCellCombo";
    const char* ClassName() const override { return kClassName; }

    void SetOptions(const std::vector<std::string>& texts) { m_options = texts; }
    bool SetOptionsAndValues(const std::vector<std::string>& texts, const std::vector<std::uint32_t>& values);
    bool SetOptionPairs(const std::vector<std::string>& texts, const std::vector<std::uint32_t>& values)
    {
        return SetOptionsAndValues(texts, values);
    }
    void SetOptionRecords(const std::vector<ComboOption>& records);
    void GetOptions(std::vector<std::string>& texts) const { texts = m_options; }
    void GetOptionsAndValues(std::vector<std::string>& texts, std::vector<std::uint32_t>& values) const
    {
        texts = m_options;
        values = m_values;
    }
    std::vector<ComboOption> GetOptionRecords() const;
    /// The value of the first option equal to `text` ignoring case; -1 when
    /// none or when the texts and values differ in count.
    std::int64_t FindValueByText(const std::string& text) const;
    std::int64_t FindValueByTextOrZero(const std::string& text) const;
    std::string FindTextByValue(std::uint32_t value) const;
    std::string GetOptionText(int index) const;
    bool GetFirstOption(std::uint32_t& value, std::string& text) const;
    bool GetLastOption(std::uint32_t& value, std::string& text) const;
    int FindValueIndex(std::uint32_t value) const;
    int FindTextIndex(const std::string& text) const;

    void SetStyle(std::uint32_t style) { m_style = style; }
    std::uint32_t GetStyle() const { return m_style; }
    void SetShowDropDownButtonAlways(bool on) { m_alwaysShowButton = on; }
    bool GetShowDropDownButtonAlways() const { return m_alwaysShowButton; }

    bool Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd = true) override;
    bool Edit(int row, int col, CRect rect, CPoint point, int id, int ch) override;
    void EndEdit() override;

protected:
    std::vector<std::string> m_options;
    std::vector<std::uint32_t> m_values;
    std::uint32_t m_style = CBS_DROPDOWN;
    bool m_alwaysShowButton = false;
};
