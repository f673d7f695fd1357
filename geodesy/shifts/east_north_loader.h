#pragma once
// Reader of east-north float grids (format keyword "eednnd"), the OSTN
// position grids among them. Little-endian; rows from the northern edge
// down, nodes west to east.
//   0 x_min, 4 x_max, 8 x_step, 12 y_min, 16 y_max, 20 y_step (float)

#include "geodesy/shifts/grid_data_loader.h"

namespace Kve::geo2
{

class east_north_loader : public grid_data_loader<float>
{
public:
    void register_prototype() const override;
    east_north_loader* clone() const override { return new east_north_loader(*this); }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return false; }

protected:
    std::uint32_t header_size() const override { return 24; }
    std::int32_t angle_unit() const override { return 1; }
    bool decode_header(const unsigned char* head, double f) override;
};

} // namespace Kve::geo2
