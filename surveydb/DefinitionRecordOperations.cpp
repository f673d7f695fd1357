/*
 * Completes, converts and queries single observation, node and header records. Unit changes work
 * by multiplying the stored fields by a ratio of unit kinds, and the raw header payloads are read
 * and written at fixed little-endian offsets. The functions keep no state; callers own the records
 * and must pass payloads long enough for the offsets used, since only null pointers are checked,
 * and not everywhere.
 */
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

}  // namespace

// Fills only fields that are still unset, so calling it again changes nothing that is already
// filled. False means a null record.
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
  // The metre and radian cases cover separate unit kinds, so at most one of the two extra factors
  // is applied.
  if (toMetres && (k == 0 || k == 1 || (k >= 19 && k <= 25) || k == 31)) f = UnitLib::UnitsToMeters(1.0) * f;
  if (toRadians && k >= 3 && k <= 7) f *= kDegreesToRadians;
  return f;
}

// Copies the raw words over the record, then restates it in the target unit. With a ratio of 2 the
// scale, offsets and deviation double, while the quadratic term grows fourfold. Types 89 and 110
// keep their stored unit whatever the target is.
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

// A zero byAttr1 marks all three attributes as unset, and they are filled together. byAttr2 is the
// unit kind of the offsets.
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
  // With byAttr3 at 0, X and Y are not lengths (GetNodeOffsetsInUnit treats them as angles), so a
  // length ratio must not touch them.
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

// Not the plain opposite of the test above: for a null node both are false.
bool HasNodeOffsets(const sNodeDef* n) { return n && !IsNodeAtReferencePoint(n); }

// Reads three floats from byte 32 on, so the record must hold at least 44 bytes.
bool IsFloatOffsetZero(const std::uint8_t* r) {
  return r && GetLE<float>(r, 32) == 0.0f && GetLE<float>(r, 36) == 0.0f && GetLE<float>(r, 40) == 0.0f;
}

bool HasFloatOffset(const std::uint8_t* r) { return r && !IsFloatOffsetZero(r); }

// The first observation of the system whose from-node is in the list decides. The result is 0 when
// there is none and -1 when an argument is null.
std::int32_t ObjectIdOfSystem(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes) {
  if (!system || !observations || !nodes) return -1;
  for (const auto& o : *observations) {
    if (o->nSystemId != system->nSystemId) continue;
    if (const sNodeDef* n = nodes->FindNode(o->nFromNodeId)) return n->nObjectId;
  }
  return 0;
}

// The map holds pointers into the header's entries, not copies, so it must not outlive them.
// Payloads of one id keep their order in the header.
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
  // The first 8 bytes are skipped because both words there are set further down in every case.
  std::memset(h + 8, 0, kHeightReferenceSize - 8);
  const std::int32_t geoid = code <= 0 ? code : (code & 0xFFFF);
  // A large code packs two numbers: 65601541 is 1001 * 65536 + 5, giving geoid 5 and level 1001. A
  // code of 5 alone gives geoid 5 and the default level 1000.
  const std::int32_t level = code < 1000 ? 1000 : code < 2000 ? code : code / 65536;
  std::int32_t first = datum, second = datum;
  std::uint64_t parameter = p1;
  std::int32_t levelModel = level;
  if (geoid <= 0) {
    levelModel = 1000;
    parameter = 0;
    // Without a geoid model, both datum words take the absolute sum: datum 1 with code -3 gives 2.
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
  // The level test comes first and outranks the geoid: level 1001 with geoid 5 gives 2, or 5 for
  // record 204. With level 1000, geoid 5 and no parameter, the result is 1, or 0 for record 204.
  if (GetLE<std::uint64_t>(h, 552) != 0 || (level >= 1001 && level <= 1998)) return fixed ? 5 : 2;
  const std::int32_t geoid = GetLE<std::int32_t>(h, 8);
  if (geoid >= 2 && geoid <= 998) return fixed ? 0 : 1;
  return fixed ? 4 : 0;
}

std::int32_t DatumIndexOrZero(std::int32_t word) { return word == -1 ? 0 : word; }

bool IsTimeInsideWindow(const std::uint8_t* r) {
  if (!r) return false;
  auto time = [&](std::size_t at) {
    return CKVETime::FromTimeRecord(TimeRecord{GetLE<std::int32_t>(r, at), 0, GetLE<double>(r, at + 8)});
  };
  // A zero first word in any of the three times counts as unset, and the answer is then false. The
  // record must reach to byte 72.
  if (GetLE<std::int32_t>(r, 16) == 0 || GetLE<std::int32_t>(r, 32) == 0 || GetLE<std::int32_t>(r, 56) == 0) return false;
  const CKVETime start = time(16), end = time(32), t = time(56);
  // Both ends are exclusive: a time equal to the start or the end is outside.
  return start < t && t < end;
}
