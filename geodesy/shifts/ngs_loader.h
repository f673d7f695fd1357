#pragma once
// Reader of NGS binary geoid grids (format keyword "ngs"). Little-endian;
// rows from the southern edge up.
//   0 south latitude, 8 west longitude, 16 latitude spacing,
//   24 longitude spacing (double), 32 rows, 36 columns, 40 data kind (int32,
//   1 = float; a big-endian file fails this check)

#include "geodesy/shifts/grid_data_loader.h"

namespace Kve::geo2
{

class ngs_loader : public grid_data_loader<float>
{
public:
    void register_prototype() const override;
    ngs_loader* clone() const override { return new ngs_loader(*this); }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return true; }

protected:
    std::uint32_t header_size() const override { return 44; }
    std::int32_t angle_unit() const override { return 1; }
    bool decode_header(const unsigned char* head, double f) override;
};

} // namespace Kve::geo2
