#include "surveydb/DefinitionRecordOperations.h"

#include <cmath>
#include <cstring>

#include "core/CKVETime.h"
#include "core/LittleEndian.h"
#include "platform/UnitLibrary.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

using Kve::GetLE;
using Kve::PutLE;

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;

bool IsRangeTravelTime(const sObsDef& d) { return d.nObsType == 1 && (d.nUnitKind == 8 || d.nUnitKind == 9); }

// Ratio of two unit-kind factors, 1 when it would not scale (a factor of
// 0 or less, or a ratio of 0).
double FactorRatioOrOne(std::int32_t from, std::int32_t to) {
  const double a = UnitKindFactor(from), b = UnitKindFactor(to);
  if (a <= 0.0 || b <= 0.0) return 1.0;
  const double r = a / b;
  return r == 0.0 ? 1.0 : r;
}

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
    r = GetLE<std::int32_t>(s, 12) == 1 ? r * 1e-6 : r / 3600.0 * kPi / 180.0;
    out.r[i] = GetLE<std::int32_t>(s, 8) == 1 ? -r : r;
  }
  out.scale = GetLE<double>(s, 80);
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
  if (p.method == 1 || p.method == 2) {
    t[0] = -dx;
    t[1] = -dy;
    t[2] = -dz;
    scale = -p.scale;
  } else if (p.method == -1) {
    t[0] = dz * ry - (dx * m + dy * rz);
    t[1] = dx * rz - dy * m - dz * rx;
    t[2] = dy * rx - dx * ry - dz * m;
    const double s = -p.scale;
    scale = s * s * 1e-6 + s;
  } else {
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

bool CompleteObservationDefinition(sObsDef* d, bool fillDeviation) {
  if (!d) return false;
  if (d->fStdDev <= 0.0f && fillDeviation)
    d->fStdDev = DefaultObservationStdDevInUnit(d->nObsType, d->nUnitKind, 1485.0);
  if (d->dScale == 0.0) d->dScale = UnitKindFactor(d->nUnitKind) * (IsRangeTravelTime(*d) ? d->dParamC : 1.0);
  if (d->nValueNodeId == 0) d->nValueNodeId = d->nFromNodeId;
  return true;
}

double ObservationUnitFactor(const sObsDef& d, bool toMetres, bool toRadians) {
  double f = UnitKindFactor(d.nUnitKind);
  if (IsRangeTravelTime(d)) f *= d.dParamC;
  const std::int32_t k = d.nUnitKind;
  if (toMetres && (k == 0 || k == 1 || (k >= 19 && k <= 25) || k == 31)) f = UnitLib::UnitsToMeters(1.0) * f;
  if (toRadians && k >= 3 && k <= 7) f *= kDegreesToRadians;
  return f;
}

sObsDef& SetObservationDefinition(sObsDef& d, const std::uint32_t (&words)[60], std::int32_t target) {
  std::memcpy(&d, words, sizeof d);
  if (d.nObsType == 89 || d.nObsType == 110 || target == d.nUnitKind) return d;
  const double r = ConvertUnitKind(1.0, d.nUnitKind, target);
  d.nUnitKind = target;
  d.dScale *= r;
  d.dQuadratic *= r * r;
  d.dOffset1 *= r;
  d.dOffset2 *= r;
  d.fStdDev = static_cast<float>(d.fStdDev * r);
  return d;
}

bool EnsureNodeAttributes(sNodeDef* n) {
  if (!n) return false;
  if (n->byAttr1 == 0) {
    n->byAttr1 = 1;
    n->byAttr2 = 25;
    n->byAttr3 = 2;
  }
  return true;
}

sNodeDef& SetNodeDefinition(sNodeDef& n, const std::uint32_t (&words)[32], std::int32_t target) {
  std::memcpy(&n, words, sizeof n);
  if (target == n.byAttr2) return n;
  const double r = ConvertUnitKind(1.0, n.byAttr2, target);
  n.byAttr2 = static_cast<std::uint8_t>(target);
  if (n.byAttr3 != 0) {
    n.dOffsetX *= r;
    n.dOffsetY *= r;
  }
  n.dOffsetZ *= r;
  n.fSdX = static_cast<float>(n.fSdX * r);
  n.fSdY = static_cast<float>(n.fSdY * r);
  n.fSdZ = static_cast<float>(n.fSdZ * r);
  return n;
}

void GetNodeOffsetsInSurveyUnits(double& x, double& y, double& z, const sNodeDef& n) {
  x = n.dOffsetX;
  y = n.dOffsetY;
  z = n.dOffsetZ;
  if (n.byAttr2 == 25) return;
  const double r = FactorRatioOrOne(n.byAttr2, 25);
  x *= r;
  y *= r;
  z *= r;
}

void GetNodeOffsetsInUnit(double& x, double& y, double& z, const sNodeDef& n, std::int32_t unitKind,
                          std::int32_t angularUnit) {
  x = n.dOffsetX;
  y = n.dOffsetY;
  z = n.dOffsetZ;
  if (n.byAttr2 == unitKind) return;
  const double r = FactorRatioOrOne(n.byAttr2, unitKind);
  if (n.byAttr3 != 0) {
    x *= r;
    y *= r;
  } else if (angularUnit == 5) {
    x *= kDegreesToRadians;
    y *= kDegreesToRadians;
  }
  z *= r;
}

bool IsNodeAtReferencePoint(const sNodeDef* n) {
  return n && n->dOffsetX == 0.0 && n->dOffsetY == 0.0 && n->dOffsetZ == 0.0;
}

bool HasNodeOffsets(const sNodeDef* n) { return n && !IsNodeAtReferencePoint(n); }

bool IsFloatOffsetZero(const std::uint8_t* r) {
  return r && GetLE<float>(r, 32) == 0.0f && GetLE<float>(r, 36) == 0.0f && GetLE<float>(r, 40) == 0.0f;
}

bool HasFloatOffset(const std::uint8_t* r) { return r && !IsFloatOffsetZero(r); }

std::int32_t ObjectIdOfSystem(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes) {
  if (!system || !observations || !nodes) return -1;
  for (const auto& o : *observations) {
    if (o->nSystemId != system->nSystemId) continue;
    if (const sNodeDef* n = nodes->FindNode(o->nFromNodeId)) return n->nObjectId;
  }
  return 0;
}

HeaderPayloadsById GroupHeaderPayloads(const CHdrList& header) {
  HeaderPayloadsById out;
  for (const auto& e : header.Entries()) out[e->nRecId].push_back(e->pData());
  return out;
}

HeaderPayloadsById GroupGeodesyHeaderPayloads(const CHdrList& header) {
  HeaderPayloadsById out;
  for (const auto& e : header.Entries())
    if (IsGeodesyHeaderRecord(e->nRecId)) out[e->nRecId].push_back(e->pData());
  return out;
}

bool IsGeodesyHeaderRecord(std::int32_t id) {
  if ((id >= 11 && id <= 13) || (id >= 15 && id <= 23)) return true;
  for (std::int32_t g : {139, 153, 188, 206, 228, 236, 237, 246, 247, 272})
    if (id == g) return true;
  return false;
}

void InitHeightReference(std::uint8_t* h, std::int32_t datum, std::int32_t code, std::uint64_t p1,
                         std::uint64_t p2) {
  std::memset(h + 8, 0, kHeightReferenceSize - 8);
  const std::int32_t geoid = code <= 0 ? code : (code & 0xFFFF);
  const std::int32_t level = code < 1000 ? 1000 : code < 2000 ? code : code / 65536;
  std::int32_t first = datum, second = datum;
  std::uint64_t parameter = p1;
  std::int32_t levelModel = level;
  if (geoid <= 0) {
    levelModel = 1000;
    parameter = 0;
    first = second = std::abs(geoid + datum);
  } else if (geoid == 1) {
    if (levelModel > 1000) second = -2;
  } else {
    first = second = -2;
  }
  PutLE(h, 0, datum);
  PutLE(h, 4, first);
  PutLE(h, 8, geoid);
  PutLE(h, 276, second);
  PutLE(h, 280, levelModel);
  PutLE(h, 552, parameter);
  PutLE(h, 560, p2);
}

std::int32_t HeightReferenceKind(const std::uint8_t* h, std::int32_t recordId) {
  const bool fixed = recordId == 204;
  const std::int32_t level = GetLE<std::int32_t>(h, 280);
  if (GetLE<std::uint64_t>(h, 552) != 0 || (level >= 1001 && level <= 1998)) return fixed ? 5 : 2;
  const std::int32_t geoid = GetLE<std::int32_t>(h, 8);
  if (geoid >= 2 && geoid <= 998) return fixed ? 0 : 1;
  return fixed ? 4 : 0;
}

std::int32_t DatumIndexOrZero(std::int32_t word) { return word == -1 ? 0 : word; }

void ReverseDatumShift(std::uint8_t* a, std::uint8_t* pair, std::uint8_t* b, std::int32_t* datumIds) {
  const std::int32_t mode = pair ? GetLE<std::int32_t>(pair, 8) : 0;
  if (mode == 0) {
    ReverseOne(a);
    ReverseOne(b);
    if (pair)
      for (std::size_t at : {16u, 24u, 32u}) PutLE(pair, at, 0.0);
  } else if (mode == 1) {
    for (int i = 0; i < 3; ++i)
      if (a) PutLE(pair, 16 + 8 * i, GetLE<double>(pair, 16 + 8 * i) + GetLE<double>(a, 32 + 8 * i));
    for (std::uint8_t* s : {a, b})
      if (s)
        for (std::size_t at : {32u, 40u, 48u, 80u}) Negate(s, at);
  }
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

bool IsTimeInsideWindow(const std::uint8_t* r) {
  if (!r) return false;
  auto time = [&](std::size_t at) {
    return CKVETime::FromTimeRecord(TimeRecord{GetLE<std::int32_t>(r, at), 0, GetLE<double>(r, at + 8)});
  };
  if (GetLE<std::int32_t>(r, 16) == 0 || GetLE<std::int32_t>(r, 32) == 0 || GetLE<std::int32_t>(r, 56) == 0) return false;
  const CKVETime start = time(16), end = time(32), t = time(56);
  return start < t && t < end;
}
