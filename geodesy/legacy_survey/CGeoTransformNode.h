#pragma once
// The transformation front end on the survey database's own records: a
// position read out of a record is described as a system reference of the
// geodesy library, transformed to a requested datum and kind, or spread
// into every form a node position record carries (survey grid and
// geographic, WGS 84, heights, convergence, scale factors). Node position
// records are kept current by dead reckoning. Nothing here throws: a
// failed transform shows as a zero point.
//
// Target datums are selectors of the current set-up (0 the survey datum,
// -1 the current datum, -2 WGS 84); record datums are survey datum numbers
// resolved by `resolve_datum`.

#include <cstdint>
#include <string>

#include "core/CKVETime.h"
#include "geodesy/legacy_datum/NodePositionRecords.h"
#include "geodesy/legacy_survey/CGeoTransformBase.h"

struct sNodeDef;
struct HeightComponents;

/// A record's position as the geodesy library takes it.
struct RecordReference
{
    std::int32_t datum = -1;
    std::uint16_t kind = 0;
    Kve::geo2::vertex3d point;
    /// 0xF when the position is set.
    std::uint16_t validity = 0;

    bool usable() const { return validity != 0 && (validity & 0xFF00) == 0; }
};

/// Record 204 (system position header, 688 bytes) and record 200 (position
/// header, 112 bytes) as raw bytes; layouts in NodePositions.h.
struct SystemPositionRecord
{
    std::uint8_t* bytes;
};
struct PositionHeaderRecord
{
    const std::uint8_t* bytes;
};
/// A node definition of the older layout: id at 0, unit code at 34, kind
/// at 35, datum at 44, first and second coordinate and height at 48, 56, 64.
struct OlderNodeRecord
{
    const std::uint8_t* bytes;
};

class CGeoTransformNode : public CGeoTransformBase
{
public:
    CGeoTransformNode() = default;
    CGeoTransformNode(const CGeoTransformNode&) = default;
    CGeoTransformNode& operator=(const CGeoTransformNode&) = default;
    ~CGeoTransformNode() override = default;

    RecordReference ReferenceOf(const SystemPositionRecord& record);
    RecordReference ReferenceOf(const PositionHeaderRecord& record);
    RecordReference ReferenceOf(const sNodeDef& node);
    RecordReference ReferenceOf(const OlderNodeRecord& node);
    RecordReference ReferenceOf(const sGeocentricPosition& record);
    RecordReference ReferenceOf(const sNodePosition& record);

    template <class Record>
    Kve::geo2::vertex3d TransformRecord(const Record& record, std::int32_t datum,
                                        std::uint16_t kind)
    {
        return TransformReference(ReferenceOf(record), datum, kind);
    }
    template <class Record>
    Kve::geo2::vertex3d TransformRecordByName(const Record& record, const std::string& system,
                                              std::uint16_t kind)
    {
        return TransformReferenceByName(ReferenceOf(record), system, kind);
    }
    /// The stored forms of a node position record are answered without
    /// transforming when they are what is asked.
    Kve::geo2::vertex3d TransformRecord(const sNodePosition& record, std::int32_t datum,
                                        std::uint16_t kind);
    Kve::geo2::vertex3d TransformRecordByName(const sNodePosition& record,
                                              const std::string& system, std::uint16_t kind);

    bool FillNodePosition(sNodePosition& record, const sNodeDef& node);
    bool FillNodePosition(sNodePosition& record, const OlderNodeRecord& node);
    bool FillNodePosition(sNodePosition& record, const SystemPositionRecord& source);
    bool FillNodePosition(sNodePosition& record, const PositionHeaderRecord& source);
    bool FillNodePosition(sNodePosition& record, const sGeocentricPosition& source);

    bool UpdateNodePosition(sNodePosition& record, const CKVETime& time);
    bool AdvanceNodePosition(sNodePosition& record, double seconds);
    bool RefreshNodePosition(sNodePosition& record);
    bool RefreshFromReference(sNodePosition& record, const sNodePosition& reference);
    bool RefreshWgsPosition(sNodePosition& record);
    /// Writes the missing form (geographic or grid) of record 204; whether
    /// its position was set.
    bool CompleteSystemPosition(SystemPositionRecord record);
    /// Record 204's height (+656) from its two height terms (+664, +672)
    /// and the vertical offset at its position; false, the record
    /// unchanged, when it has no position.
    bool SetVerticalHeightFromOffset(SystemPositionRecord record);
    void SetNodeVerticalHeight(sNodePosition& record);
    void CopyVerticalRelation(sNodePosition& record, const sNodePosition& from);
    /// The node heights tied to a height component record
    /// (HeightComponents.h); 0 and nothing done when a node position record
    /// is invalid.
    double AdjustNodeHeights(sNodePosition& record, const HeightComponents& heights, bool keep);
    double ShiftNodeDerivedHeights(sNodePosition& record, const sNodePosition& from);
    double GeoidSeparation(const sNodePosition& record) const;
    double WgsHeightDifference(const sNodePosition& record) const;
    /// a - b on the survey grid; zero for the same node.
    Kve::geo2::vertex3d NodeDefinitionDifference(const sNodeDef& a, const sNodeDef& b);

    static bool IsNodePositionValid(const sNodePosition& record);
    static bool HasPositionTime(const sNodePosition& record);
    /// `part` true: the grid part; false: the geographic and WGS 84 parts.
    static void ClearNodePosition(sNodePosition& record, bool part);

    const CKVETime& LastUpdate() const { return m_lastUpdate; }

private:
    Kve::geo2::vertex3d TransformReference(const RecordReference& reference, std::int32_t datum,
                                           std::uint16_t kind);
    Kve::geo2::vertex3d TransformReferenceByName(const RecordReference& reference,
                                                 const std::string& system, std::uint16_t kind);
    /// Fresh record: size, type, node id, status 2, scale factors 1.
    static void StartNodePosition(sNodePosition& record, std::int32_t nodeId);
    bool FillFromReference(sNodePosition& record, const RecordReference& reference);
    /// Survey geographic and WGS 84 forms from a reference, then the grid
    /// quantities at the survey geographic point.
    void FillGeographicForms(sNodePosition& record, const RecordReference& reference);
    void FillGridQuantities(sNodePosition& record);

    CKVETime m_lastUpdate;
};
