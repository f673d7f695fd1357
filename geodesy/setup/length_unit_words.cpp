/*
 * Finds the words and legacy code of a length unit by scanning a fixed table for its factor to
 * metres, and hands back the caller's fallback when no entry is close enough.
 */
#include "geodesy/setup/length_unit_words.h"

#include <cmath>

namespace Kve::geo2
{
namespace
{

struct unit_words
{
    std::int32_t code;
    double factor;
    const char* singular;
    const char* plural;
    const char* abbreviation;
};

// Searched in this order. The pica factor is the legacy table's value, not
// a sixth of an inch.
constexpr unit_words table[] = {
    {100, 1.0, "meter", "meters", "m"},
    {102, 1852.0, "nautical mile", "nautical miles", "NM"},
    {103, 1609.347218694437, "US survey mile", "US survey miles", "miUS"},
    {104, 1609.344, "mile", "miles", "mi"},
    {105, 1000.0, "kilometer", "kilometers", "km"},
    {106, 219.456, "US cable", "US cables", "cblUS"},
    {107, 185.2, "cable", "cables", "cbl"},
    {108, 201.168, "furlong", "furlongs", "fur"},
    {109, 20.1168, "chain", "chains", "ch"},
    {110, 5.0292, "rod", "rods", "rd"},
    {111, 1.8288, "fathom", "fathoms", "fm"},
    {112, 0.9144, "yard", "yards", "yd"},
    {113, 0.304800609601219, "US survey foot", "US survey feet", "ftUS"},
    {114, 0.3048, "foot", "feet", "ft"},
    {115, 0.201168, "link", "links", "lk"},
    {116, 0.0254, "inch", "inches", "in"},
    {117, 0.001, "millimeter", "millimeters", "mm"},
    {118, 0.00432222222, "pica", "picas", "pc"},
    {119, 0.00035277778, "point", "points", "pt"},
};

} // namespace

length_unit_entry length_unit_words(double factor, const length_unit_entry& fallback)
{
    for (const unit_words& entry : table)
    {
        // The tolerance is relative and narrow enough to part near twins: the foot and the US
        // survey foot differ by about 2e-6 of their size. A factor that is zero, negative or not a
        // number matches nothing, because the strict comparison cannot then hold.
        if (std::fabs(entry.factor - factor) < factor * 1e-12)
            return {true,         entry.singular, entry.plural, entry.abbreviation,
                    entry.factor, entry.code};
    }
    return fallback;
}

} // namespace Kve::geo2
