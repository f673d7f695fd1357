#pragma once
// Operations on single definition records and header record payloads:
// completing observation definitions, node offsets in a unit, the 576-byte
// height reference of records 205, 228 and 258, the reversal of a seven-
// parameter datum shift (records 206/246, pair record 188), grouping header
// payloads by record id, and a few record tests.
#include <cstdint>
#include <map>
#include <vector>

#include "geodesy/legacy_datum/TransformationRecordReversal.h"
#include "surveydb/DefinitionRecords.h"

class CHdrList;
class CObsDefList;
class CNodeDefList;

bool CompleteObservationDefinition(sObsDef* d, bool fillDeviation);
double ObservationUnitFactor(const sObsDef& d, bool toMetres, bool toRadians);
sObsDef& SetObservationDefinition(sObsDef& d, const std::uint32_t (&words)[60], std::int32_t targetUnitKind);

bool EnsureNodeAttributes(sNodeDef* n);
sNodeDef& SetNodeDefinition(sNodeDef& n, const std::uint32_t (&words)[32], std::int32_t targetUnitKind);
void GetNodeOffsetsInSurveyUnits(double& x, double& y, double& z, const sNodeDef& n);
void GetNodeOffsetsInUnit(double& x, double& y, double& z, const sNodeDef& n, std::int32_t unitKind,
                          std::int32_t angularUnit);
bool IsNodeAtReferencePoint(const sNodeDef* n);
bool HasNodeOffsets(const sNodeDef* n);
// Records holding three float offsets at bytes 32, 36 and 40.
bool IsFloatOffsetZero(const std::uint8_t* record);
bool HasFloatOffset(const std::uint8_t* record);

std::int32_t ObjectIdOfSystem(const sSysDef* system, const CObsDefList* observations, const CNodeDefList* nodes);

using HeaderPayloadsById = std::map<std::int32_t, std::vector<std::uint8_t*>>;
HeaderPayloadsById GroupHeaderPayloads(const CHdrList& header);
HeaderPayloadsById GroupGeodesyHeaderPayloads(const CHdrList& header);
bool IsGeodesyHeaderRecord(std::int32_t recordId);

constexpr std::size_t kHeightReferenceSize = 576;
void InitHeightReference(std::uint8_t* reference576, std::int32_t datumIndex, std::int32_t heightModelCode,
                         std::uint64_t firstParameter, std::uint64_t secondParameter);
std::int32_t HeightReferenceKind(const std::uint8_t* reference576, std::int32_t recordId);
std::int32_t DatumIndexOrZero(std::int32_t word);


bool IsTimeInsideWindow(const std::uint8_t* record);
