#pragma once
// A time item's mask taken apart once, for the export's one time per record:
// literal text, the clock and millisecond codes and the date codes, whose
// texts are rendered once a day into the text around them. Only masks whose
// every code is one of those compile; the text is byte for byte that of the
// mask language's general path (milliseconds replaced, then one strftime
// call on the whole mask). Anything else, and every time that path treats
// apart (invalid, before 1970, fields out of range), is left to it.

#include "core/CKVETime.h"
#include "platform/SystemTime.h"

#include <cstdint>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// The letters of the millisecond code that starts at `at` ("%s" there):
/// the longest of "%sss", "%ss", "%s", as the mask language reads it.
std::size_t MillisecondCodeLetters(std::string_view mask, std::size_t at);

class CompiledTimeMask
{
public:
    explicit CompiledTimeMask(std::string_view mask);

    /// Whether the mask is made of the codes this class prints.
    bool Compiled() const { return m_compiled; }

    /// Appends the text of the fields; false (nothing appended) where the
    /// general path must print them.
    bool Append(std::string& out, const SYSTEMTIME& fields);
    /// The same for a time whose fields have `millisecondOfDay` as their
    /// clock (CKVETime::MillisecondOfDay): its calendar fields are worked
    /// out only when its day is not the one printed last.
    bool Append(std::string& out, const CKVETime& time, std::int32_t millisecondOfDay);

private:
    enum class Kind : char
    {
        Text,   ///< literal bytes
        Date,   ///< a date code, rendered into the text once a day
        Hour,
        Minute,
        Second,
        Millis, ///< "%s", "%ss", "%sss": the leading millisecond digits
    };
    struct Piece
    {
        Kind kind = Kind::Text;
        int digits = 0;   ///< Millis: how many
        std::string text; ///< Text: the bytes; Date: the code ("%Y")
    };

    /// A clock or millisecond field's place in the day's text.
    struct Slot
    {
        std::size_t at = 0;
        Kind kind = Kind::Hour;
        int digits = 0; ///< Millis: how many
    };

    bool RenderDay(const SYSTEMTIME& fields);
    void AppendClock(std::string& out, int hour, int minute, int second, int milliseconds) const;

    std::vector<Piece> m_pieces;
    bool m_compiled = true;
    // The text of the day last printed: the date codes rendered, zeros
    // where the clock fields go; a record's text is this copy with its
    // clock digits written over the zeros.
    std::string m_dayText;
    std::vector<Slot> m_slots;
    bool m_dayFits = false;
    std::int32_t m_mjd = -1; ///< the day as a modified Julian day; -1: rendered from fields alone
    int m_year = -1;
    int m_month = -1;
    int m_dayOfMonth = -1;
};
