#pragma once
// Tests of geodetic datum header records (record 13, 72 bytes):
//   +0 int32 datum id, +4 char[19] datum name, +23 char[20] ellipsoid name,
//   +48 double semi-major axis (record unit), +56 double unit factor to
//   metres, +64 double inverse flattening.
// Values agree when their relative difference is at most 1e-6.
#include <cstdint>
#include <string>

bool IsPlausibleAxis(const std::uint8_t* record, bool strict);
// Sets a unit factor other than 1 to 1 when the axis is already in metres
// (in the metre range, and not Earth-sized in the factor's unit).
bool FixAxisUnitFactor(std::uint8_t* record);
bool SameEllipsoid(const std::uint8_t* a, const std::uint8_t* b);
bool SameDatum(const std::uint8_t* a, const std::uint8_t* b);
// -1 no record, 0 another ellipsoid, 1 the ellipsoid with other names,
// 2 the ellipsoid with fitting names.
int WgsDatumTest(const std::uint8_t* record);
int GrsDatumTest(const std::uint8_t* record);
int ItrfDatumTest(const std::uint8_t* record);
int ItrfRealisationTest(const std::uint8_t* record, const std::string& version);

struct EllipsoidSide {
  double semiMajorAxis;
  double inverseFlattening;
  std::string name;
  std::string secondName;
};
int EllipsoidTest(EllipsoidSide candidate, EllipsoidSide reference);
