#pragma once
// Reader of GTX vertical grids, VERTCON grids among them (format keyword
// "gtx").
//
// Layout: header of 40 bytes, then rows × columns float values, rows from
// the southern edge upward, columns from the western edge eastward:
//    0 south latitude, 8 west longitude, 16 latitude spacing,
//   24 longitude spacing (double, degrees), 32 rows, 36 columns (int32)
// Files come in both byte orders. The order is the one for which
// 40 + 4 × rows × columns is the file's size; when neither fits, a count
// with any of its upper 16 bits set marks a big-endian file.
// The value −88.8888 marks a node without data. A file whose name holds
// "vertcon" or "vcn" stores thousandths with the opposite sign.

#include "geodesy/shifts/grid_data_loader.h"

namespace Kve::geo2
{

/// Whether a GTX file of `file_size` bytes (−1: unknown) with these 40
/// header bytes is big-endian: the order whose counts fill the file
/// exactly; when neither or both do, a count with any of its upper 16 bits
/// set as stored.
bool gtx_is_big_endian(const unsigned char* header, std::int64_t file_size);
/// Whether the file's own name (not its folder) marks a VERTCON grid.
bool is_vertcon_file_name(const std::string& path);

class gtx_loader : public grid_data_loader<float>
{
public:
    void register_prototype() const override;
    gtx_loader* clone() const override { return new gtx_loader(*this); }
    void apply_units() override;
    bool columns_ascending() const override { return true; }
    bool rows_ascending() const override { return true; }

protected:
    std::uint32_t header_size() const override { return 40; }
    bool decode_header(const unsigned char* head, double f) override;
};

} // namespace Kve::geo2
