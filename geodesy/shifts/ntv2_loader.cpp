/*
 * Reads NTv2 grids by checking the overview header, then walking the sub-file headers to the one
 * wanted. read_header takes the first sub-file, while select_sub_grid starts again from the
 * overview and steps over the preceding sub-files, whose lengths vary with their node counts. The
 * overview must come first because its unit scales convert the sub-file limits. Each accepted
 * sub-header overwrites the limits, names and data offset, so the last one taken is the current
 * grid.
 */
#include "geodesy/shifts/ntv2_loader.h"

#include "geodesy/shifts/loader_registry.h"
#include "geodesy/shifts/stored_values.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Kve::geo2
{
namespace
{

constexpr std::uint64_t header_size = 176;
constexpr std::uint64_t node_size = 16;

std::string field_text(const unsigned char* bytes)
{
    // The field need not be null-terminated, so exactly eight bytes are taken and then cut at the
    // first null, if there is one.
    std::string text(reinterpret_cast<const char*>(bytes), 8);
    const auto end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

datum_ellipsoid ellipsoid_from(const unsigned char* name, double a, double b)
{
    // Unusable axes do not fail the load: the ellipsoid becomes undefined but keeps the name from
    // the file.
    try {
        if (std::isfinite(a) && std::isfinite(b) && a > 0.0 && b > 0.0)
            return datum_ellipsoid::construct_from_ellipsoid(field_text(name), ellipsoid::construct_from_axes(a, b));
    } catch (const std::exception&) {
    }
    return datum_ellipsoid::construct_undefined(field_text(name));
}

} // namespace

void ntv2_loader::register_prototype() const
{
    if (!find_grid_loader("ntv2"))
        add_grid_loader("ntv2", ntv2_loader());
}

void ntv2_loader::apply_units()
{
    grid_loader::apply_units();
    // The sign change follows the base call so that it acts on the factors as the base class
    // leaves them.
    factor_x = -factor_x;
    factor_y = -factor_y;
}

void ntv2_loader::decode(const unsigned char* record, bool two, double& a, double& b) const
{
    if (two) {
        // The record stores latitude first, whereas a is the x value, so the two are swapped.
        a = stored::read<float>(record + 4);
        b = stored::read<float>(record);
    } else {
        a = stored::read<float>(record);
        b = 0.0;
    }
}

bool ntv2_loader::read_overview(unsigned char (&header)[176])
{
    if (!read_at(0, header, header_size))
        return reject("shorter than an NTv2 overview header");
    const auto records = stored::read<std::int32_t>(header + 8);
    const auto count = stored::read<std::int32_t>(header + 40);
    // A record count that is 11 in neither byte order is let through; only a clear big-endian 11
    // is refused.
    if (records != 11 && stored::read<std::int32_t>(header + 8, true) == 11)
        return reject("NTv2 file written in big-endian byte order is not supported");
    // Each sub-file needs at least a header, which bounds the count: a 1056-byte file allows (1056
    // - 176) / 176 = 5. The subtraction cannot wrap, since 176 bytes have just been read.
    if (count < 1 || static_cast<std::uint64_t>(count) > (file_size() - header_size) / header_size)
        return reject("NTv2 sub-file count out of range");
    sub_grid_count = count;
    const std::string unit = field_text(header + 56);
    // Set afresh on each call, so that reading the overview again does not divide the scales
    // twice. The minus turns positive-west longitudes into positive-east ones.
    scale_x = -1.0;
    scale_y = 1.0;
    scale_z = 1.0;
    double divisor = 1.0;
    // A prefix test, because the eight-byte field may carry padding after the unit.
    if (unit.rfind("SECONDS", 0) == 0)
        divisor = 3600.0;
    else if (unit.rfind("MINUTES", 0) == 0)
        divisor = 60.0;
    scale_x /= divisor;
    scale_y /= divisor;
    scale_z /= divisor;
    apply_units();
    source_ellipsoid =
        ellipsoid_from(header + 88, stored::read<double>(header + 120), stored::read<double>(header + 136));
    target_ellipsoid =
        ellipsoid_from(header + 104, stored::read<double>(header + 152), stored::read<double>(header + 168));
    return true;
}

bool ntv2_loader::take_sub_header(std::uint64_t offset, std::int64_t& count)
{
    unsigned char h[176];
    if (!read_at(offset, h, header_size))
        return reject("NTv2 sub-file header at byte " + std::to_string(offset) + " cannot be read");
    const double f = angle_factor(1);
    const double kx = f * scale_x;
    const double ky = f * scale_y;
    // The negative factor makes the western edge the minimum: with f = 1 and arc-seconds, 432000
    // west becomes -120 and 396000 becomes -110. The spacing needs its absolute value for the same
    // reason.
    x_limits = {stored::read<double>(h + 120) * kx, stored::read<double>(h + 104) * kx,
                std::abs(stored::read<double>(h + 152) * kx)};
    y_limits = {stored::read<double>(h + 72) * ky, stored::read<double>(h + 88) * ky,
                std::abs(stored::read<double>(h + 136) * ky)};
    seam_closed = false;
    count = stored::read<std::int32_t>(h + 168);
    // One is added because nodes outnumber intervals, and a half so that truncation rounds: 10
    // degrees at 300 arc-seconds gives about 121.5, hence 121 nodes.
    const double nx = (x_limits.maximum - x_limits.minimum) / x_limits.step + 1.5;
    const double ny = (y_limits.maximum - y_limits.minimum) / y_limits.step + 1.5;
    // Written as a negation so that NaN from a zero spacing is refused too. The upper bounds keep
    // the product within 64 bits, and a match proves count positive before it is cast to unsigned.
    if (!(nx >= 1.0 && ny >= 1.0 && nx < 1e9 && ny < 1e9) ||
        static_cast<std::int64_t>(nx) * static_cast<std::int64_t>(ny) != count)
        return reject("NTv2 sub-file GS_COUNT is not its rows times its columns");
    const std::uint64_t end = offset + header_size + static_cast<std::uint64_t>(count) * node_size;
    if (end > file_size())
        return reject("NTv2 sub-file records run past the end of the file");
    // Names and data offset change only after the checks pass, but the limits are already
    // overwritten by then, so callers clear header_read on failure.
    sub_grid_name = trimmed(field_text(h + 8));
    std::string parent = trimmed(field_text(h + 24));
    parent_name = parent == "NONE" ? std::string() : parent;
    data_offset = offset + header_size;
    // Kept aside because read_header blanks parent_name afterwards; selecting sub-file 0 restores
    // it from here.
    if (offset == header_size)
        m_first_parent = parent_name;
    return true;
}

bool ntv2_loader::read_header()
{
    if (header_read)
        return true;
    try {
        if (!open_with(file_path)) {
            fail(file_path);
            return false;
        }
        unsigned char overview[176];
        if (!read_overview(overview))
            return false;
        std::int64_t count = 0;
        header_read = take_sub_header(header_size, count);
        if (header_read)
            parent_name.clear();
    } catch (const file_not_found&) {
        throw;
    } catch (const std::exception&) {
        header_read = false;
        fail(file_path);
    }
    return header_read;
}

void ntv2_loader::select_sub_grid(std::int32_t k)
{
    // An index outside the file leaves the current selection untouched.
    if (k < 0 || k >= sub_grid_count)
        return;
    // The first sub-file's header, read already from the open file, is not
    // read again (a grid of one sub-file selects it at every set-up).
    if (k == 0 && header_read && data_offset == 2 * header_size && is_open()) {
        parent_name = m_first_parent;
        return;
    }
    try {
        if (!open_with(file_path))
            return;
        unsigned char overview[176];
        if (!read_overview(overview)) {
            header_read = false;
            return;
        }
        std::uint64_t p = header_size;
        // Sub-files can only be found in sequence. If the first holds 100 nodes, the second starts
        // at 176 + 176 + 100 × 16 = 1952. A bad header on the way fails the selection, as nothing
        // behind it can be located.
        for (std::int32_t i = 0; i < k; ++i) {
            std::int64_t count = 0;
            if (!take_sub_header(p, count)) {
                header_read = false;
                return;
            }
            p += header_size + static_cast<std::uint64_t>(count) * node_size;
        }
        std::int64_t count = 0;
        header_read = take_sub_header(p, count);
    } catch (const std::exception&) {
        header_read = false;
        fail(file_path);
    }
}

} // namespace Kve::geo2
