#pragma once
// Derivation of the node, observation and object definitions of a survey
// database from its header records, and the ids they are known by.
#include <cstdint>

#include "surveydb/DefinitionRecords.h"

class CHdrList;
class CNodeDefList;
class CObjDefList;
struct sObjDef;
class CObsDefList;
class CSysDefList;

// Objects from the object records 166, 267, 167..169 and 229.
void BuildObjectList(const CHdrList& header, CObjDefList& objects);
// Defaults of a new object record with the fields that come from the
// vertical datum (228) and reference point (197) records; the id and name
// are kept.
void CompleteObjectDefinition(const CHdrList& header, sObjDef& object);

void BuildDefinitionLists(CNodeDefList& nodes, CObsDefList& observations, CObjDefList& objects,
                          CHdrList& header, CSysDefList& systems);

std::int32_t NodeId(sNodeDef& node);
std::int32_t ObservationId(const sObsDef& obs);
bool AssignObservationId(sObsDef& obs);
bool AssignObjectObservationId(sObsDef& obs, const sSysDef* system);
void MakeSatelliteNode(sNodeDef& node, std::int32_t prn);
std::int32_t NodeFromFixedNodeRecord(const std::uint8_t* record204, sNodeDef& node);
std::int32_t NodeFromVariableNodeRecord(const std::uint8_t* record201, sNodeDef& node, bool polar);
std::int32_t NodeFromDgpsSourceRecord(const std::uint8_t* record200, sNodeDef& node);
void CopyObservationRecord(const std::uint8_t* record65, sObsDef& obs);
void ApplyObservationParameters(const std::uint8_t* record65, sObsDef& obs, const CHdrList& header);
