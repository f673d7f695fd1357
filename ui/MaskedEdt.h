#pragma once
// The mask logic of the masked edit: a working text kept in the shape of a
// mask (digit positions, fixed separators, a hemisphere letter), the
// printf format that turns typed values into that text, and the parsing
// back. The in-place editor and the masked cell both use it; it needs no
// window.
//
// Formats are never taken from outside: they come from the fixed table or
// are built here from a count of the mask's characters, so only "%d" and
// "%f" conversions with a width and precision ever reach snprintf.

#include <cstdint>
#include <string>

enum MaskType : std::int32_t
{
    MASK_NONE = 0,
    MASK_TEXT = 1,
    MASK_INT = 2,
    MASK_FLOAT = 3,
    MASK_DOUBLE = 4,
    MASK_DMS = 5,
    MASK_DMS2 = 6,
    MASK_DM = 7,
    MASK_DEG = 8,
    MASK_DATE = 9,
    MASK_TIME = 10,
};

struct LatLonValue
{
    std::int32_t degrees = 0;
    std::int32_t minutes = 0;
    float seconds = 0.0f;
    char hemisphere = 0;
};

struct DateValue
{
    std::int32_t year = 0, month = 0, day = 0;
};

struct TimeValue
{
    std::int32_t hours = 0, minutes = 0;
};

class CMaskedEdt
{
public:
    void SetType(std::int32_t type) { m_type = type; }
    std::int32_t GetType() const { return m_type; }
    void SetMask(const std::string& mask, bool highPrecision);
    const std::string& GetMask() const { return m_mask; }
    const std::string& GetFormat() const { return m_format; }
    bool IsLatitude() const { return m_latitude; }
    const std::string& GetWorkingText() const { return m_text; }
    void SetWorkingText(const std::string& text) { m_text = text; }

    const std::string& SetValueText(const std::string& text);
    void FormatInt(std::int32_t value);
    void FormatFloat(float value);
    void FormatDouble(double value);
    void FormatLatLon(std::int32_t degrees, std::int32_t minutes, double seconds, char hemisphere);
    void FormatDate(std::int32_t year, std::int32_t month, std::int32_t day);
    void FormatTime(std::int32_t hours, std::int32_t minutes);
    LatLonValue ParseLatLon() const;
    DateValue ParseDate() const;
    TimeValue ParseTime() const;

    bool IsSeparator(char c) const;
    bool IsCharAllowed(int position, char c) const;

    /// A typed character at the selection [start, end); the new caret, or
    /// -1 when the character is ignored.
    int TypeChar(char c, int start, int end);
    /// The Delete key at the selection [start, end): removes at least one
    /// character after any separators and reformats; the new caret, -1
    /// when nothing is removed.
    int DeleteChars(int start, int end);
    /// Before a navigation key: keeps the caret on the mask, and when the
    /// mask has a separator at the caret, restores it and steps over it.
    /// The caret to use (Left arrow moves one back first).
    int AdjustCaret(int start, bool leftArrow);

    /// The printf format a caller's mask gives for a type (2, 3, 4 or other).
    static std::string BuildFormat(const std::string& mask, std::int32_t type);

private:
    std::string Apply(double value, bool integer) const;
    char DefaultHemisphere() const { return m_latitude ? 'N' : 'E'; }

    std::string m_text;
    std::string m_mask;
    std::string m_format;
    std::int32_t m_type = MASK_NONE;
    bool m_latitude = false;
    int m_positionKind = -1; ///< which position format is loaded, -1 none
    static int PositionKind(std::int32_t type)
    {
        return type == MASK_DMS || type == MASK_DMS2 ? 0 : type == MASK_DM ? 1 : type == MASK_DEG ? 2 : -3;
    }
};
