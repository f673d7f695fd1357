#pragma once
// The words of the length units a survey database may name as its survey
// unit (singular, plural, abbreviation) with their legacy unit codes, found
// by the unit's factor to metres.

#include <cstdint>
#include <string>

namespace Kve::geo2
{

struct length_unit_entry
{
    bool found = false;
    std::string singular;
    std::string plural;
    std::string abbreviation;
    double factor = 0.0; // metres per unit
    std::int32_t code = 0;
};

/// The first table entry whose factor lies within factor × 1e-12 of the
/// given one (found set, the table's factor); else `fallback` unchanged.
length_unit_entry length_unit_words(double factor, const length_unit_entry& fallback);

} // namespace Kve::geo2
