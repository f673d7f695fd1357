/*
 * Supplies the lookups and observation helpers that the definition derivation rules share. A rule
 * typically starts from StandardObservation, sets names, tags and nodes, and hands the result to
 * Append, which can fill in a missing standard deviation before the list takes its copy.
 */
#include "surveydb/DefinitionDerivation.h"

#include <cstdio>

#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/TypeCodes.h"
#include "surveydb/UnitKinds.h"

std::int32_t DefinitionDerivation::NodeOfNumber(std::int32_t number) const {
  const auto it = nodeOfNumber.find(number);
  return it == nodeOfNumber.end() ? -1 : it->second;
}

std::int32_t DefinitionDerivation::NodeWithNumber(std::int32_t number) const {
  const sNodeDef* n = nodes.FindNodeByNumber(number);
  return n ? n->nNodeId : -1;
}

std::string DefinitionDerivation::SystemName(std::int32_t systemId) const {
  const sSysDef* s = systems.FindSystem(systemId);
  return s ? FixedText(s->szName) : std::string();
}

// The deviation is completed in the caller's own record, so the caller sees the new value too.
void DefinitionDerivation::Append(sObsDef& o, bool complete) {
  if (complete) Derivation::CompleteStdDev(o);
  observations.Append(o);
}

namespace Derivation {

std::string Text(const std::uint8_t* p, std::size_t offset, std::size_t size) {
  return FixedText(reinterpret_cast<const char*>(p + offset), size);
}

sObsDef StandardObservation(std::int32_t type, std::int32_t unitKind) {
  sObsDef o{};
  o.nObsType = type;
  o.nUnitKind = unitKind;
  o.fTimeout = DefaultObservationTimeout(type);
  o.dScale = UnitKindFactor(unitKind);
  o.nFromNodeId = -1;
  o.nToNodeId = -1;
  o.fStdDev = DefaultObservationStdDev(type);
  return o;
}

// Zero or less counts as not set; a positive deviation is kept.
void CompleteStdDev(sObsDef& o) {
  if (o.fStdDev <= 0.0f) o.fStdDev = DefaultObservationStdDevInUnit(o.nObsType, o.nUnitKind, 0.0);
}

void SetName(sObsDef& o, const std::string& name) { CopyFixedText(o.szName, name.c_str(), 60); }
void SetTag1(sObsDef& o, const std::string& tag) { CopyFixedText(o.szTag1, tag.c_str(), 10); }

// The first call only measures, the second writes. With "%s Depth" and "A" it measures 7, so 8
// characters are reserved for the terminating zero, which pop_back then removes. A formatting
// error gives an empty text. The mask must take exactly one text.
std::string WithText(const char* mask, const std::string& text) {
  const int n = std::snprintf(nullptr, 0, mask, text.c_str());
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
  std::snprintf(out.data(), out.size(), mask, text.c_str());
  out.pop_back();
  return out;
}

std::string WithTexts(const char* mask, const std::string& a, const std::string& b) {
  const int n = std::snprintf(nullptr, 0, mask, a.c_str(), b.c_str());
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
  std::snprintf(out.data(), out.size(), mask, a.c_str(), b.c_str());
  out.pop_back();
  return out;
}

}  // namespace Derivation
