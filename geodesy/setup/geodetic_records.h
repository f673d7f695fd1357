#pragma once
// The geodetic header records of a survey database (header block 33): the
// payload size of every record id, little-endian field access, texts read
// only within their field, and the 16-byte dms angle.
//
// Header block entry:  0 int32 payload size n, 4 flag byte, 5 int32 record id
//                      (0 = none), 9 n bytes payload, 9+n int32 link.
//
// Records (id, bytes): 13 datum 72, 16 projection 80, 17 transverse Mercator
// 64, 18 cylindrical 56, 19 conic 88, 20 oblique Mercator 104, 21 tangent
// plane 72, 22 azimuthal 72, 153 survey unit 48, 188 rotation point 40,
// 206 datum transformation 88, 228 vertical datum 1192, 236 local grid 176,
// 237 equidistant cylindrical 104, 246 transformation rates 88,
// 247 transformation epochs 40. The field offsets are in the record
// namespaces below.
//
// dms (16 bytes): 0 int32 degrees, 4 int32 minutes, 8 float seconds,
//                 12 hemisphere 'N' 'S' 'E' 'W', 13 three zero bytes.

#include "core/DmsValue.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kve::geo2::db
{

static_assert(std::endian::native == std::endian::little, "the records are stored little-endian");

/// Record id → the payloads of that id in block order. The payloads belong
/// to whoever holds the block; each indexed payload of a known geodetic
/// record holds at least geodetic_record_size(id) bytes.
using record_index = std::map<std::int32_t, std::vector<const std::uint8_t*>>;

/// The payload size of a geodetic record id; 0 for any other id.
std::int32_t geodetic_record_size(std::int32_t id);

namespace record_ids
{
inline constexpr std::int32_t datum = 13;
inline constexpr std::int32_t projection = 16;
inline constexpr std::int32_t transverse_mercator = 17;
inline constexpr std::int32_t cylindrical = 18;
inline constexpr std::int32_t conic = 19;
inline constexpr std::int32_t oblique_mercator = 20;
inline constexpr std::int32_t tangent_plane = 21;
inline constexpr std::int32_t azimuthal = 22;
inline constexpr std::int32_t survey_unit = 153;
inline constexpr std::int32_t rotation_point = 188;
inline constexpr std::int32_t transformation = 206;
inline constexpr std::int32_t vertical_datum = 228;
inline constexpr std::int32_t local_grid = 236;
inline constexpr std::int32_t equidistant_cylindrical = 237;
inline constexpr std::int32_t transformation_rates = 246;
inline constexpr std::int32_t transformation_epochs = 247;
} // namespace record_ids

// ---- field access (offsets from the start of the payload) -------------------

template <typename T> T get_field(const std::uint8_t* payload, std::size_t offset)
{
    T value;
    std::memcpy(&value, payload + offset, sizeof(T));
    return value;
}

template <typename T> void put_field(std::uint8_t* payload, std::size_t offset, T value)
{
    std::memcpy(payload + offset, &value, sizeof(T));
}

inline std::int32_t get_i32(const std::uint8_t* p, std::size_t offset)
{
    return get_field<std::int32_t>(p, offset);
}
inline std::int16_t get_i16(const std::uint8_t* p, std::size_t offset)
{
    return get_field<std::int16_t>(p, offset);
}
inline double get_f64(const std::uint8_t* p, std::size_t offset)
{
    return get_field<double>(p, offset);
}
inline void put_i32(std::uint8_t* p, std::size_t offset, std::int32_t v)
{
    put_field(p, offset, v);
}
inline void put_i16(std::uint8_t* p, std::size_t offset, std::int16_t v)
{
    put_field(p, offset, v);
}
inline void put_f64(std::uint8_t* p, std::size_t offset, double v)
{
    put_field(p, offset, v);
}

/// The bytes of a text field of `width` bytes up to its first NUL (all of
/// them when it has none: a text never runs on past its field).
std::string get_text(const std::uint8_t* payload, std::size_t offset, std::size_t width);
/// The same, white space trimmed at both ends.
std::string get_trimmed_text(const std::uint8_t* payload, std::size_t offset, std::size_t width);
/// At most `max_chars` bytes of the text; the rest of the field stays as it is (zero).
void put_text(std::uint8_t* payload, std::size_t offset, std::size_t max_chars,
              const std::string& text);

DmsValue get_dms(const std::uint8_t* payload, std::size_t offset);
void put_dms(std::uint8_t* payload, std::size_t offset, const DmsValue& value);

// ---- dms values -------------------------------------------------------------

/// Degrees split into whole degrees, minutes and float seconds; seconds
/// that round to 60 as a float carry into the minutes and 60 minutes into
/// the degrees. The sign bit (−0.0 too) gives 'S' or 'W'.
DmsValue make_dms(double degrees, bool latitude);
/// (degrees + minutes/60 + seconds/3600) / 57.29577951308232, negated for 's' and 'w' in either
/// case.
double dms_to_radians(const DmsValue& value);
/// (longitude, latitude) in radians.
std::pair<double, double> origin_from_dms(const DmsValue& latitude, const DmsValue& longitude);

/// 57.29577951308232: degrees per radian as the records' readers and writers use it.
inline constexpr double degrees_per_radian = 57.29577951308232;

} // namespace Kve::geo2::db
