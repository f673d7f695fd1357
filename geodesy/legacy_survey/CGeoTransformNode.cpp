/*
 * Turns several survey record layouts into one common reference (datum index, kind word, point)
 * and fills or refreshes node position records from it. The ReferenceOf overloads check and decode
 * a record, the transform methods carry the reference to another system, and FillFromReference
 * writes the grid, geographic, WGS 84 and height values. Later changes start from the grid
 * position in slot 0 and derive the other forms again. IsNodePositionValid guards most of the
 * methods that work on filled records. The work relies on the current set-up of the base class,
 * and UpdateNodePosition also leaves its last time in m_lastUpdate.
 */
#include "geodesy/legacy_survey/CGeoTransformNode.h"

#include <cstring>

#include "core/TimeTexts.h"
#include "geodesy/legacy_survey/CChartDatum.h"
#include "geodesy/legacy_survey/DeadReckoning.h"
#include "geodesy/legacy_survey/HeightComponents.h"
#include "geodesy/legacy_survey/NodePositions.h"
#include "geodesy/legacy_survey/RecordKindWords.h"
#include "surveydb/DefinitionRecords.h"

using Kve::geo2::coordinate_manager;
using Kve::geo2::vertex3d;

namespace
{
constexpr std::uint16_t SurveyGeographic = 0x8212; // degrees, ellipsoidal height, survey unit
constexpr std::uint16_t SurveyVertical = 0x8222;   // degrees, vertical-datum height
constexpr std::uint16_t SurveyGrid = 0x801C;       // grid with local part, ellipsoidal height
constexpr std::uint16_t SurveyGridVertical = 0x802C;
constexpr std::uint16_t PlainGrid = 12;
constexpr std::uint16_t SetMask = 0xF;
constexpr double DegreesPerRadian = 57.29577951308232;

// Copies the bytes out because a field's offset need not suit the alignment of T. Neither the
// length of the record nor the byte order is checked.
template <class T> T Read(const std::uint8_t* r, std::size_t offset)
{
    T value;
    std::memcpy(&value, r + offset, sizeof value);
    return value;
}

RecordReference Reference(std::int32_t datum, std::uint16_t kind, double x, double y, double z)
{
    return RecordReference{datum, kind, {x, y, z}, SetMask};
}

vertex3d Difference(const vertex3d& a, const vertex3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
} // namespace

// ---- Position sources --------------------------------------------------------

RecordReference CGeoTransformNode::ReferenceOf(const SystemPositionRecord& record)
{
    const std::uint8_t* r = record.bytes;
    const int kind = r[24];
    if (Read<std::int32_t>(r, 0) <= 0 || (kind != 0 && kind != 1 && kind != 9))
        return {};
    double p[3] = {};
    SystemPositionToPoint(p, r, kind, false);
    if (kind == 0)
        std::swap(p[0], p[1]); // longitude first
    // Bit 0x10 marks the height as ellipsoidal, as in 0x8212, where 0x8222 has 0x20 for the
    // vertical datum.
    const auto word = static_cast<std::uint16_t>(RecordKindWord(kind, r[680]) | 0x10);
    return Reference(resolve_datum(Read<std::int32_t>(r, 32)), word, p[0], p[1], p[2]);
}

RecordReference CGeoTransformNode::ReferenceOf(const PositionHeaderRecord& record)
{
    const std::uint8_t* r = record.bytes;
    if (Read<std::int32_t>(r, 4) <= 0)
        return {};
    double p[3] = {};
    PositionRecordToPoint(p, r, 0, false);
    // The stored datum number is one higher than the numbers resolve_datum takes: a stored 1
    // becomes 0, the survey datum, and a stored 0 becomes -1, WGS 84. The point comes back
    // latitude first, hence p[1] before p[0].
    return Reference(resolve_datum(Read<std::int32_t>(r, 20) - 1), SurveyGeographic, p[1], p[0],
                     p[2]);
}

// Only node types 1 and 2 carry a usable position here, and kind 2 is accepted besides 0, 1 and 9.
// For kind 0 the X offset holds the latitude, so the two offsets change places to put longitude
// first.
RecordReference CGeoTransformNode::ReferenceOf(const sNodeDef& node)
{
    const int kind = node.byAttr3;
    if (node.nNodeId <= 0 || (node.nNodeType != 1 && node.nNodeType != 2) ||
        (kind != 0 && kind != 1 && kind != 2 && kind != 9))
        return {};
    const auto word = static_cast<std::uint16_t>(RecordKindWord(kind, node.byAttr2) | 0x10);
    const std::int32_t datum = resolve_datum(node.nAuxRef);
    if (kind == 0)
        return Reference(datum, word, node.dOffsetY, node.dOffsetX, node.dOffsetZ);
    return Reference(datum, word, node.dOffsetX, node.dOffsetY, node.dOffsetZ);
}

// Follows the same rules as for sNodeDef, read from fixed byte offsets, but without a test of the
// node type.
RecordReference CGeoTransformNode::ReferenceOf(const OlderNodeRecord& node)
{
    const std::uint8_t* r = node.bytes;
    const int kind = r[35];
    if (Read<std::int32_t>(r, 0) <= 0 || (kind != 0 && kind != 1 && kind != 2 && kind != 9))
        return {};
    const auto word = static_cast<std::uint16_t>(RecordKindWord(kind, r[34]) | 0x10);
    const std::int32_t datum = resolve_datum(Read<std::int32_t>(r, 44));
    const double first = Read<double>(r, 48), second = Read<double>(r, 56),
                 height = Read<double>(r, 64);
    if (kind == 0)
        return Reference(datum, word, second, first, height);
    return Reference(datum, word, first, second, height);
}

RecordReference CGeoTransformNode::ReferenceOf(const sGeocentricPosition& record)
{
    // Needs a count of at least 3 before the coordinates are used.
    if (record.nodeId <= 0 || record.count <= 2)
        return {};
    return Reference(resolve_datum(record.datumSide), 0x8011, record.x, record.y, record.z);
}

RecordReference CGeoTransformNode::ReferenceOf(const sNodePosition& record)
{
    // The survey grid position in slot 0 is the source for a filled record, so whoever changes
    // easting[0] or northing[0] has to refresh the other forms afterwards.
    if (!IsNodePositionValid(record))
        return {};
    return Reference(resolve_datum(0), SurveyGrid, record.easting[0], record.northing[0],
                     record.gridHeight[0]);
}

// ---- Transforms --------------------------------------------------------------

vertex3d CGeoTransformNode::TransformReference(const RecordReference& reference, std::int32_t datum,
                                               std::uint16_t kind)
{
    // An unusable reference hands back its own point untransformed, so a caller that must tell
    // this from a result has to test usable() first.
    if (!reference.usable())
        return reference.point;
    return transform_point_by_index(reference.point, reference.datum, reference.kind, datum,
                                    height_kind(kind));
}

vertex3d CGeoTransformNode::TransformReferenceByName(const RecordReference& reference,
                                                     const std::string& system, std::uint16_t kind)
{
    if (!reference.usable())
        return reference.point;
    // The set-up is needed to turn the datum index of the reference into a name; without one the
    // result is a zero point.
    coordinate_manager* manager = selected_manager();
    if (!manager)
        return {};
    return transform_point(reference.point, manager->get_datum_name(reference.datum),
                           reference.kind, system, height_kind(kind));
}

namespace
{
/// The stored form of a node position record asked for on the survey
/// datum; false when it holds no such form.
bool StoredSurveyForm(const sNodePosition& r, std::uint16_t kind, vertex3d& out)
{
    // Heights differ between these forms: 0x8212 gives the ellipsoidal height, 0x8222 and 0x802C
    // the vertical one, and plain grid the grid height. Kinds not listed, 0x801C among them, go
    // through a transform instead.
    switch (kind)
    {
    case SurveyGeographic:
        out = {r.longitude[0], r.latitude[0], r.ellipsoidalHeight};
        return true;
    case SurveyVertical:
        out = {r.longitude[0], r.latitude[0], r.verticalHeight};
        return true;
    case SurveyGridVertical:
        out = {r.easting[0], r.northing[0], r.verticalHeight};
        return true;
    case PlainGrid:
        out = {r.easting[0], r.northing[0], r.gridHeight[0]};
        return true;
    default:
        return false;
    }
}

vertex3d StoredWgs84Form(const sNodePosition& r)
{
    return {r.wgs84Longitude, r.wgs84Latitude, r.wgs84Height};
}
} // namespace

// Answers from the values already in the record where it can, which saves a transform and returns
// exactly what was stored. Only the last step goes through ReferenceOf and its validity test.
vertex3d CGeoTransformNode::TransformRecord(const sNodePosition& record, std::int32_t datum,
                                            std::uint16_t kind)
{
    vertex3d out;
    if (datum == 0 && StoredSurveyForm(record, kind, out))
        return out;
    if (datum == -2 && kind == SurveyGeographic)
        return StoredWgs84Form(record);
    return TransformReference(ReferenceOf(record), datum, kind);
}

vertex3d CGeoTransformNode::TransformRecordByName(const sNodePosition& record,
                                                  const std::string& system, std::uint16_t kind)
{
    vertex3d out;
    if (system == current_datum_name() && StoredSurveyForm(record, kind, out))
        return out;
    // WGS 84 values are stored with ellipsoidal height only, so just the kind 0x8212 can be
    // answered from them.
    if (coordinate_manager* manager = selected_manager())
        if (kind == SurveyGeographic && system == manager->wgs84_datum_name())
            return StoredWgs84Form(record);
    return TransformReferenceByName(ReferenceOf(record), system, kind);
}

// ---- Node position fill ------------------------------------------------------

void CGeoTransformNode::StartNodePosition(sNodePosition& record, std::int32_t nodeId)
{
    // Wipes the whole record, so anything a caller wants to keep has to be written afterwards.
    // Status 2 makes IsNodePositionValid refuse the record until a fill sets it to 0.
    record = sNodePosition();
    record.nodeId = nodeId;
    record.status = 2;
}

// Reads longitude[0], latitude[0] and the ellipsoidal height from the record, so the geographic
// forms have to be filled first. Without a set-up it stores neutral values, convergence 0 and both
// scales 1.
void CGeoTransformNode::FillGridQuantities(sNodePosition& r)
{
    coordinate_manager* manager = selected_manager();
    if (!manager)
    {
        r.convergence = 0;
        r.scale1 = r.scale2 = 1.0;
        return;
    }
    const Kve::geo2::xyz at{r.longitude[0], r.latitude[0], r.ellipsoidalHeight};
    // The angle is turned from radians into degrees: 0.01 becomes about 0.573.
    r.convergence =
        static_cast<float>(manager->convergence_at(at, SurveyGeographic) * DegreesPerRadian);
    const Kve::geo2::vertex scales = manager->scale_factors_at(at, SurveyGeographic);
    r.scale1 = scales.x, r.scale2 = scales.y;
}

// Both forms are computed straight from the reference rather than one from the other, so the WGS
// 84 values do not depend on the survey ones. Vertical heights are not touched.
void CGeoTransformNode::FillGeographicForms(sNodePosition& r, const RecordReference& reference)
{
    const vertex3d geographic = TransformReference(reference, resolve_datum(0), SurveyGeographic);
    r.longitude[0] = r.longitude[1] = geographic.x;
    r.latitude[0] = r.latitude[1] = geographic.y;
    r.ellipsoidalHeight = geographic.z;
    const vertex3d wgs84 = TransformReference(reference, resolve_datum(-2), SurveyGeographic);
    r.wgs84Longitude = wgs84.x, r.wgs84Latitude = wgs84.y, r.wgs84Height = wgs84.z;
}

bool CGeoTransformNode::FillFromReference(sNodePosition& r, const RecordReference& reference)
{
    if (!reference.usable())
        return false;
    const vertex3d grid = TransformReference(reference, resolve_datum(0), SurveyGrid);
    r.easting[0] = r.easting[1] = grid.x;
    r.northing[0] = r.northing[1] = grid.y;
    r.gridHeight[0] = r.gridHeight[1] = r.gridHeight[2] = grid.z;
    // These stand as the final values while vertical heights are disabled; otherwise the block
    // below replaces both.
    r.verticalHeight = r.referenceHeight = grid.z;
    FillGeographicForms(r, reference);
    if (vertical_heights())
    {
        const double offset =
            vertical_offset_at_datum(reference.point, reference.datum, reference.kind);
        r.verticalHeight = r.referenceHeight = r.ellipsoidalHeight - offset;
    }
    FillGridQuantities(r);
    // A failed transform shows as zeros; the record still counts as computed.
    r.status = 0;
    return true;
}

bool CGeoTransformNode::FillNodePosition(sNodePosition& record, const sNodeDef& node)
{
    StartNodePosition(record, node.nNodeId);
    return FillFromReference(record, ReferenceOf(node));
}

bool CGeoTransformNode::FillNodePosition(sNodePosition& record, const OlderNodeRecord& node)
{
    StartNodePosition(record, Read<std::int32_t>(node.bytes, 0));
    return FillFromReference(record, ReferenceOf(node));
}

bool CGeoTransformNode::FillNodePosition(sNodePosition& record, const SystemPositionRecord& source)
{
    StartNodePosition(record, Read<std::int32_t>(source.bytes, 0));
    return FillFromReference(record, ReferenceOf(source));
}

bool CGeoTransformNode::FillNodePosition(sNodePosition& record, const PositionHeaderRecord& source)
{
    StartNodePosition(record, Read<std::int32_t>(source.bytes, 4));
    return FillFromReference(record, ReferenceOf(source));
}

bool CGeoTransformNode::FillNodePosition(sNodePosition& record, const sGeocentricPosition& source)
{
    StartNodePosition(record, source.nodeId);
    // Copied after StartNodePosition, which would have wiped the values, and before the fill, so
    // they are kept even when the reference is unusable.
    for (int i = 0; i < 3; ++i)
    {
        record.source[i] = source.source[i];
        record.sourceValues[i] = source.sourceValues[i];
    }
    if (!FillFromReference(record, ReferenceOf(source)))
        return false;
    // Set only once the position has been filled; a refused source leaves the record without them.
    SetNodeCovariances(record, source);
    return true;
}

// ---- Keeping records current -------------------------------------------------

bool CGeoTransformNode::RefreshNodePosition(sNodePosition& r)
{
    if (!IsNodePositionValid(r))
        return false;
    const RecordReference grid = ReferenceOf(r);
    FillGeographicForms(r, grid);
    if (vertical_heights())
    {
        // Taken before verticalHeight is overwritten, so that the record's own distance between
        // the two heights survives. With vertical 12, reference 10, ellipsoidal 50 and offset 41.5
        // the distance is 2, the new vertical height 8.5 and the new reference height 6.5.
        const double keep = r.verticalHeight - r.referenceHeight;
        const double offset = vertical_offset_at_datum(grid.point, 0, SurveyGrid);
        r.verticalHeight = r.ellipsoidalHeight - offset;
        r.referenceHeight = r.verticalHeight - keep;
    }
    FillGridQuantities(r);
    return true;
}

// Brings a record to the given time by dead reckoning from its own time stamp. A record with speed
// 0 keeps its position and only gets the new time. On failure the time stamp stays, while
// m_lastUpdate may already hold the record's time.
bool CGeoTransformNode::UpdateNodePosition(sNodePosition& r, const CKVETime& time)
{
    if (!IsNodePositionValid(r) || !HasPositionTime(r))
        return false;
    const SYSTEMTIME& t = r.time;
    // Milliseconds are folded into the seconds: 12 s and 250 ms become 12.25.
    m_lastUpdate = CKVETime::FromDateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                                          t.wSecond + t.wMilliseconds / 1000.0);
    if (time == m_lastUpdate)
        return true;
    if (r.speed != 0)
    {
        // Negative when the requested time lies before the record's time.
        const double dt = time.TotalSeconds() - m_lastUpdate.TotalSeconds();
        if (!IsNodePositionValid(r) ||
            !DeadReckon(r.easting[0], r.northing[0], r.speed, r.heading, r.rateOfTurn, dt))
            return false;
        // Slot 1 repeats slot 0 as it does after a fill, so both have to be set together.
        r.easting[1] = r.easting[0], r.northing[1] = r.northing[0];
        if (!RefreshNodePosition(r))
            return false;
    }
    r.time = SystemTimeFromKveTime(time);
    m_lastUpdate = time;
    return true;
}

// Moves the position by a number of seconds but leaves the record's time and m_lastUpdate alone; a
// caller that needs the time to match must set it.
bool CGeoTransformNode::AdvanceNodePosition(sNodePosition& r, double seconds)
{
    if (!IsNodePositionValid(r) || !HasPositionTime(r))
        return false;
    if (!DeadReckon(r.easting[0], r.northing[0], r.speed, r.heading, r.rateOfTurn, seconds))
        return false;
    r.easting[1] = r.easting[0], r.northing[1] = r.northing[0];
    return RefreshNodePosition(r);
}

// Takes the height relations, convergence and scales from another record instead of computing
// them, and computes only the geographic forms. This suits records close to the reference, since
// these quantities vary with position.
bool CGeoTransformNode::RefreshFromReference(sNodePosition& r, const sNodePosition& reference)
{
    if (!IsNodePositionValid(r) || !IsNodePositionValid(reference))
        return false;
    FillGeographicForms(r, ReferenceOf(r));
    if (vertical_heights())
    {
        // With reference heights 48 ellipsoidal, 40 vertical and 37 reference, a record at
        // ellipsoidal 50 gets vertical 50 - 8 = 42 and reference 42 - 3 = 39. Its own earlier
        // distance between the two is dropped.
        r.verticalHeight =
            r.ellipsoidalHeight - (reference.ellipsoidalHeight - reference.verticalHeight);
        r.referenceHeight =
            r.verticalHeight - (reference.verticalHeight - reference.referenceHeight);
    }
    r.convergence = reference.convergence;
    r.scale1 = reference.scale1, r.scale2 = reference.scale2;
    return true;
}

bool CGeoTransformNode::RefreshWgsPosition(sNodePosition& r)
{
    // Cleared before the test so that a refused record does not keep old WGS 84 values. The test
    // reads none of these fields.
    r.wgs84Latitude = r.wgs84Longitude = r.wgs84Height = 0;
    if (!IsNodePositionValid(r))
        return false;
    // Starts from the stored geographic position, not from the grid as ReferenceOf does, so the
    // geographic values have to be current.
    const RecordReference geographic = Reference(resolve_datum(0), SurveyGeographic, r.longitude[0],
                                                 r.latitude[0], r.ellipsoidalHeight);
    const vertex3d wgs84 = TransformReference(geographic, resolve_datum(-2), SurveyGeographic);
    r.wgs84Longitude = wgs84.x, r.wgs84Latitude = wgs84.y, r.wgs84Height = wgs84.z;
    return true;
}

// Fills in the form the record lacks: grid for a geographic record (kind 0), geographic for the
// other kinds. Source and target use the same datum index, so only the form changes.
bool CGeoTransformNode::CompleteSystemPosition(SystemPositionRecord record)
{
    std::uint8_t* r = record.bytes;
    const RecordReference reference = ReferenceOf(record);
    if (!reference.usable())
        return false;
    const int kind = r[24];
    if (kind == 0 && reference.datum != 0)
    {
        // A geographic record outside datum index 0 gets no grid form: the 16 bytes of its two
        // coordinates are zeroed, and the call still reports success.
        std::memset(r + 640, 0, 16);
        return true;
    }
    const int other = kind == 0 ? 1 : 0;
    const auto word = static_cast<std::uint16_t>(RecordKindBits(other) | RecordUnitBits(r[680]));
    const vertex3d p = transform_point_by_index(reference.point, reference.datum, reference.kind,
                                                reference.datum, word);
    // The stored height is read back and passed on, so that the writer does not replace it with
    // the transformed p.z.
    const double height = Read<double>(r, 656);
    // The point writers take latitude first and write the height too.
    const double point[3] = {other == 0 ? p.y : p.x, other == 0 ? p.x : p.y, height};
    PointToSystemPosition(point, r, other, false);
    return true;
}

bool CGeoTransformNode::SetVerticalHeightFromOffset(SystemPositionRecord record)
{
    namespace F = SystemPositionField;
    std::uint8_t* r = record.bytes;
    const RecordReference reference = ReferenceOf(record);
    if (!reference.usable())
        return false;
    // The offset query resolves the survey datum number itself.
    const double offset =
        vertical_offset_at_datum(reference.point, Read<std::int32_t>(r, F::Datum), reference.kind);
    const double height = Read<double>(r, F::TermA) + Read<double>(r, F::TermB) + offset;
    std::memcpy(r + F::Height, &height, sizeof height);
    return true;
}

// Computes the offset at the stored geographic position and changes only the two heights. The
// distance between them is kept, as in RefreshNodePosition, but vertical_heights() is not tested
// here.
void CGeoTransformNode::SetNodeVerticalHeight(sNodePosition& r)
{
    if (!IsNodePositionValid(r))
        return;
    const double offset = vertical_offset_at_datum(
        {r.longitude[0], r.latitude[0], r.ellipsoidalHeight}, 0, SurveyGeographic);
    const double keep = r.verticalHeight - r.referenceHeight;
    r.verticalHeight = r.ellipsoidalHeight - offset;
    r.referenceHeight = r.verticalHeight - keep;
}

// Takes over the separation between ellipsoidal and vertical height but, unlike
// RefreshFromReference, keeps this record's own distance from vertical to reference height.
void CGeoTransformNode::CopyVerticalRelation(sNodePosition& r, const sNodePosition& from)
{
    if (!IsNodePositionValid(r) || !IsNodePositionValid(from))
        return;
    const double keep = r.verticalHeight - r.referenceHeight;
    r.verticalHeight = r.ellipsoidalHeight - (from.ellipsoidalHeight - from.verticalHeight);
    r.referenceHeight = r.verticalHeight - keep;
}

double CGeoTransformNode::AdjustNodeHeights(sNodePosition& r, const HeightComponents& heights,
                                            bool keep)
{
    // The leading :: is needed: without it the name would find this member itself, and the call
    // would recurse without end.
    return IsNodePositionValid(r) ? ::AdjustNodeHeights(r, heights, keep) : 0.0;
}

double CGeoTransformNode::ShiftNodeDerivedHeights(sNodePosition& r, const sNodePosition& from)
{
    return IsNodePositionValid(r) && IsNodePositionValid(from) ? ::ShiftNodeDerivedHeights(r, from)
                                                               : 0.0;
}

// The height of the vertical datum above the ellipsoid as the record implies it: 50 ellipsoidal
// and 8.5 vertical give 41.5. An invalid record also gives 0, so 0 alone does not prove that the
// heights agree.
double CGeoTransformNode::GeoidSeparation(const sNodePosition& r) const
{
    return IsNodePositionValid(r) ? r.ellipsoidalHeight - r.verticalHeight : 0.0;
}

double CGeoTransformNode::WgsHeightDifference(const sNodePosition& r) const
{
    return IsNodePositionValid(r) ? r.ellipsoidalHeight - r.wgs84Height : 0.0;
}

// Gives a minus b on the survey grid with vertical-datum heights. Equal ids give zero at once,
// even if the two definitions hold different coordinates.
vertex3d CGeoTransformNode::NodeDefinitionDifference(const sNodeDef& a, const sNodeDef& b)
{
    if (a.nNodeId == b.nNodeId)
        return {};
    return Difference(TransformRecord(a, 0, SurveyGridVertical),
                      TransformRecord(b, 0, SurveyGridVertical));
}

// ---- Record state ------------------------------------------------------------

bool CGeoTransformNode::IsNodePositionValid(const sNodePosition& r)
{
    // All four coordinates have to be 0 to count as no position. A point at latitude 0 and
    // longitude 0 is still valid when its easting is 500000, while a failed transform that left
    // only zeros is refused despite status 0.
    return r.nodeId >= 1 && r.status != 2 &&
           !(r.latitude[0] == 0 && r.longitude[0] == 0 && r.easting[0] == 0 && r.northing[0] == 0);
}

bool CGeoTransformNode::HasPositionTime(const sNodePosition& r)
{
    return r.time.wYear != 0 || r.time.wMonth != 0;
}

// Clears one half per call: the grid values when part is true, the geographic and WGS 84 values
// otherwise. After one call the other half can keep the record valid; only after both are the
// coordinates that IsNodePositionValid tests all 0. Status, vertical height and reference height
// are left alone.
void CGeoTransformNode::ClearNodePosition(sNodePosition& r, bool part)
{
    if (part)
    {
        r.easting[0] = r.easting[1] = r.northing[0] = r.northing[1] = 0;
        r.convergence = 0;
        r.gridHeight[0] = r.gridHeight[1] = r.gridHeight[2] = 0;
        // A scale of 1 is the neutral value, the same as FillGridQuantities stores without a
        // set-up.
        r.scale1 = r.scale2 = 1.0;
        return;
    }
    r.latitude[0] = r.latitude[1] = r.longitude[0] = r.longitude[1] = 0;
    r.ellipsoidalHeight = 0;
    r.wgs84Latitude = r.wgs84Longitude = r.wgs84Height = 0;
}
