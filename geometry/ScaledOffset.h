#pragma once
// Positions stored as scaled 32-bit integer offsets under a resolution code,
// as the processed point-data node records keep them. The code lives in the
// record's flags under ResolutionMask and is shared by both of its offset
// positions.

#include <cstdint>

namespace Kve::YWD2
{
/// The codes as the point-data node record defines them; kept in a namespace
/// of their own so that the record's code can include both headers.
namespace OffsetCodes
{
inline constexpr std::uint32_t ResolutionMask = 0x11800000;
inline constexpr std::uint32_t ResolutionCentimetre = 0;
inline constexpr std::uint32_t ResolutionDecimetre = 0x800000;
inline constexpr std::uint32_t ResolutionMetre = 0x1000000;
inline constexpr std::uint32_t ResolutionMillimetre = 0x10000000;
inline constexpr std::uint32_t ResolutionExtendedHeight = 0x1800000;
} // namespace OffsetCodes

/// Scales metres into integers under `code`, coarsening the code (mm to cm,
/// cm to dm, dm to m) while a value does not fit 32 bits; values too large
/// even in metres are rounded as they are under the metre code. Returns
/// the code used.
std::uint32_t ToScaledOffset(double x, double y, double z, std::int32_t* ox, std::int32_t* oy,
                             std::int32_t* oz, std::uint32_t code);
/// Metres of an integer triple under `code`; the extended-height form reads
/// x in centimetres and the height from the y and z words; an unknown code
/// gives the zero point.
void FromScaledOffset(std::int32_t ix, std::int32_t iy, std::int32_t iz, std::uint32_t code,
                      double* x, double* y, double* z);

/// The position setter of a node record: stores (x, y, z) in metres into
/// position 1 (selector bit 0) and/or position 2 (bit 1) and updates the
/// resolution code in `flags`. When the code must coarsen for the new
/// position, a position that is not written is re-expressed under the new
/// code, so both keep meaning the same metres.
void SetOffsetPosition(std::uint32_t* flags, std::int32_t position1[3], std::int32_t position2[3],
                       std::uint8_t selector, double x, double y, double z);
} // namespace Kve::YWD2
