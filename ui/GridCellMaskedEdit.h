#pragma once
// A cell that stores typed values (integers, reals, positions, dates, times
// of day) as masked text and edits them in place with a masked editor.

#include "ui/GridCell.h"
#include "ui/MaskedEdt.h"

#include <QLineEdit>

class CGridCellMaskedEdit : public CGridCell
{
public:
    static constexpr const char* kClassName = "CGridCellMaskedEdit";
    const char* ClassName() const override { return kClassName; }

    /// Storing text into a cell without a type makes it a text cell.
    void SetText(const std::string& text) override;
    void Reset() override;

    void SetMask(const std::string& mask) { m_mask = mask; }
    const std::string& GetMask() const { return m_mask; }
    void SetType(std::int32_t type) { m_type = type; }
    std::int32_t GetType() const { return m_type; }
    bool GetHighPrecision() const { return m_highPrecision; }

    void SetLatLon(std::int32_t degrees, std::int32_t minutes, float seconds, char hemisphere, bool highPrecision,
                   std::int32_t type);
    void SetDate(std::int32_t year, std::int32_t month, std::int32_t day);
    void SetTime(std::int32_t hours, std::int32_t minutes);
    void SetDouble(double value);
    void SetFloat(float value);
    void SetInt(std::int32_t value);
    void GetLatLon(LatLonValue& value, bool highPrecision);
    void GetDate(DateValue& value);
    void GetTime(TimeValue& value);

    bool Edit(int row, int col, CRect rect, CPoint point, int id, int ch) override;
    void EndEdit() override;

private:
    CMaskedEdt Editor() const;
    std::string m_mask;
    std::int32_t m_type = MASK_NONE;
    bool m_highPrecision = false;
};

/// The in-place masked editor.
class CInPlaceMaskedEdit : public QLineEdit
{
    Q_OBJECT

public:
    CInPlaceMaskedEdit(CGridCtrl* grid, CRect rect, std::uint32_t alignment, int controlId, int row, int col,
                       const CMaskedEdt& logic, const std::string& text, int firstKey);
    void EndEdit();
    CMaskedEdt& Logic() { return m_logic; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LeaveWith(int key);
    void TypeCharacter(char c);

    CGridCtrl* m_grid;
    CMaskedEdt m_logic;
    int m_row, m_col;
    std::string m_initialText;
    int m_lastKey = 0;
    CRect m_rect;
    int m_controlId;
    bool m_ended = false;
};
