#pragma once
// A drop-down list of named colours: each entry shows a swatch and the
// colour's name and carries the colour (red + 256 green + 65536 blue) as
// its data. Filled once, from the colour-names file "Rgb.txt" when one is
// found in the product folders, else from sixteen standard colours.

#include <QComboBox>

#include <cstdint>
#include <string>

class CCmbColorSelector : public QComboBox
{
    Q_OBJECT

public:
    explicit CCmbColorSelector(QWidget* parent = nullptr, bool fill = true);

    /// Fills from `colourFile` (empty: the one found in the product
    /// folders); does nothing once filled. An unreadable file gives the
    /// standard colours and a message naming it.
    void FillColors(const std::string& colourFile = {});
    /// The new entry's index.
    int AddColor(const std::string& name, std::uint32_t colour);
    /// 0 (black) when nothing is selected.
    std::uint32_t GetSelectedColor() const;
    std::string GetSelectedText();
    void SelectColor(std::uint32_t colour);
    void SelectColorName(const std::string& name);
    bool RemoveColor(std::uint32_t colour);
    bool RemoveColorName(const std::string& name);
    bool Filled() const { return m_filled; }

private:
    int FindName(const std::string& name) const;

    bool m_filled = false;
    bool m_useColorFile = true;
    std::string m_selectedText;
};
