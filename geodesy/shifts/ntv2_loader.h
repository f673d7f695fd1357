#pragma once
// Reader of NTv2 horizontal shift grid files (format keyword "ntv2").
//
// Layout (little-endian; 16-byte records of an 8-byte keyword and an 8-byte
// value; keyword texts are not compared):
//   overview header, bytes 0-175:   40 NUM_FILE int32, 56 GS_TYPE char[8],
//     88 SYSTEM_F, 104 SYSTEM_T char[8], 120 MAJOR_F, 136 MINOR_F,
//     152 MAJOR_T, 168 MINOR_T double
//   per sub-file: header of 176 bytes:  8 SUB_NAME, 24 PARENT char[8],
//     72 S_LAT, 88 N_LAT, 104 E_LONG, 120 W_LONG, 136 LAT_INC, 152 LONG_INC
//     double, 168 GS_COUNT int32; then GS_COUNT node records of 16 bytes:
//     latitude shift, longitude shift (positive west), two accuracies (float)
// Rows run south to north, nodes within a row east to west. GS_TYPE
// "SECONDS" gives arc-seconds, "MINUTES" arc-minutes, anything else degrees.
//
// A file written big-endian (NUM_OR read as stored out of range) is refused.
// A sub-file header that cannot be read, or whose GS_COUNT is not its rows
// times columns, fails the selection.

#include "geodesy/shifts/grid_loader.h"

namespace Kve::geo2
{

class ntv2_loader : public grid_loader
{
public:
    void register_prototype() const override;
    ntv2_loader* clone() const override { return new ntv2_loader(*this); }
    void apply_units() override;
    void select_sub_grid(std::int32_t index) override;
    std::uint32_t value_size() const override { return 8; }
    std::uint32_t stored_record_size() const override { return 16; }
    bool columns_ascending() const override { return false; }
    bool rows_ascending() const override { return true; }
    bool read_header() override;

protected:
    void decode(const unsigned char* record, bool two, double& a, double& b) const override;

private:
    /// Reads and checks the overview header; sets the unit scales.
    bool read_overview(unsigned char (&header)[176]);
    /// Takes the sub-file header at the offset; false when it is unusable.
    bool take_sub_header(std::uint64_t offset, std::int64_t& count);

    /// The first sub-file's parent as stored (the header read names none).
    std::string m_first_parent;
};

} // namespace Kve::geo2
