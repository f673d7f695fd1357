/*
 * Reads fields straight out of raw datum header bytes and grades how well a record fits a
 * reference ellipsoid and its names. The graded tests compare the numbers first, with the axis
 * converted to metres, and look at names only when the numbers agree. WGS84 and GRS80 differ by
 * about 5e-9 in inverse flattening, far below the tolerance, so for those two only the names tell
 * a result of 2 from a 1.
 */
#include "geodesy/legacy_datum/DatumRecordTests.h"

#include <cmath>
#include <cstring>

namespace {

// Copied bytewise because offsets in a byte buffer need not be aligned for a double.
double Double(const std::uint8_t* r, std::size_t offset) {
  double v;
  std::memcpy(&v, r + offset, 8);
  return v;
}

// A name that fills its field has no terminating zero, so the length is bounded by the field size.
std::string Text(const std::uint8_t* r, std::size_t offset, std::size_t size) {
  const char* p = reinterpret_cast<const char*>(r + offset);
  return std::string(p, strnlen(p, size));
}

std::string DatumName(const std::uint8_t* r) { return Text(r, 4, 19); }
std::string EllipsoidName(const std::uint8_t* r) { return Text(r, 23, 20); }
double AxisInMetres(const std::uint8_t* r) { return Double(r, 48) * Double(r, 56); }
double InverseFlattening(const std::uint8_t* r) { return Double(r, 64); }

// The reference must be positive. For an axis of 6378137 m the tolerance is about 6.4 m. A NaN
// does not agree.
bool Agrees(double v, double reference) { return std::fabs(v - reference) / reference <= 1e-6; }

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool Contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

bool IsEllipsoid(const std::uint8_t* r, double a, double invF) {
  return Agrees(AxisInMetres(r), a) && Agrees(InverseFlattening(r), invF);
}

constexpr double kWgs84A = 6378137.0, kWgs84InvF = 298.257223563;
constexpr double kGrs80A = 6378137.0, kGrs80InvF = 298.257222101;

bool GrsNames(const std::uint8_t* r) {
  const std::string e = EllipsoidName(r);
  return StartsWith(e, "GRS") && Contains(e, "80");
}

}  // namespace

// Tests the stored axis without its unit factor, so an axis held in feet, near 20.9 million, fails
// both ranges.
bool IsPlausibleAxis(const std::uint8_t* r, bool strict) {
  if (!r) return false;
  const double a = Double(r, 48);
  return strict ? (a >= 6370000.0 && a <= 6380000.0) : (a >= 6300000.0 && a <= 6400000.0);
}

bool FixAxisUnitFactor(std::uint8_t* r) {
  if (!r) return false;
  const double a = Double(r, 48);
  // An axis in the metre range whose factor still gives an Earth-sized
  // axis is in a unit near the metre (the German legal metre): its factor
  // stands, as the geodesy library reads it.
  const bool earthSized = std::fabs(AxisInMetres(r) - kWgs84A) <= kWgs84A / 10;
  // An axis of 6378137 with factor 0.3048 would be about 1944056 m, not Earth-sized, so the factor
  // becomes 1.
  if (Double(r, 56) != 1.0 && a >= 6300000.0 && a <= 6400000.0 && !earthSized) {
    const double one = 1.0;
    std::memcpy(r + 56, &one, 8);
  }
  // True means that a record was given, not that it was changed.
  return true;
}

bool SameEllipsoid(const std::uint8_t* a, const std::uint8_t* b) {
  return a && b && Agrees(AxisInMetres(a), AxisInMetres(b)) &&
         Agrees(InverseFlattening(a), InverseFlattening(b));
}

// Names must match exactly, including case; the datum id is not compared.
bool SameDatum(const std::uint8_t* a, const std::uint8_t* b) {
  return SameEllipsoid(a, b) && EllipsoidName(a) == EllipsoidName(b) && DatumName(a) == DatumName(b);
}

int WgsDatumTest(const std::uint8_t* r) {
  if (!r) return -1;
  if (!IsEllipsoid(r, kWgs84A, kWgs84InvF)) return 0;
  const std::string e = EllipsoidName(r);
  return StartsWith(e, "WGS") && Contains(e, "84") && StartsWith(DatumName(r), "WGS") ? 2 : 1;
}

int GrsDatumTest(const std::uint8_t* r) {
  if (!r) return -1;
  if (!IsEllipsoid(r, kGrs80A, kGrs80InvF)) return 0;
  // GrsDatumTest and ItrfDatumTest split the same ellipsoid by the datum name: with fitting
  // ellipsoid names, just one of them gives 2.
  return GrsNames(r) && !StartsWith(DatumName(r), "ITRF") ? 2 : 1;
}

int ItrfDatumTest(const std::uint8_t* r) {
  if (!r) return -1;
  if (!IsEllipsoid(r, kGrs80A, kGrs80InvF)) return 0;
  return GrsNames(r) && StartsWith(DatumName(r), "ITRF") ? 2 : 1;
}

int ItrfRealisationTest(const std::uint8_t* r, const std::string& version) {
  if (!r) return -1;
  if (!IsEllipsoid(r, kGrs80A, kGrs80InvF) || !StartsWith(DatumName(r), "ITRF")) return 0;
  // The last two characters let version "2014" match both "ITRF2014" and "ITRF14". A shorter
  // version is used whole.
  const std::string tail = version.size() > 2 ? version.substr(version.size() - 2) : version;
  return Contains(DatumName(r), tail) ? 2 : 1;
}

int EllipsoidTest(EllipsoidSide c, EllipsoidSide ref) {
  // A zero axis or flattening on either side counts as missing data.
  if (c.semiMajorAxis == 0.0 || c.inverseFlattening == 0.0 || ref.semiMajorAxis == 0.0 ||
      ref.inverseFlattening == 0.0)
    return -1;
  if (!Agrees(c.semiMajorAxis, ref.semiMajorAxis) ||
      !Agrees(c.inverseFlattening, ref.inverseFlattening))
    return 0;
  // The candidate's names are tested against the reference's, so swapping the sides can change the
  // result. An empty reference name fits any candidate.
  return StartsWith(c.name, ref.name) && Contains(c.secondName, ref.secondName) ? 2 : 1;
}
