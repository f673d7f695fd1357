/*
 * Turns the 40-byte header of a GTX grid into the byte order, node limits and value factors that
 * the loader's fields hold. decode_header settles the byte order first, because every header field
 * is read with it, then rejects counts below 1 before it computes limits from them.
 */
#include "geodesy/shifts/gtx_loader.h"

#include "core/StringUtilities.h"
#include "geodesy/shifts/loader_registry.h"
#include "geodesy/shifts/stored_values.h"

#include <filesystem>

namespace Kve::geo2
{
namespace
{

constexpr std::uint64_t header_bytes = 40;
constexpr double no_data = -88.8888;

/// Whether the counts in this order describe exactly the file's size.
bool counts_fit(std::uint32_t rows, std::uint32_t columns, std::int64_t size)
{
    // The product is formed in 64 bits, so 70000 by 70000 nodes do not wrap at 32. A negative
    // size, meaning unknown, fits neither order.
    return size >= 0 && header_bytes + 4u * static_cast<std::uint64_t>(rows) * columns == static_cast<std::uint64_t>(size);
}

} // namespace

bool gtx_is_big_endian(const unsigned char* h, std::int64_t file_size)
{
    const auto rows_le = stored::read<std::uint32_t>(h + 32);
    const auto cols_le = stored::read<std::uint32_t>(h + 36);
    const bool little = counts_fit(rows_le, cols_le, file_size);
    const bool big = counts_fit(stored::read<std::uint32_t>(h + 32, true), stored::read<std::uint32_t>(h + 36, true),
                                file_size);
    if (little != big)
        return big;
    // A count of 181 stored big-endian reads here as 0xB5000000, so its upper bits are set; stored
    // little-endian it reads as 0x000000B5 and leaves them clear.
    return ((rows_le | cols_le) & 0xFFFF0000u) != 0;
}

bool is_vertcon_file_name(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    return string_contains(name, "vertcon", true) || string_contains(name, "vcn", true);
}

void gtx_loader::register_prototype() const
{
    if (!find_grid_loader("gtx"))
        add_grid_loader("gtx", gtx_loader());
}

void gtx_loader::apply_units()
{
    mask_value = no_data;
    grid_loader::apply_units();
    // Only the file's own name counts: a folder called "vcn" changes nothing.
    if (is_vertcon_file_name(file_path)) {
        // Multiplies the factors already in place: with a factor of 1, a stored 1500 becomes -1.5.
        factor_x *= -0.001;
        factor_y *= -0.001;
        factor_z *= -0.001;
    }
}

bool gtx_loader::decode_header(const unsigned char* h, double)
{
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(file_path, error);
    const bool big = gtx_is_big_endian(h, error ? -1 : static_cast<std::int64_t>(size));
    byte_order = big ? -1 : 0;
    const auto row_count = stored::read<std::int32_t>(h + 32, big);
    const auto column_count = stored::read<std::int32_t>(h + 36, big);
    if (row_count < 1 || column_count < 1)
        return reject("GTX node counts below 1");
    apply_units();
    const double f = angle_factor(1);
    const double y0 = stored::read<double>(h, big) * f;
    const double x0 = stored::read<double>(h + 8, big) * f;
    const double dy = stored::read<double>(h + 16, big) * f;
    const double dx = stored::read<double>(h + 24, big) * f;
    // First node, last node, spacing: 181 rows from -90 degrees at spacing 1 end at 180 * 1 - 90 =
    // 90, before scaling by f.
    y_limits = {y0, (row_count - 1) * dy + y0, dy};
    x_limits = {x0, (column_count - 1) * dx + x0, dx};
    seam_closed = false;
    record_skip = 0;
    return true;
}

} // namespace Kve::geo2
