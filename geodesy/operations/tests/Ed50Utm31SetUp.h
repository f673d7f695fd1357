#pragma once
// ED50 / UTM 31N with its Helmert shift to WGS 84 (the TOWGS84 of
// -89.5,-93.8,-123.1,0,0,0.156,1.2): the set-up the transform's tests
// check against cct and its benchmarks time.

#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/projections/transverse_mercator.h"

namespace Kve::geo2::test_cases
{

inline const datum_ellipsoid& International1924()
{
    static const datum_ellipsoid international("International 1924", 6378388.0, 297.0);
    return international;
}

inline coordinate_manager Ed50Utm31SetUp()
{
    constexpr double deg = 0.017453292519943295;
    coordinate_manager m;
    m.add_datum(geodetic_datum("ED50", International1924(), datum_meridian()));
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    m.add_datum(wgs84);
    m.select_datum("ED50");
    transformation_matrix helmert({-89.5, -93.8, -123.1}, {0.0, 0.0, -0.156}, 1.2, unit_of_measure::meter(),
                                  unit_of_measure::arcsecond(), unit_of_measure::part_per_million(),
                                  coordinate_frame_rotation, 1);
    m.add_transformation("ED50", "WGS 84", &helmert, true);
    m.set_map_projection(new transverse_mercator(International1924(), {3 * deg, 0}, {500000, 0}, 0.9996), false);
    return m;
}

} // namespace Kve::geo2::test_cases
