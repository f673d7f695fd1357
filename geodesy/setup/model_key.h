#pragma once
// The 128-bit identity of a geoid, height or shift model description
// ("kve_id"). Keys 900 and 1900 name the local geoid height model and the
// local height level model.

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <string>

namespace Kve::geo2
{

using model_key = boost::multiprecision::uint128_t;

inline constexpr std::int32_t local_geoid_key = 900;
inline constexpr std::int32_t local_height_level_key = 1900;

/// n for n >= 0, 2^128 - |n| (two's complement over 128 bits) below.
model_key model_key_from(std::int64_t n);
bool key_equals(const model_key& key, std::int64_t n);
bool is_local_model_key(const model_key& key);
/// The key as a 32-bit code: itself below 2147483647, else 2147483647.
std::int32_t model_key_code(const model_key& key);

/// Reads a KVE authority text: at most 8 characters as a base-10 32-bit
/// integer (leading blanks, trailing characters ignored; short_key set),
/// else as a 128-bit hexadecimal number ("0x" optional; short_key clear).
/// False for a short text that is no number; throws std::invalid_argument
/// for a long text that is no hexadecimal number.
bool read_model_key(const std::string& text, model_key& key, bool& short_key);

} // namespace Kve::geo2
