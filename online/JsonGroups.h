#pragma once
// The JSON group path of each field of an online output: the dotted path
// made of the catalogue names of the layout's group items and the names of
// the sources they refer to.

#include "online/OutputJson.h"

#include <cstdint>
#include <string>

class CRynex;
class CRynexShared;

/// Sets the group path of every item of the layout (an item without
/// sub-items: its catalogue name; a group: the path of its group id, given
/// to the group and all its sub-items).
void AssignJsonGroups(const CRynexShared& definitions, const CRynex& layout, JsonGroupMap& groups);

// Name look-ups of the group paths.
std::string JsonNodeName(const CRynexShared& definitions, std::int32_t nodeId);
std::string JsonComputationName(const CRynexShared& definitions, std::int32_t computationId);
std::string JsonObjectName(const CRynexShared& definitions, std::int32_t objectId, std::int32_t systemId);
std::string JsonObservationName(const CRynexShared& definitions, std::int32_t observationId);
std::string JsonSystemGroupName(const CRynexShared& definitions, std::int32_t systemId, int groupId);
