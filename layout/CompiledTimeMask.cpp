/*
 * Prints a time by a mask without running strftime for every record. The constructor splits the
 * mask into pieces, RenderDay turns them into the text of one calendar day with zeros where clock
 * digits go, and AppendClock copies that text and overwrites the zeros. Both Append overloads
 * share the one cached day but recognise it by different keys: the calendar fields or the day
 * number. They append nothing until their checks have passed, so after a false return the caller
 * can print the same time another way.
 */
#include "layout/CompiledTimeMask.h"

#include "core/StrftimeText.h"
#include "core/TimeTexts.h"

#include <cstring>

namespace
{
constexpr std::size_t kMaxText = kStrftimeTextLimit;
} // namespace

// Takes the 's' after `at` for granted and counts on to three at most: "%ssss" gives 3, and the
// fourth 's' becomes literal text.
std::size_t MillisecondCodeLetters(std::string_view mask, std::size_t at)
{
    std::size_t letters = 1;
    while (letters < 3 && at + 1 + letters < mask.size() && mask[at + 1 + letters] == 's')
        ++letters;
    return letters;
}

CompiledTimeMask::CompiledTimeMask(std::string_view mask)
{
    // A '#' may be a survey code or the no-padding flag, a zero byte ends
    // the strftime text early: both are the general path's.
    if (mask.find_first_of(std::string_view("#\0", 2)) != std::string_view::npos)
    {
        m_compiled = false;
        return;
    }
    // Neighbouring literal characters are gathered in one piece, so RenderDay appends them in one
    // go.
    const auto text = [this](char c) {
        if (m_pieces.empty() || m_pieces.back().kind != Kind::Text)
            m_pieces.push_back({Kind::Text, 0, {}});
        m_pieces.back().text += c;
    };
    for (std::size_t i = 0; i < mask.size(); ++i)
    {
        if (mask[i] != '%')
        {
            text(mask[i]);
            continue;
        }
        // Zero stands for a '%' at the end of the mask; it cannot be a real mask byte, as masks
        // with a zero byte were turned away above.
        const char code = i + 1 < mask.size() ? mask[i + 1] : '\0';
        if (code == 's')
        {
            // The milliseconds are replaced before strftime reads the mask.
            const std::size_t digits = MillisecondCodeLetters(mask, i);
            m_pieces.push_back({Kind::Millis, static_cast<int>(digits), {}});
            // Stops on the last 's', since the loop's own step moves past it: for "%sss:" i goes
            // from 0 to 3, then to the ':' at 4.
            i += digits;
            continue;
        }
        ++i;
        switch (code)
        {
        case 'H': m_pieces.push_back({Kind::Hour, 0, {}}); continue;
        case 'M': m_pieces.push_back({Kind::Minute, 0, {}}); continue;
        case 'S': m_pieces.push_back({Kind::Second, 0, {}}); continue;
        default: break;
        }
        // "%%", flags, locale codes and a '%' at the end are not compiled:
        // each would also let a millisecond code's neighbours be read
        // differently by the two passes of the general path.
        if (!IsStrftimeDateCode(code))
        {
            m_compiled = false;
            m_pieces.clear();
            return;
        }
        m_pieces.push_back({Kind::Date, 0, std::string{'%', code}});
    }
}

// The keys are cleared first and the calendar fields set last, so a rendering that fails halfway
// leaves no day that would pass for cached: a WORD year never equals -1.
bool CompiledTimeMask::RenderDay(const SYSTEMTIME& fields)
{
    m_dayText.clear();
    m_slots.clear();
    m_year = -1;
    m_mjd = -1;
    for (const Piece& piece : m_pieces)
    {
        switch (piece.kind)
        {
        case Kind::Text: m_dayText += piece.text; break;
        case Kind::Date:
        {
            const std::string rendered = StrftimeText(fields, piece.text);
            // The C library cannot break the day down: the whole text is
            // the general path's "Invalid".
            if (rendered == kStrftimeInvalidText)
                return false;
            m_dayText += rendered;
            break;
        }
        case Kind::Hour:
        case Kind::Minute:
        case Kind::Second:
        case Kind::Millis:
        {
            const int digits = piece.kind == Kind::Millis ? piece.digits : 2;
            // The slot is the text's length before its zeros go in: "%Y %H:%M" gives "2024 00:00"
            // with slots at 5 and 8.
            m_slots.push_back({m_dayText.size(), piece.kind, digits});
            m_dayText.append(static_cast<std::size_t>(digits), '0');
            break;
        }
        }
    }
    // A longer text is the general path's (it prints nothing).
    m_dayFits = m_dayText.size() <= kMaxText;
    m_year = fields.wYear;
    m_month = fields.wMonth;
    m_dayOfMonth = fields.wDay;
    return true;
}

namespace
{
// Expects 0 to 99; the callers' range checks see to that. 7 gives "07".
void PutTwoDigits(char* at, int value)
{
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}
} // namespace

bool CompiledTimeMask::Append(std::string& out, const SYSTEMTIME& fields)
{
    // strftime's normalisation would move fields out of range.
    if (!m_compiled || fields.wHour > 23 || fields.wMinute > 59 || fields.wSecond > 59 || fields.wMilliseconds > 999)
        return false;
    if ((fields.wYear != m_year || fields.wMonth != m_month || fields.wDay != m_dayOfMonth) && !RenderDay(fields))
        return false;
    // A day whose text is too long stays cached as well, so its later records are turned away here
    // without rendering it again. The clock has a fixed width, so the length holds for the whole
    // day.
    if (!m_dayFits)
        return false;
    AppendClock(out, fields.wHour, fields.wMinute, fields.wSecond, fields.wMilliseconds);
    return true;
}

bool CompiledTimeMask::Append(std::string& out, const CKVETime& time, std::int32_t millisecondOfDay)
{
    if (!m_compiled || millisecondOfDay < 0 || millisecondOfDay >= 86400000)
        return false;
    if (time.Day() != m_mjd)
    {
        if (!RenderDay(SystemTimeFromKveTime(time)))
            return false;
        // Must follow RenderDay, which resets it to -1.
        m_mjd = time.Day();
    }
    if (!m_dayFits)
        return false;
    const int ms = millisecondOfDay;
    // 45296789 ms gives 12, 34, 56 and 789.
    AppendClock(out, ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return true;
}

void CompiledTimeMask::AppendClock(std::string& out, int hour, int minute, int second, int milliseconds) const
{
    const char millis[3] = {static_cast<char>('0' + milliseconds / 100),
                            static_cast<char>('0' + milliseconds / 10 % 10),
                            static_cast<char>('0' + milliseconds % 10)};
    const std::size_t start = out.size();
    out.append(m_dayText);
    // Taken after the append, which may move the string's buffer.
    char* const text = out.data() + start;
    for (const Slot& slot : m_slots)
    {
        char* const at = text + slot.at;
        switch (slot.kind)
        {
        case Kind::Hour: PutTwoDigits(at, hour); break;
        case Kind::Minute: PutTwoDigits(at, minute); break;
        case Kind::Second: PutTwoDigits(at, second); break;
        // The leading digits are copied, so the value is cut and not rounded: 987 prints as "9"
        // for one digit and "98" for two.
        case Kind::Millis: std::memcpy(at, millis, static_cast<std::size_t>(slot.digits)); break;
        // RenderDay makes no slots of these kinds; they are already in the day's text.
        case Kind::Text:
        case Kind::Date: break;
        }
    }
}
