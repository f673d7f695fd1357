#pragma once
// The working state of BuildDefinitionLists shared by its groups of rules:
// the lists being filled, the header records they come from, and the map
// from a node record's number to the id of the node made from it.
#include <cstdint>
#include <map>
#include <string>

#include "core/LittleEndian.h"
#include "surveydb/CHdrList.h"
#include "surveydb/DefinitionRecords.h"

class CNodeDefList;
class CObjDefList;
class CObsDefList;
class CSysDefList;

struct DefinitionDerivation {
  CNodeDefList& nodes;
  CObsDefList& observations;
  CObjDefList& objects;
  CHdrList& header;
  CSysDefList& systems;
  std::map<std::int32_t, std::int32_t> nodeOfNumber;

  // The node made from the node record numbered `number`; -1 when none.
  std::int32_t NodeOfNumber(std::int32_t number) const;
  // The id of the node list's node with that number; -1 when none.
  std::int32_t NodeWithNumber(std::int32_t number) const;
  // The name of a system of the list; empty when there is none.
  std::string SystemName(std::int32_t systemId) const;
  // Completes the standard deviation when asked, then appends.
  void Append(sObsDef& o, bool complete);
};

namespace Derivation {

inline std::int32_t Word(const std::uint8_t* p, std::size_t offset) {
  return Kve::GetLE<std::int32_t>(p, offset);
}
inline float Float(const std::uint8_t* p, std::size_t offset) { return Kve::GetLE<float>(p, offset); }
inline double Double(const std::uint8_t* p, std::size_t offset) { return Kve::GetLE<double>(p, offset); }
std::string Text(const std::uint8_t* p, std::size_t offset, std::size_t size);

// Visits every payload of a record id whose entry holds at least `size` bytes.
template <typename Visit>
void ForEach(const CHdrList& header, std::int32_t id, std::size_t size, Visit visit) {
  for (const auto& e : header.Entries())
    if (e->nRecId == id && e->data.size() >= size) visit(e->pData());
}

// A zeroed observation with the standard fields of its type and unit kind.
sObsDef StandardObservation(std::int32_t type, std::int32_t unitKind);
void CompleteStdDev(sObsDef& o);
// Names are cut to 60 characters, tags to 10.
void SetName(sObsDef& o, const std::string& name);
void SetTag1(sObsDef& o, const std::string& tag);
// printf with one text argument, the result unlimited by the mask.
std::string WithText(const char* mask, const std::string& text);
std::string WithTexts(const char* mask, const std::string& a, const std::string& b);

}  // namespace Derivation

// Steps of the derivation after the DGPS sources: the observations of the
// recorded systems (height aiding, echosounders, one-per-record systems,
// sub-bottom, ADCP, PPS).
void DeriveRecordedSystemObservations(DefinitionDerivation& d);
// Steps after the object systems: heading nodes, USBL, attitude, the
// corrections records, side scan, targets, dredging, control, raw data,
// and the depth, draft and bearing observations made from others.
void DeriveDependentObservations(DefinitionDerivation& d);
