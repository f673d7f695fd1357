#pragma once
// Content digests of WKT: MD5 over texts, over trees without their names
// and over what a coordinate manager writes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kve::geo2
{
class coordinate_manager;
}

namespace Kve::geo2::wkt
{

class wkt_object;

std::array<std::uint8_t, 16> md5_digest(std::string_view bytes);
/// The MD5 digest as 32 lower-case hexadecimal digits.
std::string text_digest(std::string_view text);
/// Digest of the compact text of a copy with the names of systems,
/// datums, spheroids and transforms emptied.
std::string wkt_digest(const wkt_object& tree);
/// wkt_digest of the manager written as WKT; empty when it cannot be written.
std::string manager_digest(coordinate_manager& manager);

} // namespace Kve::geo2::wkt
