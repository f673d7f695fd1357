#pragma once
// Node definitions made from header records:
//   record 204 (system position, 688 bytes) -> node type 2
//   record 200 (fixed position, 112 bytes)  -> node type 1
//   record 201 (offset point, 56 bytes)     -> node type 4
// and from node definitions of the older layout. The caller gives the node
// its id afterwards (NodeIdFor).
#include <cstdint>

#include "core/DmsValue.h"
#include "surveydb/DefinitionRecords.h"

bool NodeFromSystemPosition(const std::uint8_t* record204, sNodeDef& node);
bool NodeFromFixedPosition(const std::uint8_t* record200, sNodeDef& node);
bool NodeFromOffsetPoint(const std::uint8_t* record201, sNodeDef& node, bool polar);
bool NodeFromOlderNode(const std::uint8_t* older, sNodeDef& node);

// Node type x 10000 + number for types 1..4, 50000 + PRN for type 5,
// else -1.
std::int32_t NodeIdFor(const sNodeDef& node);
