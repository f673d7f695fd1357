/*
 * Converts between the raw bytes of geodetic header records and C++ values: record sizes by id,
 * bounded texts and angles in degrees, minutes and seconds. The access functions get a bare
 * pointer and an offset and check no payload length, so the caller must know that the field fits,
 * for which geodetic_record_size gives the minimum. Angles pass through DmsValue on their way
 * between stored fields and radians.
 */
#include "geodesy/setup/geodetic_records.h"

#include <boost/algorithm/string/trim.hpp>

#include <cmath>

namespace Kve::geo2::db
{

std::int32_t geodetic_record_size(std::int32_t id)
{
    switch (id)
    {
    case record_ids::datum:
        return 72;
    case record_ids::projection:
        return 80;
    case record_ids::transverse_mercator:
        return 64;
    case record_ids::cylindrical:
        return 56;
    case record_ids::conic:
        return 88;
    case record_ids::oblique_mercator:
        return 104;
    case record_ids::tangent_plane:
        return 72;
    case record_ids::azimuthal:
        return 72;
    case record_ids::survey_unit:
        return 48;
    case record_ids::rotation_point:
        return 40;
    case record_ids::transformation:
        return 88;
    case record_ids::vertical_datum:
        return 1192;
    case record_ids::local_grid:
        return 176;
    case record_ids::equidistant_cylindrical:
        return 104;
    case record_ids::transformation_rates:
        return 88;
    case record_ids::transformation_epochs:
        return 40;
    default:
        return 0;
    }
}

std::string get_text(const std::uint8_t* payload, std::size_t offset, std::size_t width)
{
    const char* begin = reinterpret_cast<const char*>(payload + offset);
    // The search stops at the field's width, so a field without a NUL is safe to read: in 8 bytes,
    // "WGS84" and a NUL give 5 characters, while 8 filled bytes give all 8.
    const void* nul = std::memchr(begin, 0, width);
    const std::size_t length =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : width;
    return std::string(begin, length);
}

std::string get_trimmed_text(const std::uint8_t* payload, std::size_t offset, std::size_t width)
{
    return boost::algorithm::trim_copy(get_text(payload, offset, width));
}

void put_text(std::uint8_t* payload, std::size_t offset, std::size_t max_chars,
              const std::string& text)
{
    // No NUL is written and nothing behind the text is cleared, so the field must be zero
    // beforehand: "ab" put over "xyz" leaves "abz". Longer text is cut at max_chars bytes.
    std::memcpy(payload + offset, text.data(), std::min(max_chars, text.size()));
}

DmsValue get_dms(const std::uint8_t* payload, std::size_t offset)
{
    DmsValue value;
    value.degrees = get_i32(payload, offset);
    value.minutes = get_i32(payload, offset + 4);
    value.seconds = get_field<float>(payload, offset + 8);
    value.hemisphere = static_cast<char>(payload[offset + 12]);
    return value;
}

void put_dms(std::uint8_t* payload, std::size_t offset, const DmsValue& value)
{
    put_i32(payload, offset, value.degrees);
    put_i32(payload, offset + 4, value.minutes);
    put_field(payload, offset + 8, value.seconds);
    payload[offset + 12] = static_cast<std::uint8_t>(value.hemisphere);
    // Bytes 13 to 15 fill the 16-byte field; clearing them keeps old payload contents from
    // remaining there.
    std::memset(payload + offset + 13, 0, 3);
}

DmsValue make_dms(double degrees, bool latitude)
{
    // The largest float below 60: seconds that round to it as a float carry.
    constexpr float carry_limit = 59.999996185302734f;
    DmsValue value;
    DegreesToDms(degrees, latitude, value, carry_limit);
    // The sign lives in the hemisphere alone, since whole degrees of 0 cannot carry it: latitude
    // -0.25 becomes 0 degrees 15 minutes 'S'. Testing the sign bit instead of comparing with zero
    // also catches -0.0.
    if (std::signbit(degrees))
        value.hemisphere = latitude ? 'S' : 'W';
    return value;
}

double dms_to_radians(const DmsValue& value)
{
    // 45 degrees 30 minutes 'S' is -45.5 degrees and gives about -0.794125.
    return DmsToDegrees(value) / degrees_per_radian;
}

std::pair<double, double> origin_from_dms(const DmsValue& latitude, const DmsValue& longitude)
{
    // The order flips here: latitude is the first argument but the second member of the result.
    return {dms_to_radians(longitude), dms_to_radians(latitude)};
}

} // namespace Kve::geo2::db
