#include "layout/CompiledTimeMask.h"

#include "core/StrftimeText.h"

#include <cstring>

namespace
{
constexpr std::size_t kMaxText = kStrftimeTextLimit;
} // namespace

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
        const char code = i + 1 < mask.size() ? mask[i + 1] : '\0';
        if (code == 's')
        {
            // The milliseconds are replaced before strftime reads the mask.
            const std::size_t digits = MillisecondCodeLetters(mask, i);
            m_pieces.push_back({Kind::Millis, static_cast<int>(digits), {}});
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

bool CompiledTimeMask::RenderDay(const SYSTEMTIME& fields)
{
    m_day.clear();
    m_year = -1;
    for (const Piece& piece : m_pieces)
    {
        Piece rendered = piece;
        if (piece.kind == Kind::Date)
        {
            rendered.kind = Kind::Text;
            rendered.text = StrftimeText(fields, piece.text);
            // The C library cannot break the day down: the whole text is
            // the general path's "Invalid".
            if (rendered.text == kStrftimeInvalidText)
                return false;
        }
        if (rendered.kind == Kind::Text && !m_day.empty() && m_day.back().kind == Kind::Text)
            m_day.back().text += rendered.text;
        else
            m_day.push_back(std::move(rendered));
    }
    m_year = fields.wYear;
    m_month = fields.wMonth;
    m_dayOfMonth = fields.wDay;
    return true;
}

bool CompiledTimeMask::Append(std::string& out, const SYSTEMTIME& fields)
{
    // strftime's normalisation would move fields out of range.
    if (!m_compiled || fields.wHour > 23 || fields.wMinute > 59 || fields.wSecond > 59 || fields.wMilliseconds > 999)
        return false;
    if ((fields.wYear != m_year || fields.wMonth != m_month || fields.wDay != m_dayOfMonth) && !RenderDay(fields))
        return false;
    // Composed in place and appended once; a longer text is the general
    // path's (it prints nothing).
    char text[kMaxText];
    std::size_t length = 0;
    const auto put = [&](const char* bytes, std::size_t count) {
        if (count > kMaxText - length)
            return false;
        std::memcpy(text + length, bytes, count);
        length += count;
        return true;
    };
    const auto twoDigits = [&](int value) {
        const char digits[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
        return put(digits, 2);
    };
    const char millis[3] = {static_cast<char>('0' + fields.wMilliseconds / 100),
                            static_cast<char>('0' + fields.wMilliseconds / 10 % 10),
                            static_cast<char>('0' + fields.wMilliseconds % 10)};
    for (const Piece& piece : m_day)
    {
        bool fits = true;
        switch (piece.kind)
        {
        case Kind::Text: fits = put(piece.text.data(), piece.text.size()); break;
        case Kind::Hour: fits = twoDigits(fields.wHour); break;
        case Kind::Minute: fits = twoDigits(fields.wMinute); break;
        case Kind::Second: fits = twoDigits(fields.wSecond); break;
        case Kind::Millis: fits = put(millis, static_cast<std::size_t>(piece.digits)); break;
        case Kind::Date: break; // rendered into the text
        }
        if (!fits)
            return false;
    }
    out.append(text, length);
    return true;
}
