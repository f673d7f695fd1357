#pragma once
// Combo cells whose value is a colour, shown as a swatch beside the colour's
// name: the base (extra items only), the 24-colour table (S52), the 16 VGA
// colours, a list of named RGB colours read from "Rgb.txt", and a list the
// owner fills. Negative values -10 to -1 are special codes that select the
// owner's extra items.

#include "ui/GridCellCombo.h"

#include <QPointer>
#include <string>
#include <vector>

class CComboBoxColor;

/// True when each of red, green and blue of a and b differ by less than
/// `tolerance` (or are equal); the high byte is ignored.
bool ColoursMatch(COLORREF a, COLORREF b, int tolerance);

/// The name of VGA colour 0-15; empty for other values.
std::string GetVgaColourName(int index);

class CGridCellComboColor : public CGridCellCombo
{
public:
    static constexpr const char* kClassName = "CGridCellComboColor";
    struct ExtraItem
    {
        int position = 0;
        std::string text;
        int code = -1;
    };

    CGridCellComboColor();
    ~CGridCellComboColor() override;
    const char* ClassName() const override { return kClassName; }

    /// Appends an extra choice; codes outside -10 to -1 are ignored.
    void AddExtraItem(int position, const std::string& text, int code);
    void SetColourValue(std::int32_t value) { m_value = value; }
    const std::vector<ExtraItem>& ExtraItems() const { return m_extraItems; }

    virtual COLORREF GetColour(std::int32_t) const { return 0; }
    virtual std::string GetColourName(std::int32_t) const { return {}; }
    /// Raises the drop width to the widest entry text plus 32.
    virtual void MeasureItems();
    /// Fills the open list; the list index of the current value, or -1.
    virtual int FillList(CComboBoxColor* list);
    /// Whether list entries compare with the value exactly (table kinds).
    virtual bool ExactMatch() const { return true; }
    /// The text shown for the current value.
    std::string ValueText() const;

    bool Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd = true) override;
    bool Edit(int row, int col, CRect rect, CPoint point, int id, int ch) override;
    void EndEdit() override;
    /// The chosen entry's data becomes the value (the list calls this).
    void TakeChoice(std::int32_t value, const std::string& text);

    // Plain fields the grid and the owner read directly.
    std::int32_t m_dropWidth = 0;
    bool m_noSwatch = false;
    std::int32_t m_value = 0;

protected:
    void MeasureText(const std::string& text);
    std::vector<ExtraItem> m_extraItems;
    int m_editRow = -1, m_editCol = -1;
    QPointer<CComboBoxColor> m_list;
    std::string m_chosenText;
};

class CGridCellComboColorS52 : public CGridCellComboColor
{
public:
    static constexpr const char* kClassName = "CGridCellComboColorS52";
    const char* ClassName() const override { return kClassName; }
    COLORREF GetColour(std::int32_t value) const override;
    std::string GetColourName(std::int32_t value) const override;
    void MeasureItems() override;
    int FillList(CComboBoxColor* list) override;
    std::int32_t m_palette = 1;
};

class CGridCellComboColorVGA : public CGridCellComboColor
{
public:
    static constexpr const char* kClassName = "CGridCellComboColorVGA";
    const char* ClassName() const override { return kClassName; }
    COLORREF GetColour(std::int32_t value) const override;
    std::string GetColourName(std::int32_t value) const override;
    void MeasureItems() override;
    int FillList(CComboBoxColor* list) override;
};

/// One named colour of an RGB cell.
struct RgbInfo
{
    std::string name;
    COLORREF colour = 0;
};

class CGridCellComboColorRGB : public CGridCellComboColor
{
public:
    static constexpr const char* kClassName = "CGridCellComboColorRGB";
    /// Loads "Rgb.txt" from the settings folders.
    CGridCellComboColorRGB();
    const char* ClassName() const override { return kClassName; }
    COLORREF GetColour(std::int32_t value) const override { return COLORREF(value); }
    std::string GetColourName(std::int32_t value) const override;
    void MeasureItems() override;
    int FillList(CComboBoxColor* list) override;
    bool ExactMatch() const override { return false; }

    /// Reads a colour file into `list` (appending); the entry count after.
    static int LoadColourFile(const std::string& path, std::vector<RgbInfo>& list);
    /// Parses one line of a colour file; false for a skipped line.
    static bool ParseColourLine(const std::string& line, RgbInfo& out);
    bool FindColourByName(const std::string& name, COLORREF& colour) const;
    bool SetColourName(COLORREF colour, const std::string& name);
    bool RemoveColour(COLORREF colour);
    const std::vector<RgbInfo>& Colours() const { return m_colours; }

protected:
    struct NoFile {};
    explicit CGridCellComboColorRGB(NoFile) {}
    std::vector<RgbInfo> m_colours;
};

class CGridCellComboColorRGBCustom : public CGridCellComboColorRGB
{
public:
    static constexpr const char* kClassName = "CGridCellComboColorRGBCustom";
    CGridCellComboColorRGBCustom() : CGridCellComboColorRGB(NoFile{}) {}
    const char* ClassName() const override { return kClassName; }
};
