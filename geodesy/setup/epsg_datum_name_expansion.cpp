// Short and decorated geodetic datum names ("D_WGS_1984", "ED50",
// "NAD_1983_HARN") rewritten into the dataset's long forms, as keys for its
// datum name index.

#include "geodesy/setup/epsg_dataset.h"

#include "core/StringUtilities.h"

#include <cctype>
#include <utility>

namespace Kve::geo2
{

namespace
{

using expansion = std::pair<const char*, const char*>;

// Expanded before the NAD handling, because the realisation test there looks for the long forms of
// CSRS, NSRS and HARN. The trailing spaces separate the name from a year that follows directly.
const expansion first_expansions[] = {
    {"ED", "European Datum "},
    {"WGS", "World Geodetic System "},
    {"CSRS", "Canadian Spatial Reference System "},
    {"NSRS", "National Spatial Reference System "},
    {"HARN", "High Accuracy Reference Network "},
};

// Applied last and in table order, so each entry also sees text inserted by earlier ones.
// Abbreviations match anywhere in the name, not just as whole words; check a new entry against the
// existing long forms.
const expansion further_expansions[] = {
    {"SAD", "South American Datum "},
    {"ATS", "Average Terrestrial System "},
    {"AGD", "Australian Geodetic Datum "},
    {"GDA", "Geocentric Datum of Australia "},
    {"RGF", "Reseau Geodesique Francais "},
    {"NTF", "Nouvelle Triangulation Francaise "},
    {"MGI", "Militar-Geographische Institut "},
    {"NGN", "National Geodetic Network "},
    {"QND", "Qatar National Datum "},
    {"JGD", "Japanese Geodetic Datum "},
    {"CSG", "Centre Spatial Guyanais "},
    {"TWD", "Taiwan Datum "},
    {"GDM", "Geodetic Datum of Malaysia "},
    {"ITRF", "International Terrestrial Reference Frame "},
    {"ETRS", "European Terrestrial Reference System "},
    {"ETRF", "European Terrestrial Reference System "},
    {"DHDN", "Deutsches Hauptdreiecksnetz "},
    {"RSRGD", "Ross Sea Region Geodetic Datum "},
    {"NZGD", "New Zealand Geodetic Datum "},
    {"IGM", "Istituto Geografico Militaire "},
    {"RGSPM", "Reseau Geodesique de Saint Pierre et Miquelon "},
    {"POSGAR", "Posiciones Geodesicas Argentinas "},
    {"REGVEN", "Red Geodesica Venezolana "},
    {"S-JTSK", "System Jednotne Trigonometricke Site Katastralni "},
};

template <std::size_t N> void expand_all(std::string& name, const expansion (&table)[N])
{
    for (const auto& [abbreviation, long_form] : table)
        string_replace_all(name, abbreviation, long_form);
}

bool is_digit(char c)
{
    // std::isdigit is undefined for negative char values, hence the cast.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// "50" becomes "1950" at the first pair of digits, unless a third digit follows.
void widen_two_digit_year(std::string& name)
{
    for (std::size_t i = 0; i + 1 < name.size(); ++i)
    {
        if (!is_digit(name[i]) || !is_digit(name[i + 1]))
            continue;
        // A third digit means a full year such as 1984 or 2000, and the search ends there without
        // looking for a later pair.
        if (i + 2 < name.size() && is_digit(name[i + 2]))
            return;
        const std::string pair = name.substr(i, 2);
        const std::size_t first = name.find(pair);
        name.replace(first, 2, "19" + pair);
        return;
    }
}

} // namespace

// Rewrites the name in place. "ED50" becomes "ED1950" and then "European Datum 1950".
void epsg_dataset::expand_datum_name(std::string& name) const
{
    // An exact alias is final: its target replaces the name and skips all the rewriting below. The
    // general aliases take precedence over the Esri ones.
    for (const auto* aliases : {&m_datum_aliases, &m_esri_datum_aliases})
        if (const auto found = aliases->find(name); found != aliases->end())
        {
            name = found->second;
            return;
        }
    widen_two_digit_year(name);
    // The size check leaves a bare "D_" alone. Prefixes go before underscores turn into spaces,
    // since the comparison needs the underscore.
    if (name.size() > 2 && name.compare(0, 2, "D_") == 0)
        name.erase(0, 2);
    if (name.size() > 3 && name.compare(0, 3, "PD_") == 0)
        name.erase(0, 3);
    for (char& c : name)
        if (c == '_')
            c = ' ';
    expand_all(name, first_expansions);
    const bool realisation = string_contains(name, "Canadian Spatial Reference System") ||
                             string_contains(name, "National Spatial Reference System") ||
                             string_contains(name, "High Accuracy Reference Network") ||
                             string_contains(name, "Michigan");
    // Plain names get the long form, so "NAD27", already widened to "NAD1927", ends as "North
    // American Datum 1927".
    if (!realisation)
        string_replace_all(name, "NAD", "North American Datum ");
    else if (name.compare(0, 3, "NAD") == 0)
    {
        // The NAD83 realisations keep the dataset's "NAD83 …" form.
        string_replace_all(name, "1927", "27");
        // Also undoes the earlier widening. "NAD_1983_HARN" is "NAD 1983 High Accuracy Reference
        // Network " by now; this shortens the year, and dropping the space after NAD gives "NAD83
        // High Accuracy Reference Network ".
        string_replace_all(name, "1983", "83");
        if (name.size() > 3 && name[3] == ' ')
            name.erase(3, 1);
    }
    expand_all(name, further_expansions);
}

} // namespace Kve::geo2
