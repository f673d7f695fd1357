/*
 * Carries survey positions between node definitions, raw header records and the datum
 * transformation. Conversions read the stored fields into a point of three doubles, let
 * CDatumTrafo change it in place, then write it back or build a node from it. The point's order
 * depends on the kind: latitude, longitude, height for 0; easting, northing, height for 1 and 9;
 * geocentric X, Y, Z for 2. Record functions use fixed byte offsets and check no length, so the
 * caller must supply a whole record.
 */
#include "geodesy/legacy_survey/NodePositions.h"

#include <algorithm>
#include <cstring>

#include "core/DmsValue.h"
#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/DefinitionRecords.h"

namespace
{
constexpr double RadPerDeg = 0.017453292519943295;
// The largest float below 60: between 32 and 64 floats lie 2^-18, about 0.0000038, apart.
constexpr float CarryLimit = 59.999996f;

template <typename T>
T Get(const std::uint8_t* r, std::size_t at)
{
    T v;
    std::memcpy(&v, r + at, sizeof v);
    return v;
}

template <typename T>
void Put(std::uint8_t* r, std::size_t at, T v)
{
    std::memcpy(r + at, &v, sizeof v);
}

// The other side's datum is chosen only when it is the WGS 84 one and bit 0 of gnssFlags is set.
// With WGS 84 index 0, other index 0 and survey index 1 the result is 0; with the bit clear it is
// 1.
int TargetIndex(const CDatumTrafo& t)
{
    const int w = t.Setup().wgs84DatumIndex;
    if (w >= 0 && (t.Setup().gnssFlags & 1u) && w == t.OtherIndex())
        return t.OtherIndex();
    return t.SurveyIndex();
}

void StartGeocentricNode(sNodeDef& node, std::int32_t id, const std::uint8_t* name,
                         std::size_t nameLength, int target, int type, const double* xyz)
{
    std::memset(&node, 0, sizeof node);
    node.byAttr1 = 1;
    node.nNodeNumber = id;
    std::memcpy(node.szName, name, std::min<std::size_t>(nameLength, 60));
    node.szName[60] = 0;
    node.nAuxRef = target;
    node.nNodeType = type;
    node.nObjectId = -2;
    node.byAttr2 = 25;
    node.byAttr3 = 2;
    node.dOffsetX = xyz[0];
    node.dOffsetY = xyz[1];
    node.dOffsetZ = xyz[2];
}

void NodePoint(const sNodeDef& node, double* p)
{
    p[0] = node.dOffsetX, p[1] = node.dOffsetY, p[2] = node.dOffsetZ;
}
} // namespace

// True also when nothing was done: the node is already of this kind, or the transformation is in
// state 0. In both cases it keeps its datum index too.
bool ConvertNodeDefinition(CDatumTrafo& t, sNodeDef& node, int kind)
{
    if (node.nNodeType != 1 && node.nNodeType != 2)
        return false;
    if (node.byAttr3 == kind || t.GetState() == 0)
        return true;
    const int target = TargetIndex(t);
    double p[3];
    NodePoint(node, p);
    // A node that cannot be converted keeps what it had: relabelled, its old
    // numbers would be read as a position of the new kind and datum.
    if (t.TransformPoint(p, node.byAttr3, kind, node.nAuxRef, target, false) == -999.0)
        return false;
    node.dOffsetX = p[0], node.dOffsetY = p[1], node.dOffsetZ = p[2];
    node.nAuxRef = target;
    node.byAttr3 = static_cast<std::uint8_t>(kind);
    node.byAttr2 = 25;
    return true;
}

bool ConvertNodeDefinitions(CDatumTrafo& t, CNodeDefList& nodes, int kind)
{
    bool any = false;
    // The |= evaluates the call for each node; a short-circuiting || would stop converting after
    // the first success.
    for (std::size_t i = 0; i < nodes.GetCount(); ++i)
        any |= ConvertNodeDefinition(t, *nodes.GetAt(i), kind);
    return any;
}

bool GeocentricNodeFromSystemPosition(CDatumTrafo& t, const std::uint8_t* r, sNodeDef& node)
{
    if (!r)
        return false;
    const int target = TargetIndex(t);
    const int kind = r[24];
    double p[3] = {0, 0, 0};
    // Other kinds have no coordinates to read; the node is still built, at (0, 0, 0), and the
    // result is true.
    if (kind == 0 || kind == 1 || kind == 9)
    {
        SystemPositionToPoint(p, r, kind, true);
        t.TransformPoint(p, kind, 2, Get<std::int32_t>(r, 32), target, true);
    }
    StartGeocentricNode(node, Get<std::int32_t>(r, 0), r + 4, 60, target, 2, p);
    return true;
}

bool GeocentricNodeFromPositionRecord(CDatumTrafo& t, const std::uint8_t* r, sNodeDef& node)
{
    if (!r)
        return false;
    const int target = TargetIndex(t);
    double p[3];
    PositionRecordToPoint(p, r, 0, true);
    // The record counts datums from 1, the transformation from 0: number 1 becomes index 0.
    t.TransformPoint(p, 0, 2, Get<std::int32_t>(r, 20) - 1, target, true);
    StartGeocentricNode(node, Get<std::int32_t>(r, 4), r + 8, 12, target, 1, p);
    return true;
}

double CompleteSystemPositionRecord(CDatumTrafo& t, std::uint8_t* r)
{
    if (!r)
        return 0;
    const int kind = r[24];
    const int datum = Get<std::int32_t>(r, 32);
    double p[3];
    if (SystemPositionToPoint(p, r, kind, false) != 0)
        return 0;
    // The record has room for both forms, so the one it lacks is computed on the same datum: kind
    // 0 gains grid values, kinds 1 and 9 gain latitude and longitude. Angles stay in degrees on
    // the way, as DegreesToDms needs them.
    const int outKind = kind == 0 ? 1 : 0;
    const double height = Get<double>(r, 656);
    const double change = t.TransformPoint(p, kind, outKind, datum, datum, false);
    if (kind == 0)
    {
        // Grid values are kept only for datum index 0; on others both fields are zeroed.
        Put(r, 648, datum != 0 ? 0.0 : p[0]);
        Put(r, 640, datum != 0 ? 0.0 : p[1]);
    }
    else
    {
        DmsValue lat, lon;
        DegreesToDms(p[0], true, lat, CarryLimit);
        DegreesToDms(p[1], false, lon, CarryLimit);
        Put(r, 608, lat);
        Put(r, 624, lon);
    }
    // The stored height stays as it was; the change goes only to the caller.
    Put(r, 656, height);
    return change;
}

bool FillNodePositionFromNode(CDatumTrafo& t, const sNodeDef& node, sNodePosition& record,
                              int side)
{
    // Reset and numbered before the checks, so a refusal below still leaves an empty record with
    // the node's id.
    record = sNodePosition();
    record.nodeId = node.nNodeId;
    // Only a geocentric definition (kind 2) can be placed: one whose
    // conversion failed keeps its own kind and numbers.
    if (t.GetState() == 0 || (node.nNodeType != 1 && node.nNodeType != 2) || node.byAttr3 != 2)
        return false;
    return FillNodePositionAt(t, node.dOffsetX, node.dOffsetY, node.dOffsetZ, node.nAuxRef, record, side);
}

int SystemPositionToPoint(double* p, const std::uint8_t* r, int kind, bool toRadians)
{
    if (kind < 0)
        kind = r[24];
    if (kind == 0)
    {
        const double k = toRadians ? RadPerDeg : 1.0;
        p[0] = DmsToDegrees(Get<DmsValue>(r, 608)) * k;
        p[1] = DmsToDegrees(Get<DmsValue>(r, 624)) * k;
        p[2] = Get<double>(r, 656);
        return 0;
    }
    if (kind == 1 || kind == 9)
    {
        // Easting comes first in the point though it lies after northing in the record.
        p[0] = Get<double>(r, 648), p[1] = Get<double>(r, 640), p[2] = Get<double>(r, 656);
        return 0;
    }
    return 1;
}

// Inverse of SystemPositionToPoint. The kind byte is not updated, so writing another kind than the
// record's own leaves that byte as it was.
int PointToSystemPosition(const double* p, std::uint8_t* r, int kind, bool fromRadians)
{
    if (kind < 0)
        kind = r[24];
    if (kind == 0)
    {
        const double k = fromRadians ? 1 / RadPerDeg : 1.0;
        DmsValue lat, lon;
        DegreesToDms(p[0] * k, true, lat, CarryLimit);
        DegreesToDms(p[1] * k, false, lon, CarryLimit);
        Put(r, 608, lat);
        Put(r, 624, lon);
        Put(r, 656, p[2]);
        return 0;
    }
    if (kind == 1 || kind == 9)
    {
        Put(r, 648, p[0]), Put(r, 640, p[1]), Put(r, 656, p[2]);
        return 0;
    }
    return 1;
}

int PositionRecordToPoint(double* p, const std::uint8_t* r, int kind, bool toRadians)
{
    if (kind > 0)
        return 1;
    const double k = toRadians ? RadPerDeg : 1.0;
    p[0] = DmsToDegrees(Get<DmsValue>(r, 24)) * k;
    p[1] = DmsToDegrees(Get<DmsValue>(r, 40)) * k;
    p[2] = Get<float>(r, 56);
    return 0;
}

int PointToPositionRecord(const double* p, std::uint8_t* r, int kind, bool radians)
{
    if (kind > 0)
        return 1;
    const double k = radians ? 1 / RadPerDeg : 1.0;
    DmsValue lat, lon;
    DegreesToDms(p[0] * k, true, lat, CarryLimit);
    DegreesToDms(p[1] * k, false, lon, CarryLimit);
    Put(r, 24, lat);
    Put(r, 40, lon);
    Put(r, 56, static_cast<float>(p[2]));
    return 0;
}

// The position is passed as geocentric whatever the node's own kind byte says, so convert the node
// first; this holds for the four functions after it too.
double NodeConvergence(CDatumTrafo& t, const sNodeDef& node, int side, bool radians)
{
    double p[3];
    NodePoint(node, p);
    return t.GetConvergence(p, 2, 1, side, side, radians);
}

double NodeScaleFactor(CDatumTrafo& t, const sNodeDef& node, int side, bool radians)
{
    double p[3];
    NodePoint(node, p);
    return t.ScaleFactor(p, 2, 1, side, side, radians);
}

bool NodeGridQuantities(CDatumTrafo& t, const sNodeDef& node, int side, bool radians)
{
    double p[3];
    NodePoint(node, p);
    return t.ComputeGridQuantities(p, 2, 1, side, side, radians);
}

void NodeLocalVector(CDatumTrafo& t, const sNodeDef& node1, const sNodeDef& node2, double* out,
                     int side, bool radians)
{
    double p[3];
    NodePoint(node1, p);
    // `out` first carries node 2's position in, then receives the result.
    NodePoint(node2, out);
    t.LocalVector(p, out, 2, side, radians);
}

void NodeGridDifference(CDatumTrafo& t, const sNodeDef& node1, const sNodeDef& node2,
                        double* out, int side, bool radians)
{
    double p[3];
    NodePoint(node1, p);
    NodePoint(node2, out);
    t.GridDifference(p, out, 2, side, radians);
}
