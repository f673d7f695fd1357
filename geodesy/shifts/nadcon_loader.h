#pragma once
// Reader of NADCON .las/.los grids (format keyword "nadcon"): records of
// (nc + 1) × 4 bytes, record 0 the header, records 1 … nr the rows from the
// south, each beginning with one value that belongs to no node.
//    0 identification (56 characters), 56 program (8 characters), 64 nc,
//   68 nr, 72 nz (int32, must be 1), 76 minimum longitude, 80 longitude
//   spacing, 84 minimum latitude, 88 latitude spacing, 92 angle (float)

#include "geodesy/shifts/grid_data_loader.h"

namespace Kve::geo2
{

class nadcon_loader : public grid_data_loader<float>
{
public:
    void register_prototype() const override;
    nadcon_loader* clone() const override { return new nadcon_loader(*this); }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return true; }
    /// A name holding the NADCON folder is found as given, any other in it.
    void set_file(const std::string& name) override;

protected:
    std::uint32_t header_size() const override { return 96; }
    std::int32_t angle_unit() const override { return 1; }
    bool decode_header(const unsigned char* head, double f) override;
};

} // namespace Kve::geo2
