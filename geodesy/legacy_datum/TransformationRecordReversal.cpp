/*
 * Inverts a datum shift inside its raw little-endian records. The mode in the pair record selects
 * the path: 0, also used without a pair, recomputes translations and scale by each shift's method,
 * while 1 moves the rotation point and negates them. Ids are then swapped, rotations negated and
 * tiny values zeroed. Rotations must be negated last, because ReverseOne computes with the
 * original ones.
 */
#include "geodesy/legacy_datum/TransformationRecordReversal.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "core/LittleEndian.h"

using Kve::GetLE;
using Kve::PutLE;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Shift {
  double t[3]{};
  double r[3]{};
  double scale = 0.0;
  double m = 1.0;
  std::int32_t method = 0;
};

Shift Prepare(const std::uint8_t* s) {
  Shift out;
  if (!s) return out;
  for (int i = 0; i < 3; ++i) {
    out.t[i] = GetLE<double>(s, 32 + 8 * i);
    double r = GetLE<double>(s, 56 + 8 * i);
    // A stored 1 becomes 1e-6 rad when the unit field is 1, otherwise it is an arc second, about
    // 4.848e-6 rad.
    r = GetLE<std::int32_t>(s, 12) == 1 ? r * 1e-6 : r / 3600.0 * kPi / 180.0;
    // Brings both conventions to one sign for the formulas. The stored rotations are untouched, so
    // the record keeps its convention.
    out.r[i] = GetLE<std::int32_t>(s, 8) == 1 ? -r : r;
  }
  out.scale = GetLE<double>(s, 80);
  // Inverse scale factor: 2 ppm gives about 0.999998.
  out.m = 1.0 / (1.0 + out.scale * 1e-6);
  out.method = GetLE<std::int32_t>(s, 24);
  return out;
}

void ReverseOne(std::uint8_t* s) {
  if (!s) return;
  const Shift p = Prepare(s);
  const double dx = p.t[0], dy = p.t[1], dz = p.t[2];
  const double rx = p.r[0], ry = p.r[1], rz = p.r[2], m = p.m;
  double t[3];
  double scale;
  if (p.method == 2) {
    t[0] = -dx;
    t[1] = -dy;
    t[2] = -dz;
    scale = -p.scale;
  } else if (p.method == 1) {
    // The linearised rotation's reverse as PROJ and EPSG run it: rotated
    // back by the transposed matrix, then unscaled. Negating the
    // translations instead leaves the rotation and scale of the
    // translation itself (millimetres for shifts of some hundred metres).
    t[0] = -m * (dx + rz * dy - ry * dz);
    t[1] = -m * (-rz * dx + dy + rx * dz);
    t[2] = -m * (ry * dx - rx * dy + dz);
    // 100 ppm reverses to about -99.990001, not -100.
    scale = (m - 1.0) * 1e6;
  } else if (p.method == -1) {
    // Here the inverse scale multiplies only the same-axis term; the rotation terms go without it.
    t[0] = dz * ry - (dx * m + dy * rz);
    t[1] = dx * rz - dy * m - dz * rx;
    t[2] = dy * rx - dx * ry - dz * m;
    const double s = -p.scale;
    // Second-order series for the inverse: 100 ppm gives -100 + 0.01 = -99.99.
    scale = s * s * 1e-6 + s;
  } else {
    // Other methods use the full rotation matrix, which for small angles approaches the linearised
    // one of method 1.
    const double R[3][3] = {
        {std::cos(ry) * std::cos(rz), std::cos(ry) * std::sin(rz), -std::sin(ry)},
        {std::sin(rx) * std::sin(ry) * std::cos(rz) - std::cos(rx) * std::sin(rz),
         std::cos(rx) * std::cos(rz) + std::sin(rx) * std::sin(ry) * std::sin(rz), std::sin(rx) * std::cos(ry)},
        {std::cos(rx) * std::sin(ry) * std::cos(rz) + std::sin(rx) * std::sin(rz),
         std::cos(rx) * std::sin(ry) * std::sin(rz) - std::sin(rx) * std::cos(rz), std::cos(rx) * std::cos(ry)}};
    for (int i = 0; i < 3; ++i) t[i] = -m * (R[i][0] * dx + R[i][1] * dy + R[i][2] * dz);
    scale = (m - 1.0) * 1e6;
  }
  for (int i = 0; i < 3; ++i) PutLE(s, 32 + 8 * i, t[i]);
  PutLE(s, 80, scale);
}

void Negate(std::uint8_t* s, std::size_t at) { PutLE(s, at, -GetLE<double>(s, at)); }

void ZeroSmall(std::uint8_t* p, std::size_t at, double limit) {
  if (std::fabs(GetLE<double>(p, at)) < limit) PutLE(p, at, 0.0);
}

}  // namespace

void ReverseDatumShift(std::uint8_t* a, std::uint8_t* pair, std::uint8_t* b, std::int32_t* datumIds) {
  const std::int32_t mode = pair ? GetLE<std::int32_t>(pair, 8) : 0;
  if (mode == 0) {
    ReverseOne(a);
    ReverseOne(b);
    if (pair)
      for (std::size_t at : {16u, 24u, 32u}) PutLE(pair, at, 0.0);
  } else if (mode == 1) {
    // The reverse turns about the shifted point: coordinate 100 with translation 5 becomes 105
    // with -5. This has to run before the translations are negated.
    for (int i = 0; i < 3; ++i)
      if (a) PutLE(pair, 16 + 8 * i, GetLE<double>(pair, 16 + 8 * i) + GetLE<double>(a, 32 + 8 * i));
    for (std::uint8_t* s : {a, b})
      if (s)
        for (std::size_t at : {32u, 40u, 48u, 80u}) Negate(s, at);
  }
  // Both ids come from the first record and overwrite those in the others, so they are read before
  // any write.
  const std::int32_t ida = a ? GetLE<std::int32_t>(a, 0) : 0;
  const std::int32_t idb = a ? GetLE<std::int32_t>(a, 4) : 0;
  for (std::uint8_t* s : {a, b, pair}) {
    if (!s) continue;
    PutLE(s, 0, idb);
    PutLE(s, 4, ida);
  }
  if (datumIds) {
    datumIds[0] = idb;
    datumIds[1] = ida;
  }
  for (std::uint8_t* s : {a, b}) {
    if (!s) continue;
    for (std::size_t at : {56u, 64u, 72u}) Negate(s, at);
    // This also turns the -0.0 left by negating a zero into 0.0.
    for (std::size_t at : {32u, 40u, 48u}) ZeroSmall(s, at, 1e-6);
    for (std::size_t at : {56u, 64u, 72u, 80u}) ZeroSmall(s, at, 1e-9);
  }
  if (pair)
    for (std::size_t at : {16u, 24u, 32u}) ZeroSmall(pair, at, 1e-6);
}

void ReverseDatumShiftOf(std::uint8_t* shift, std::int32_t* datumIds) {
  if (!shift) return;
  std::uint8_t a[88] = {};
  std::memcpy(a, shift, 32);
  std::uint8_t pair[40] = {};
  std::memcpy(pair, shift, 8);
  ReverseDatumShift(a, pair, shift, datumIds);
}
