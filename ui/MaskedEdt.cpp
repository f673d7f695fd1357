#include "ui/MaskedEdt.h"

#include "core/TypedNumber.h"
#include "ui/SafeNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

struct FixedMask
{
    const char* latMask;
    const char* latFormat;
    const char* lonMask;
    const char* lonFormat;
};

// [type 5/6, 7, 8][normal, high]
const FixedMask kPositionMasks[3][2] = {
    {{"##;##;##.### N", "%2d;%2.2d;%06.3f %c", "###;##;##.### E", "%3d;%2.2d;%06.3f %c"},
     {"##;##;##.##### N", "%2d;%2.2d;%08.5f %c", "###;##;##.##### E", "%3d;%2.2d;%08.5f %c"}},
    {{"##;##.##### N", "%2d;%08.5f %c", "###;##.##### E", "%3d;%08.5f %c"},
     {"##;##.####### N", "%2d;%010.7f %c", "###;##.####### E", "%3d;%010.7f %c"}},
    {{"##.####### N", "%010.7f %c", "###.####### E", "%011.7f %c"},
     {"##.######### N", "%012.9f %c", "###.######### E", "%013.9f %c"}},
};

/// snprintf into a string of the right size (formats come from this file).
template <class... Args> std::string Print(const std::string& format, Args... args)
{
    const int n = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (n < 0)
        return "#error";
    std::vector<char> buffer(std::size_t(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), args...);
    return std::string(buffer.data(), std::size_t(n));
}

bool IsDigitPosition(char m)
{
    return m == '#' || m == '0' || m == 'd' || m == 'm' || m == 's';
}

bool IsHemispherePosition(char m)
{
    return m == '?' || m == 'E' || m == 'N' || m == 'S' || m == 'W';
}

/// The number at the start of a field of the masked text (the mask's
/// separators and hemisphere letter end it), a point or a comma as its
/// decimal mark as anywhere a number is typed; 0 when there is none.
double NumberAt(const char* text)
{
    const char* end = text;
    while (*end == ' ')
        ++end;
    if (*end == '-' || *end == '+')
        ++end;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (digit(*end) || *end == '.' || *end == ',')
        ++end;
    if ((*end == 'e' || *end == 'E') && (digit(end[1]) || ((end[1] == '-' || end[1] == '+') && digit(end[2]))))
    {
        end += 2;
        while (digit(*end))
            ++end;
    }
    return Kve::ReadTypedNumber(std::string_view(text, std::size_t(end - text))).value_or(0.0);
}

} // namespace

std::string CMaskedEdt::BuildFormat(const std::string& mask, std::int32_t type)
{
    int points = 0, decimals = 0;
    bool sign = false;
    for (char c : mask)
    {
        if (c == '.')
            ++points;
        else if (c == '+')
            sign = true;
        else if ((c == '#' || c == '0' || c == 's') && points == 1)
            ++decimals;
    }
    const int width = mask.empty() ? -1 : int(mask.size()) - decimals - 1;
    std::string format = "%";
    if (sign)
        format += '+';
    format += std::to_string(width);
    if (type == MASK_INT)
        format += 'd';
    else if (type == MASK_FLOAT || type == MASK_DOUBLE)
    {
        if (decimals > 0)
            format += "." + std::to_string(decimals) + "f";
        else
            // A mask under three characters gives no precision of its own.
            format += "." + std::to_string(std::max(0, int(mask.size()) - 3)) + "lf";
    }
    return format;
}

void CMaskedEdt::SetMask(const std::string& mask, bool highPrecision)
{
    if (m_type == MASK_NONE)
        return;
    if (m_type >= MASK_DMS && m_type <= MASK_DEG)
    {
        m_latitude = !mask.empty() && (mask.back() == 'N' || mask.back() == 'S');
        const int kind = PositionKind(m_type);
        m_positionKind = kind;
        const FixedMask& fixed = kPositionMasks[kind][highPrecision ? 1 : 0];
        m_mask = m_latitude ? fixed.latMask : fixed.lonMask;
        m_format = m_latitude ? fixed.latFormat : fixed.lonFormat;
        FormatLatLon(0, 0, 0.0, 0);
        return;
    }
    m_positionKind = -1;
    if (m_type == MASK_DATE)
    {
        m_mask = "##-##-####";
        m_format = "%2.2d-%2.2d-%4.4d";
        return;
    }
    if (m_type == MASK_TIME)
    {
        m_mask = "##:##";
        m_format = "%02d:%02d";
        return;
    }
    m_mask = mask;
    m_format = BuildFormat(mask, m_type);
    m_positionKind = -1;
}

std::string CMaskedEdt::Apply(double value) const
{
    // The argument follows the format's own conversion, so a type changed
    // after the mask can never hand printf the wrong argument.
    const char conversion = m_format.empty() ? 0 : m_format.back();
    std::string text;
    if (conversion == 'd')
        text = Print(m_format, std::int32_t(std::clamp(value, -2147483648.0, 2147483647.0)));
    else if (conversion == 'f')
        text = Print(m_format, value);
    else
        return "#error";
    if (text.size() > m_mask.size())
        text.resize(m_mask.size());
    return text;
}

void CMaskedEdt::FormatInt(std::int32_t value)
{
    m_type = MASK_INT;
    m_text = Apply(double(value));
}

void CMaskedEdt::FormatFloat(float value)
{
    m_type = MASK_FLOAT;
    m_text = Apply(double(value));
}

void CMaskedEdt::FormatDouble(double value)
{
    m_type = MASK_DOUBLE;
    m_text = Apply(value);
}

void CMaskedEdt::FormatLatLon(std::int32_t degrees, std::int32_t minutes, double seconds, char hemisphere)
{
    if (m_format.empty())
    {
        m_text.clear();
        return;
    }
    if (m_positionKind < 0 || m_positionKind != PositionKind(m_type))
    {
        m_text = "#error";
        return;
    }
    if (hemisphere == 0 || hemisphere == ' ')
        hemisphere = DefaultHemisphere();
    if (m_type == MASK_DMS || m_type == MASK_DMS2)
        m_text = Print(m_format, degrees, minutes, seconds, int(hemisphere));
    else if (m_type == MASK_DM)
        m_text = Print(m_format, degrees, minutes + seconds / 60.0, int(hemisphere));
    else
        m_text = Print(m_format, degrees + minutes / 60.0 + seconds / 3600.0, int(hemisphere));
}

void CMaskedEdt::FormatDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    m_type = MASK_DATE;
    if (m_format == "%2.2d-%2.2d-%4.4d")
        m_text = Print(m_format, day, month, year);
}

void CMaskedEdt::FormatTime(std::int32_t hours, std::int32_t minutes)
{
    m_type = MASK_TIME;
    if (m_format == "%02d:%02d")
        m_text = Print(m_format, hours, minutes);
}

const std::string& CMaskedEdt::SetValueText(const std::string& text)
{
    switch (m_type)
    {
    case MASK_INT: m_text = Apply(double(ParseInt32(text.c_str()))); break;
    case MASK_FLOAT: m_text = Apply(double(float(NumberAt(text.c_str())))); break;
    case MASK_DOUBLE: m_text = Apply(NumberAt(text.c_str())); break;
    case MASK_DMS: case MASK_DMS2: case MASK_DM: case MASK_DEG:
    {
        m_text = text;
        const LatLonValue v = ParseLatLon();
        FormatLatLon(v.degrees, v.minutes, v.seconds, v.hemisphere);
        break;
    }
    case MASK_DATE:
    {
        m_text = text;
        const DateValue d = ParseDate();
        FormatDate(d.year, d.month, d.day);
        break;
    }
    case MASK_TIME:
    {
        m_text = text;
        const TimeValue t = ParseTime();
        FormatTime(t.hours, t.minutes);
        break;
    }
    default:
        // Plain text: the format holds no conversion, the text stands as it is.
        m_text = text;
        break;
    }
    return m_text;
}

LatLonValue CMaskedEdt::ParseLatLon() const
{
    LatLonValue v;
    if (m_text.empty() || m_type < MASK_DMS || m_type > MASK_DEG)
        return v;
    const std::string& t = m_text;
    auto hemisphereAfter = [&](std::size_t space) {
        return space != std::string::npos && space + 1 < t.size() ? t[space + 1] : char(0);
    };
    if (m_type == MASK_DMS || m_type == MASK_DMS2)
    {
        const auto first = t.find(';');
        const auto second = first == std::string::npos ? first : t.find(';', first + 1);
        v.degrees = ParseInt32(t.c_str());
        if (first != std::string::npos)
            v.minutes = ParseInt32(t.c_str() + first + 1);
        std::size_t space = std::string::npos;
        if (second != std::string::npos)
        {
            v.seconds = float(NumberAt(t.c_str() + second + 1));
            space = t.find(' ', second + 1);
        }
        v.hemisphere = hemisphereAfter(space);
    }
    else if (m_type == MASK_DM)
    {
        const auto first = t.find(';');
        v.degrees = ParseInt32(t.c_str());
        std::size_t space = std::string::npos;
        if (first != std::string::npos)
        {
            const double m = NumberAt(t.c_str() + first + 1);
            v.minutes = ClampToInt32(std::floor(m));
            v.seconds = float((m - v.minutes) * 60.0);
            space = t.find(' ', first + 1);
        }
        v.hemisphere = hemisphereAfter(space);
    }
    else
    {
        const double d = NumberAt(t.c_str());
        v.degrees = ClampToInt32(std::floor(d));
        const double r = (d - v.degrees) * 60.0;
        v.minutes = ClampToInt32(std::floor(r));
        v.seconds = float((r - v.minutes) * 60.0);
        v.hemisphere = hemisphereAfter(t.find(' '));
    }
    return v;
}

DateValue CMaskedEdt::ParseDate() const
{
    DateValue d;
    if (m_text.empty() || m_type != MASK_DATE)
        return d;
    const auto first = m_text.find('-');
    if (first == std::string::npos)
        return d;
    const auto second = m_text.find('-', first + 1);
    d.day = ParseInt32(m_text.c_str());
    d.month = ParseInt32(m_text.c_str() + first + 1);
    if (second != std::string::npos)
        d.year = ParseInt32(m_text.c_str() + second + 1);
    return d;
}

TimeValue CMaskedEdt::ParseTime() const
{
    TimeValue t;
    if (m_text.empty() || m_type != MASK_TIME)
        return t;
    const auto colon = m_text.find(':');
    if (colon == std::string::npos)
        return t;
    t.hours = ParseInt32(m_text.c_str());
    t.minutes = ParseInt32(m_text.substr(colon + 1, colon).c_str());
    return t;
}

bool CMaskedEdt::IsSeparator(char c) const
{
    if (m_type == MASK_FLOAT || m_type == MASK_DOUBLE)
        return false;
    return c == ' ' || c == ',' || c == '-' || c == '.' || c == ':' || c == ';';
}

bool CMaskedEdt::IsCharAllowed(int position, char c) const
{
    if (position < 0 || position >= int(m_text.size()))
        return false;
    if (m_type == MASK_FLOAT || m_type == MASK_DOUBLE)
        return true;
    if (position >= int(m_mask.size()))
        return false;
    const char m = m_mask[std::size_t(position)];
    if (IsDigitPosition(m))
        return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-';
    if (m == '+' || m == '-')
        return c == '+' || c == '-';
    if (IsHemispherePosition(m))
    {
        if (m_latitude)
            return c == 'N' || c == 'S' || c == 'n' || c == 's';
        return c == 'E' || c == 'W' || c == 'e' || c == 'w';
    }
    return true;
}

int CMaskedEdt::TypeChar(char c, int start, int end)
{
    if (m_text.empty())
        return -1;
    const int last = int(m_text.size()) - 1;
    start = std::clamp(start, 0, last);
    end = std::clamp(end, start, last + 1);
    if (c == 'n')
        c = 'N';
    auto isSeparatorAt = [&](int p) { return p >= 0 && p < int(m_mask.size()) && IsSeparator(m_mask[std::size_t(p)]); };
    if (c == '\b')
    {
        int p = std::max(0, start - 1);
        while (p > 0 && isSeparatorAt(p))
            --p;
        m_text[std::size_t(p)] = '0';
        SetValueText(m_text);
        return p;
    }
    if (c == ' ')
    {
        int p = start;
        while (p < last && isSeparatorAt(p))
            ++p;
        m_text[std::size_t(p)] = '0';
        SetValueText(m_text);
        return std::min(p + 1, last);
    }
    if (c == ';' && m_type >= MASK_DMS && m_type <= MASK_DM)
    {
        auto at = m_text.find(';', std::size_t(start));
        if (at == std::string::npos)
            at = m_text.find(';');
        if (at == std::string::npos || at == 0)
            return -1;
        return int(at) + 1;
    }
    if (c == '.')
    {
        const bool hadMinus = m_text.find('-') != std::string::npos;
        std::string rest = m_text.substr(std::size_t(start));
        rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
        m_text = m_text.substr(0, std::size_t(start)) + "." + rest;
        SetValueText(m_text);
        const auto point = m_text.find('.');
        int caret = point == std::string::npos ? start : int(point) + 1;
        if (hadMinus && m_text.find('-') == std::string::npos && caret > 2)
            m_text[std::size_t(caret - 3)] = '-';
        return caret;
    }
    if (m_type >= MASK_INT && m_type <= MASK_DOUBLE && end > start)
    {
        for (int p = start; p < end && p <= last; ++p)
        {
            m_text[std::size_t(p)] = ' ';
            if (p < int(m_mask.size()))
                m_mask[std::size_t(p)] = '#';
        }
    }
    if (start >= int(m_mask.size()) && !(m_type == MASK_FLOAT || m_type == MASK_DOUBLE))
        return -1;
    if (!IsCharAllowed(start, c))
        return -1;
    m_text[std::size_t(start)] = c;
    return start + 1;
}

int CMaskedEdt::DeleteChars(int start, int end)
{
    if (m_text.empty())
        return -1;
    const int last = int(m_text.size()) - 1;
    start = std::clamp(start, 0, last);
    end = std::clamp(end, start, last + 1);
    while (start < last && start < int(m_mask.size()) && IsSeparator(m_mask[std::size_t(start)]))
        ++start;
    if (start > last)
        return -1;
    const int count = std::max(1, end - start);
    std::string text = m_text;
    text.erase(std::size_t(start), std::size_t(count));
    SetValueText(text);
    int caret = std::min(start, int(m_text.size()));
    while (caret < int(m_text.size()) && m_text[std::size_t(caret)] == ' ')
        ++caret;
    return caret;
}

int CMaskedEdt::AdjustCaret(int start, bool leftArrow)
{
    if (m_text.empty())
        return start;
    if (leftArrow)
        --start;
    if (start >= int(m_mask.size()))
        start = int(m_mask.size()) - 1;
    if (start < 0)
        start = 0;
    if (start < int(m_mask.size()) && start < int(m_text.size()) && IsSeparator(m_mask[std::size_t(start)]))
    {
        m_text[std::size_t(start)] = m_mask[std::size_t(start)];
        ++start;
    }
    return start;
}
