#pragma once
// Reader of NRCan binary geoid grids (format keyword "nrcan").
// Little-endian; 32-bit integer values; angles in arc-seconds; rows from the
// northern edge down.
//    0 south, 4 north, 8 west, 12 east (int32), 16 latitude spacing,
//   18 longitude spacing (uint16), 22 must be 1 (int16), 24 value factor F
//   (double), 32 value size, must be 4, 40 must be 0, 48 byte order, must
//   be 1 (int16)
// Values are divided by F; a stored 9999 × F marks a node without data.

#include "geodesy/shifts/grid_data_loader.h"

namespace Kve::geo2
{

class nrcan_loader : public grid_data_loader<std::int32_t>
{
public:
    void register_prototype() const override;
    nrcan_loader* clone() const override { return new nrcan_loader(*this); }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return false; }

protected:
    std::uint32_t header_size() const override { return 80; }
    std::int32_t angle_unit() const override { return 2; }
    bool decode_header(const unsigned char* head, double f) override;
};

} // namespace Kve::geo2
