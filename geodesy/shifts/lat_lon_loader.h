#pragma once
// Reader of latitude-longitude float grids (format keyword "lldlld").
// Little-endian; angles in arc-seconds; rows from the northern edge down.
//   0 minimum latitude, 4 maximum latitude, 8 latitude spacing,
//   12 minimum longitude, 16 maximum longitude, 20 longitude spacing (float)

#include "geodesy/shifts/grid_data_loader.h"

namespace Kve::geo2
{

class lat_lon_loader : public grid_data_loader<float>
{
public:
    void register_prototype() const override;
    lat_lon_loader* clone() const override { return new lat_lon_loader(*this); }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return false; }

protected:
    std::uint32_t header_size() const override { return 24; }
    std::int32_t angle_unit() const override { return 2; }
    bool decode_header(const unsigned char* head, double f) override;
};

} // namespace Kve::geo2
