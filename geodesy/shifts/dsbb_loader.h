#pragma once
// Reader of binary Surfer grids (format keyword "dsbb"), the RDNAPTRANS
// position grids among them. Little-endian; rows from the southern edge up.
//   0 identifier (4 characters, not read), 4 nx, 6 ny (uint16),
//   8 xlo, 16 xhi, 24 ylo, 32 yhi, 40 zlo, 48 zhi (double); values float
// Steps are (hi − lo) / (n − 1); zlo and zhi, both non-zero, declare the
// value range.

#include "geodesy/shifts/grid_data_loader.h"

namespace Kve::geo2
{

class dsbb_loader : public grid_data_loader<float>
{
public:
    void register_prototype() const override;
    dsbb_loader* clone() const override { return new dsbb_loader(*this); }
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return true; }

protected:
    std::uint32_t header_size() const override { return 56; }
    std::int32_t angle_unit() const override { return 1; }
    bool decode_header(const unsigned char* head, double f) override;
};

} // namespace Kve::geo2
