#pragma once
// A cell holding one point in time, shown as the locale's short date or
// time of day and edited with an in-place date/time picker.

#include "ui/GridCell.h"

#include <QDateTimeEdit>
#include <cstdint>

/// The Windows system-time record, field by field.
struct SystemTime
{
    std::uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};

constexpr std::uint32_t DTS_SHORTDATEFORMAT = 0, DTS_UPDOWN = 1, DTS_TIMEFORMAT = 9;

class CGridCellDateTime : public CGridCell
{
public:
    static constexpr const char* kClassName = "CGridCellDateTime";
    CGridCellDateTime();
    explicit CGridCellDateTime(std::uint32_t style);
    ~CGridCellDateTime() override;
    const char* ClassName() const override { return kClassName; }

    void Init(std::uint32_t style);
    /// Local time; a record that cannot be converted gives the current time.
    void SetTime(const SystemTime& time);
    /// 0, or -1 with the record cleared when the time cannot be converted.
    int GetTime(SystemTime& time) const;
    /// Parses a date and time text (the current time when it cannot be
    /// parsed) and shows it as the cell's style asks.
    void SetValueFromText(const std::string& text);
    std::int64_t GetTimeValue() const { return m_time; }
    std::uint32_t GetStyle() const { return m_style; }
    QDateTimeEdit* GetDateTimeCtrl() const;

    bool Draw(QPainter* dc, int row, int col, CRect rect, bool eraseBkgnd = true) override;
    bool Edit(int row, int col, CRect rect, CPoint point, int id, int ch) override;
    void EndEdit() override;

    /// The time in the user's time-of-day or short-date format.
    std::string TimeText() const;
    std::string DateText() const;

private:
    void UpdateText();
    std::int64_t m_time;
    std::uint32_t m_style = 0;
};

/// The in-place picker: writes its time into the cell's field and reports
/// the end of editing with the key that ended it.
class CInPlaceDateTime : public QDateTimeEdit
{
    Q_OBJECT

public:
    CInPlaceDateTime(CGridCtrl* grid, std::int64_t* time, std::uint32_t style, CRect rect, int controlId, int row,
                     int col);
    void EndEdit();
    /// The cell is going away: its time field is no longer written.
    void DetachCell() { m_time = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCtrl* m_grid;
    std::int64_t* m_time;
    int m_row, m_col;
    int m_lastKey = 0;
    int m_controlId;
    bool m_ended = false;
};
