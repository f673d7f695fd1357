#pragma once
// What the EPSG dataset recognised in one WKT coordinate system: the codes
// of its parts, 0 where a part was not identified.

#include "geodesy/setup/epsg_dataset.h"

namespace Kve::geo2
{

struct crs_identification
{
    epsg_code geographic_crs = 0;
    epsg_code projected_crs = 0;
    epsg_code compound_crs = 0;
    epsg_code vertical_crs = 0;
    /// Set only when the datum had to be identified to find the CRS.
    epsg_code geodetic_datum_code = 0;
    epsg_code projection_method = 0;
    epsg_code linear_unit = 0;
    /// Set only when the vertical CRS was found through its datum.
    epsg_code vertical_datum_code = 0;
    epsg_code vertical_unit = 0;
    epsg_code area_code = 0;
    epsg_code geocentric_crs = 0;
    bool vertical_identified = false;
    bool horizontal_identified = false;
    bool complete = false;
    bool fitted = false;

    /// The compound, else projected, else geographic CRS; 0 when not complete.
    epsg_code best_code() const
    {
        if (!complete)
            return 0;
        return compound_crs ? compound_crs : projected_crs ? projected_crs : geographic_crs;
    }
    /// The projected, else geographic CRS; 0 when the horizontal part was not identified.
    epsg_code horizontal_code() const
    {
        if (!horizontal_identified)
            return 0;
        return projected_crs ? projected_crs : geographic_crs;
    }
};

} // namespace Kve::geo2
