/*
 * Serves lookups in a fixed list of tidal surfaces and writes the name and WKT of a height or
 * depth system on one of them. Each catalogue copies the list, and searches go through it in table
 * order. For WKT, the text is first resolved to an entry, then the EPSG dataset is asked for a
 * ready-made system, and only if it has none is the text composed from name, datum, unit and axis.
 * The dataset pointer is held without ownership and may be null.
 */
#include "geodesy/setup/vertical_datum_catalogue.h"

#include <cerrno>
#include <cstdlib>

namespace Kve::geo2
{

namespace
{

// Sorted by abbreviation, an order that names() and abbreviations() pass on to callers. In these
// rows the last field is true exactly where the code is 1024 or higher, so keep the two in step
// when adding a row.
const tidal_datum_entry tidal_datums[] = {
    {2, "Approximate Lowest Astronomical Tide", "ALAT", false},
    {3, "Approximate Mean Low Water Springs", "AMLS", false},
    {4, "Approximate Mean Low Water Tide", "AMLT", false},
    {5, "Approximate Mean Low Water", "AMLW", false},
    {6, "Approximate Mean Sea Level", "AMSL", false},
    {7, "Equinoctial Spring Low Water", "ESLW", false},
    {1082, "Highest Astronomical Tide", "HAT", true},
    {1084, "Higher High Water Large Tide", "HHLT", true},
    {10, "Highest Normal High Water", "HNHR", false},
    {11, "Higher High Water", "HRHW", false},
    {12, "Highest High Water", "HTHW", false},
    {1094, "High Water", "HW", true},
    {14, "High Water Springs", "HWS", false},
    {15, "Indian Spring High Water", "ISHW", false},
    {1085, "Indian Spring Low Water", "ISLW", true},
    {1080, "Lowest Astronomical Tide", "LAT", true},
    {1083, "Lower Low Water Large Tide", "LLLT", true},
    {19, "Lowest Low Water Springs", "LLWS", false},
    {20, "Lower Low Water", "LRLW", false},
    {21, "Lowest Low Water", "LTLW", false},
    {1093, "Low Water", "LW", true},
    {23, "Low Water Springs", "LWS", false},
    {1090, "Mean Higher High Water", "MHHW", true},
    {25, "Mean Higher Water", "MHRW", false},
    {1092, "Mean High Water", "MHW", true},
    {27, "Mean High Water Neaps", "MHWN", false},
    {1088, "Mean High Water Springs", "MHWS", true},
    {1086, "Mean Lower Low Water Springs", "MLLS", true},
    {1089, "Mean Lower Low Water", "MLLW", true},
    {1091, "Mean Low Water", "MLW", true},
    {32, "Mean Low Water Neaps", "MLWN", false},
    {1087, "Mean Low Water Springs", "MLWS", true},
    {5100, "Mean Sea", "MSL", true},
    {35, "Mean Tide Level", "MTL", false},
    {36, "Nearly Lowest Low Water", "NLLW", false},
    {37, "Neap Tide", "NT", false},
    {38, "Spring Tide", "ST", false},
    {5113, "Instantaneous Water Level", "UNCORRECTED", true},
};

// Codes below this limit are the library's own and are written under the KVE authority. Codes from
// here up are looked up in the dataset.
constexpr epsg_code first_epsg_code = 1024;

} // namespace

// The entries are copied, so pointers handed out by the lookups point into this object and must
// not outlive it.
vertical_datum_catalogue::vertical_datum_catalogue(epsg_dataset* dataset)
    : m_dataset(dataset), m_entries(std::begin(tidal_datums), std::end(tidal_datums))
{
}

const tidal_datum_entry* vertical_datum_catalogue::entry_at(std::size_t index) const
{
    // An index past the end gives null, so a caller can step through the entries until it gets
    // null.
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

const tidal_datum_entry* vertical_datum_catalogue::find_by_code(epsg_code code) const
{
    for (const auto& entry : m_entries)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

const tidal_datum_entry* vertical_datum_catalogue::find(const std::string& text) const
{
    // The comparison is exact and respects case: "MSL" and "Mean Sea" both lead to code 5100,
    // "msl" to nothing.
    for (const auto& entry : m_entries)
        if (entry.name == text || entry.abbreviation == text)
            return &entry;
    return nullptr;
}

bool vertical_datum_catalogue::passes(const tidal_datum_entry& entry, int filter) const
{
    // A filter other than 0, 1 or 2 lets nothing through, so the lists come back empty instead of
    // failing.
    return filter == 0 || (filter == 1 && entry.code >= first_epsg_code) ||
           (filter == 2 && entry.epsg);
}

std::vector<std::string> vertical_datum_catalogue::names(int filter) const
{
    std::vector<std::string> list;
    for (const auto& entry : m_entries)
        if (passes(entry, filter))
            list.push_back(entry.name);
    return list;
}

// Uses the same order and filter as names(), so with equal filters the two lists match index by
// index.
std::vector<std::string> vertical_datum_catalogue::abbreviations(int filter) const
{
    std::vector<std::string> list;
    for (const auto& entry : m_entries)
        if (passes(entry, filter))
            list.push_back(entry.abbreviation);
    return list;
}

std::string vertical_datum_catalogue::vertical_crs_name(const std::string& entry_name,
                                                        epsg_code unit, bool height,
                                                        bool normalise,
                                                        const std::string& location,
                                                        std::int32_t first_year,
                                                        std::int32_t years) const
{
    std::string name = entry_name + (height ? " height" : " depth");
    if (!location.empty())
        name += " at " + location;
    // The end year is inclusive: 1983 with 19 years gives 1983-2001. A first year of 0 leaves the
    // period out.
    if (first_year != 0)
        name += std::to_string(first_year) + "-" + std::to_string(first_year + years - 1);
    // Unit 9001 gets no suffix, and 9002 and 9003 have fixed ones that need no dataset. Another
    // unit is named only if the dataset knows it; otherwise the name stays without a suffix.
    if (unit == 9002)
        name += " (ft)";
    else if (unit == 9003)
        name += " (ftUS)";
    else if (unit != 9001)
    {
        unit_of_measure known;
        if (m_dataset && m_dataset->find_unit(unit, known))
            name += " (" + known.name() + ")";
    }
    // Normalising comes last so that it covers the location, period and unit suffix too.
    return normalise ? epsg_dataset::normalized_name("", name, 0) : name;
}

std::string vertical_datum_catalogue::vertical_crs_wkt(const std::string& text, epsg_code unit,
                                                       bool height, bool normalise,
                                                       const std::string& location,
                                                       std::int32_t first_year,
                                                       std::int32_t years) const
{
    // An unknown surface ends in an empty string before the dataset is asked for anything.
    const tidal_datum_entry* entry = find(text);
    if (!entry)
        return {};
    std::string messages;
    // A system found in the dataset wins outright. Location, period and the normalise flag then
    // have no effect, because they go only into the composed name.
    if (m_dataset)
        if (const epsg_code crs = m_dataset->find_vertical_crs(entry->code, unit, 0, height);
            crs != 0)
            return m_dataset->vertical_crs_to_wkt(crs, messages);
    // An own surface such as LLWS is written here with authority KVE and its code 19. For the
    // others the dataset supplies the datum text.
    const std::string datum =
        entry->code < first_epsg_code
            ? "VERT_DATUM[" + epsg_dataset::quote(entry->name) + ",2006,AUTHORITY[\"KVE\",\"" +
                  std::to_string(entry->code) + "\"]]"
            : (m_dataset ? m_dataset->vertical_datum_to_wkt(entry->code) : std::string());
    const std::string unit_text = m_dataset ? m_dataset->uom_to_wkt(unit, messages) : std::string();
    const std::string axis = height ? "AXIS[\"height\",UP]" : "AXIS[\"depth\",DOWN]";
    return "VERT_CS[" +
           epsg_dataset::quote(
               vertical_crs_name(entry->name, unit, height, normalise, location, first_year, years)) +
           "," + datum + "," + unit_text + "," + axis + "]";
}

epsg_code vertical_datum_catalogue::parse_code(const std::string& text)
{
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Text after the digits is ignored, so "1082 HAT" gives 1082. Text without a leading number
    // and numbers out of range give 0, a code that no entry has.
    return end == text.c_str() || errno == ERANGE ? 0 : value;
}

} // namespace Kve::geo2
