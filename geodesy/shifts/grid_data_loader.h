#pragma once
// The frame of the single-grid binary formats (DSBB, east-north,
// latitude-longitude, NADCON, NGS, NRCan, GTX): 32-bit stored values, float
// or integer, in the file's byte order (byte_order −1: big-endian); a
// two-value node is two consecutive values, first component first. The
// header reader runs once per loader: it reads the header bytes and lets
// the format decode them.

#include "core/FileReadError.h"
#include "geodesy/shifts/grid_loader.h"
#include "geodesy/shifts/stored_values.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kve::geo2
{

/// The first n bytes of the file (fewer when it is shorter); whether it
/// holds at least n. Throws file_open_error or file_read_error.
bool read_file_head(const std::string& path, std::vector<unsigned char>& out, std::size_t n);

template <typename Value>
class grid_data_loader : public grid_loader
{
public:
    std::uint32_t value_size() const override { return 4; }

    bool read_header() override
    {
        if (header_read)
            return true;
        try {
            data_offset = header_size();
            std::vector<unsigned char> head;
            if (!read_file_head(file_path, head, header_size()))
                return header_read = false;
            header_read = true;
            header_read = decode_header(head.data(), angle_factor(angle_unit()));
            if (header_read)
                sub_grid_count = 1;
        } catch (const file_not_found&) {
            throw;
        } catch (const std::exception&) {
            header_read = false;
            fail(file_path);
        }
        return header_read;
    }

protected:
    virtual std::uint32_t header_size() const = 0;
    /// 1: header angles in degrees, 2: in arc-seconds.
    virtual std::int32_t angle_unit() const { return 1; }
    /// Geometry, offsets and value settings from the header bytes; false
    /// when the format's checks reject them.
    virtual bool decode_header(const unsigned char* head, double f) = 0;

    void decode(const unsigned char* record, bool two, double& a, double& b) const override
    {
        const bool big = byte_order == -1;
        a = static_cast<double>(stored::read<Value>(record, big));
        b = two ? static_cast<double>(stored::read<Value>(record + 4, big)) : 0.0;
    }
    /// stored::read's values, a word at a time, and the conversion in one
    /// pass: a point far from the one before converts its cell's records
    /// without a call for each.
    void convert_records(const unsigned char* raw, std::size_t count, double* values) const override
    {
        // In locals: a store into `values` might otherwise change them, and
        // they would be read again for every record.
        static_assert(sizeof(Value) == 4);
        const bool swap = byte_order == -1;
        const bool masked = has_mask;
        const double mask = mask_value;
        const double factor = factor_x;
        for (std::size_t k = 0; k < count; ++k) {
            std::uint32_t word = 0;
            std::memcpy(&word, raw + 4 * k, 4);
            if (swap)
                word = __builtin_bswap32(word);
            const auto stored = static_cast<double>(std::bit_cast<Value>(word));
            values[k] = masked_or_scaled(stored, masked, mask, factor);
        }
    }
};

} // namespace Kve::geo2
