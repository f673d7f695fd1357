#pragma once
// The library's fixed list of tidal and sea-level reference surfaces (chart
// datums), and the WKT of a height or depth system on one of them: the EPSG
// dataset's when it holds one, composed otherwise ("KVE" authority for the
// surfaces without an EPSG code).

#include "geodesy/setup/epsg_dataset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::geo2
{

struct tidal_datum_entry
{
    epsg_code code = 0;
    std::string name;
    std::string abbreviation;
    bool epsg = false;
};

class vertical_datum_catalogue
{
public:
    explicit vertical_datum_catalogue(epsg_dataset* dataset);

    const tidal_datum_entry* entry_at(std::size_t index) const;
    const tidal_datum_entry* find_by_code(epsg_code code) const;
    /// By exact name or abbreviation.
    const tidal_datum_entry* find(const std::string& text) const;
    /// Filter 0 all, 1 codes from 1024 up, 2 EPSG entries; other filters none.
    std::vector<std::string> names(int filter) const;
    std::vector<std::string> abbreviations(int filter) const;
    std::string vertical_crs_wkt(const std::string& text, epsg_code unit, bool height,
                                 bool normalise, const std::string& location,
                                 std::int32_t first_year, std::int32_t years) const;
    std::string vertical_crs_name(const std::string& entry_name, epsg_code unit, bool height,
                                  bool normalise, const std::string& location,
                                  std::int32_t first_year, std::int32_t years) const;
    static epsg_code parse_code(const std::string& text);
    const std::vector<tidal_datum_entry>& entries() const { return m_entries; }

private:
    bool passes(const tidal_datum_entry& entry, int filter) const;

    epsg_dataset* m_dataset;
    std::vector<tidal_datum_entry> m_entries;
};

} // namespace Kve::geo2
