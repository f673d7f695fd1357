#pragma once
// What every category evaluator does the same way: marking a group as
// having no data, the stale text step, the True/Grid reference, folding
// angles and converting grid positions to latitude and longitude at most
// once per datum target within one evaluation.

#include "core/CKVETime.h"

#include <cstdint>
#include <functional>
#include <string>

class CRynexItem;
class CRynexShared;
class IRynexDatum;
struct RynexNodeResult;
struct sNodeDef;
struct sObjDef;
struct sSysDef;

namespace RynexEvaluation
{

/// Marks the group item and its sub-items as having no data.
void MarkNoData(CRynexItem& group);

/// When the group's data of this age is stale, every sub-item with a stale
/// mode other than 0 (and not exempt by its catalogue flags) shows its stale
/// text ("#V" replaced by its value text) and counts as having no value.
void StaleTextStep(CRynexItem& group, double age);
/// The stale text step of one sub-item of a stale group: nothing for stale
/// mode 0 or an exempt id; else the group's (mode 1) or the sub-item's
/// stale text, "#V" replaced by its value text, shown as its no-data text.
void ApplyStaleText(const CRynexItem& group, CRynexItem& sub);

/// Seconds from `earlier` to `later`; NaN (no age) when `later`, the
/// reference time, is invalid.
double SecondsBetween(const CKVETime& later, const CKVETime& earlier);
/// An age as the sub-item's value; no data for no age.
void SetAge(CRynexItem& sub, double age);

/// The system's name; empty without a system.
std::string SystemName(const sSysDef* system);

/// The vessel's draft offset: its reference point value when that is set
/// as a value (reference point state 0), else 0.
double VesselDraftOffset(const sObjDef& vessel);

/// The node fields the sensor groups share, by `field`: 0 the node's name,
/// 1 easting, 2 northing, 3 latitude, 4 longitude (WGS 84 with the
/// sub-item's flag 2), 5 the height chosen by its height flags. False, and
/// nothing set, without a node.
bool SetNodeField(CRynexItem& sub, int field, const sNodeDef* node, const RynexNodeResult& position);
/// A latitude or longitude of a node result; no data for its -999.
void SetGeoOrNoData(CRynexItem& sub, double degrees);
/// The node result's height chosen by the sub-item's height flags; no data
/// for its -999 and a height the result does not have (`host`, where given,
/// is told of a missing chart height).
void SetNodeHeight(CRynexItem& sub, const RynexNodeResult& position, const CRynexShared* host = nullptr);
/// "Fixed Node": the node's name, grid position, latitude and longitude on
/// the datum the sub-item asks for, height and convergence from its
/// definition; nothing set (no data) where its position cannot be computed.
void SetFixedNodeItem(CRynexItem& item, const CRynexShared& shared);

/// Degrees folded into [0, 360).
double Fold360(double degrees);

/// A course or bearing by the angle rules: true north (0x4) adds the
/// convergence, 0x10 gives the mathematical angle.
double Bearing(double degrees, double convergence, std::uint32_t flags);
/// The true heading of a node result: its heading, or COG plus convergence.
double TrueHeading(const RynexNodeResult& result);
/// A heading by the angle rules: without true north the convergence is
/// taken off; 0x10 gives the mathematical angle.
double Heading(const RynexNodeResult& result, std::uint32_t flags);

/// Whether the sub-item asks for the True reference (property flag 0x04).
bool UsesTrueReference(const CRynexItem& item);
/// Whether the sub-item asks for WGS 84 (property flag 0x02).
bool UsesWgs84(const CRynexItem& item);

/// Calls `set` for each sub-item of the group (a CRynexItem) with its
/// catalogue id. A template, as every evaluator calls it once a record:
/// a std::function would allocate its lambda each time.
template <class Group, class Set>
void ForEachSubItem(Group& group, Set&& set)
{
    for (auto& sub : group.subItems)
        set(*sub, sub->itemId);
}

/// A grid position converted to latitude and longitude once per target
/// datum; the latitude and longitude sub-items share the result. A point
/// with a height (a node) is converted at that height on the survey datum.
class GeoPosition
{
public:
    GeoPosition(const IRynexDatum* datum, double easting, double northing, double height = 0.0);
    /// Sets the sub-item to the latitude (or longitude) of the position on
    /// the datum its WGS 84 flag asks for; no data when unavailable.
    void SetLatitude(CRynexItem& item);
    void SetLongitude(CRynexItem& item);
    /// Takes the conversion of the same position to a target made before
    /// (what GridToGeographic gave, and its latitude and longitude).
    void Take(bool wgs84, bool converted, double latitude, double longitude);

private:
    bool Convert(bool wgs84, double& latitude, double& longitude);

    const IRynexDatum* datum_;
    double easting_;
    double northing_;
    double height_;
    int state_[2] = {0, 0}; ///< per target: 0 not tried, 1 converted, -1 unavailable
    double latitude_[2] = {0, 0};
    double longitude_[2] = {0, 0};
};

} // namespace RynexEvaluation
