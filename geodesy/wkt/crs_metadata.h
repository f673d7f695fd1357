#pragma once
// The METADATA record of a survey CRS: where the definition came from
// (source, code, timestamp, version), its area of use, the epoch of its
// coordinates and a free comment. The WKT builder fills it from the METADATA
// node of the tree it reads.

#include "geodesy/definitions/area_of_use.h"

#include <cstdint>
#include <string>

namespace Kve::geo2::wkt
{

struct crs_metadata
{
    std::string name;
    std::string source;
    std::int32_t code = 0;
    std::string timestamp;
    area_of_use<double> area;
    double version = 2.0;
    /// Also the epoch of time-dependent transformations that give none.
    double epoch = 0.0;
    std::string comment;
};

} // namespace Kve::geo2::wkt
