#pragma once
// Node definitions and position header records through a datum
// transformation definition: node definitions converted to one coordinate
// kind, geocentric node definitions from system position records (204) and
// position records (200), completion of a system position record, node
// position records filled from node definitions, and the node forms of
// the grid quantities.
//
// Record 204 (688 bytes): +0 id, +4 name (60), +24 coordinate kind byte,
// +32 datum index, +608 latitude and +624 longitude (DmsValue), +640
// northing, +648 easting, +656 height, +680 unit code byte.
// Record 200 (112 bytes): +4 id, +8 name, +20 datum number (1-based), +24
// latitude and +40 longitude (DmsValue), +56 height (float32).

#include <cstdint>

#include "geodesy/legacy_datum/NodePositionRecords.h"

class CDatumTrafo;
class CNodeDefList;
struct sNodeDef;

/// Every node of type 1 or 2 not in `kind` converted to it; true when the
/// list holds any node of type 1 or 2.
bool ConvertNodeDefinitions(CDatumTrafo& trafo, CNodeDefList& nodes, int kind);
/// False when the node's type is not 1 or 2.
bool ConvertNodeDefinition(CDatumTrafo& trafo, sNodeDef& node, int kind);
bool GeocentricNodeFromSystemPosition(CDatumTrafo& trafo, const std::uint8_t* record204,
                                      sNodeDef& node);
bool GeocentricNodeFromPositionRecord(CDatumTrafo& trafo, const std::uint8_t* record200,
                                      sNodeDef& node);
/// Grid from geographic (kind 0) or geographic from grid (kinds 1, 9) on the
/// record's datum; the height change.
double CompleteSystemPositionRecord(CDatumTrafo& trafo, std::uint8_t* record204);
/// The node position record of a node definition's geocentric position;
/// false (no data) when the definition is not geocentric or the position
/// cannot be computed.
bool FillNodePositionFromNode(CDatumTrafo& trafo, const sNodeDef& node, sNodePosition& record,
                              int side);

/// 0 on success, non-zero for a kind without coordinates; a negative kind
/// is the record's own.
int SystemPositionToPoint(double* point, const std::uint8_t* record204, int kind, bool toRadians);
int PointToSystemPosition(const double* point, std::uint8_t* record204, int kind,
                          bool fromRadians);
int PositionRecordToPoint(double* point, const std::uint8_t* record200, int kind, bool toRadians);
int PointToPositionRecord(const double* point, std::uint8_t* record200, int kind, bool radians);

double NodeConvergence(CDatumTrafo& trafo, const sNodeDef& node, int side, bool radians);
double NodeScaleFactor(CDatumTrafo& trafo, const sNodeDef& node, int side, bool radians);
bool NodeGridQuantities(CDatumTrafo& trafo, const sNodeDef& node, int side, bool radians);
/// East, north, up of (node 2 − node 1) at node 1 (geocentric positions).
void NodeLocalVector(CDatumTrafo& trafo, const sNodeDef& node1, const sNodeDef& node2,
                     double* out, int side, bool radians);
/// (ΔE, ΔN, Δh) of the two nodes' geocentric positions in the side's grid.
void NodeGridDifference(CDatumTrafo& trafo, const sNodeDef& node1, const sNodeDef& node2,
                        double* out, int side, bool radians);
