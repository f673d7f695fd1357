/*
 * Helpers that turn node results, times and angles into sub-item values, or into "no data" where a
 * number is missing. Missing numbers arrive as -999 or as a non-finite value and are caught before
 * a geographic or height value is set. The stale text is applied after the values, since it can
 * quote them. Angles are folded to 0 up to but not including 360 after each shift or change of
 * direction. GeoPosition keeps one grid position and its conversions to two datums, so latitude
 * and longitude can share one conversion.
 */
#include "layout/EvaluatorSupport.h"

#include "layout/CRynexItem.h"
#include "layout/IRynexDatum.h"
#include "layout/CRynexShared.h"
#include "layout/ItemCatalogue.h"
#include "layout/RynexNodeResult.h"
#include "surveydb/DefinitionRecords.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace RynexEvaluation
{

namespace
{
// Compared with ==, which works because a double holds -999 exactly; the test has to come before
// any arithmetic on the value.
constexpr double kMissingValue = -999.0;
} // namespace

// The name may fill its array without a closing zero, so the length is bounded by the array's
// size.
std::string SystemName(const sSysDef* system)
{
    return system ? std::string(system->szName, strnlen(system->szName, sizeof system->szName)) : std::string();
}

double VesselDraftOffset(const sObjDef& vessel)
{
    return vessel.nRefPointState == 0 ? vessel.dRefPointValue : 0.0;
}

// True means that the field number was handled, not that a value was set: a latitude of -999 gives
// no data and still returns true.
bool SetNodeField(CRynexItem& sub, int field, const sNodeDef* node, const RynexNodeResult& position)
{
    if (!node)
        return false;
    const bool wgs84 = (sub.property.flags & 0x2) != 0;
    switch (field)
    {
    case 0: sub.SetValueText(std::string(node->szName, strnlen(node->szName, sizeof node->szName))); break;
    case 1: sub.SetValueDouble(position.easting); break;
    case 2: sub.SetValueDouble(position.northing); break;
    case 3: SetGeoOrNoData(sub, wgs84 ? position.latitudeWgs84 : position.latitude); break;
    case 4: SetGeoOrNoData(sub, wgs84 ? position.longitudeWgs84 : position.longitude); break;
    case 5: SetNodeHeight(sub, position); break;
    default: return false;
    }
    return true;
}

// -999 marks what the node result could not give (a WGS 84 position
// without a path to WGS 84).
void SetGeoOrNoData(CRynexItem& sub, double degrees)
{
    if (degrees == kMissingValue || !std::isfinite(degrees))
        sub.SetNoData({}, false);
    else
        sub.SetValueGeo(degrees);
}

void SetNodeHeight(CRynexItem& sub, const RynexNodeResult& position, const CRynexShared* host)
{
    const double height = CRynexShared::SelectHeightValue(sub.property, position);
    // A NaN on a sub-item that asks for the chart height is reported to the host, if one is given;
    // the sub-item then still ends as no data below.
    if (host && std::isnan(height) && (sub.property.flags & CRynexProperty::FlagHeightChart))
        host->NoteChartHeightMissing();
    if (height == kMissingValue || !std::isfinite(height))
        sub.SetNoData({}, false);
    else
        sub.SetValueDouble(height);
}

void SetFixedNodeItem(CRynexItem& item, const CRynexShared& shared)
{
    RynexNodeResult position;
    const std::int32_t nodeId = item.sourceIds[CRynexItem::SlotNode1];
    const sNodeDef* node = nodeId > 0 ? shared.GetNodePosition(nodeId, position) : nullptr;
    if (!node)
        return;
    // Latitude and longitude at the node's own height, as System Position.
    const double height = position.heights[RynexNodeResult::HeightSurvey];
    // A missing height becomes 0, since -999 would enter the conversion as a real height far below
    // the surface.
    GeoPosition geo(shared.datum, position.easting, position.northing, height == kMissingValue ? 0.0 : height);
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 59: sub.SetValueText(std::string(node->szName, strnlen(node->szName, sizeof node->szName))); break;
        case 60: sub.SetValueDouble(position.easting); break;
        case 61: sub.SetValueDouble(position.northing); break;
        case 62: geo.SetLatitude(sub); break;
        case 63: geo.SetLongitude(sub); break;
        case 64: SetNodeHeight(sub, position, &shared); break;
        case 65: sub.SetValueDouble(position.convergence); break;
        default: break;
        }
    });
}

void MarkNoData(CRynexItem& group)
{
    group.SetNoData({}, false);
}

// Call it after the sub-items have their values. The group's stale state is updated even when no
// text is due.
void StaleTextStep(CRynexItem& group, double age)
{
    if (!group.UpdateStale(age))
        return;
    for (auto& sub : group.subItems)
        ApplyStaleText(group, *sub);
}

void ApplyStaleText(const CRynexItem& group, CRynexItem& sub)
{
    // Mode 0 keeps the value as it is, mode 1 takes the group's text, and other modes take the
    // sub-item's own.
    if (sub.property.staleMode == 0 || (GetItemTypeFlags(sub.itemId) & ItemFlag::StaleExempt))
        return;
    std::string text = sub.property.staleMode == 1 ? group.property.staleText : sub.property.staleText;
    const std::string value = sub.valueText;
    // The search goes on behind the inserted value, so a value that itself contains "#V" cannot
    // make the loop run forever. "(#V)" with "12.3" becomes "(12.3)", and the next search starts
    // at 5.
    for (std::size_t at = text.find("#V"); at != std::string::npos; at = text.find("#V", at + value.size()))
        text.replace(at, 2, value);
    sub.SetNoData(text, true);
}

double SecondsBetween(const CKVETime& later, const CKVETime& earlier)
{
    // An invalid reference time (a fix update without a fix) is day 0,
    // -1 s: what follows from it would be a meaningless count of days.
    if (!later.IsValid())
        return std::numeric_limits<double>::quiet_NaN();
    // To the microsecond, far below the times' own resolution: a time read
    // back through calendar fields lies some 1e-16 s off, which printed an
    // age of 0 as "-0.000". Adding 0 turns a negative zero into zero.
    return std::round(CKVETime::Difference(later, earlier) * 1e6) / 1e6 + 0.0;
}

// Counterpart of SecondsBetween, whose NaN for an invalid reference time is shown as no data here.
void SetAge(CRynexItem& sub, double age)
{
    if (std::isnan(age))
        sub.SetNoData({}, false);
    else
        sub.SetValueDouble(age);
}

double Fold360(double degrees)
{
    // fmod keeps the sign of its first operand: -30 stays -30 and becomes 330 below.
    double folded = std::fmod(degrees, 360.0);
    if (folded < 0)
        folded += 360.0;
    // A tiny negative angle such as -1e-20 plus 360 rounds to exactly 360, which must come out as
    // 0. NaN fails both comparisons and is returned as NaN.
    return folded >= 360.0 ? 0.0 : folded;
}

// Takes a grid direction: 0x4 adds the convergence to make it true, 0x10 turns it from clockwise
// from north to counter-clockwise from east. 350 with a convergence of 15 and both flags gives 5,
// then 85.
double Bearing(double degrees, double convergence, std::uint32_t flags)
{
    double angle = Fold360(degrees + ((flags & 0x4) ? convergence : 0.0));
    return (flags & 0x10) ? Fold360(90.0 - angle) : angle;
}

// The heading is stored as true, the course as a grid direction, so the course needs the
// convergence when it stands in for an unknown heading. The sum may pass 360; the caller folds it.
double TrueHeading(const RynexNodeResult& result)
{
    return result.heading == -1.0 ? result.course + result.convergence : result.heading;
}

// Starts from a true angle, so unlike in Bearing the convergence is taken off when 0x4 is not set:
// 2 with a convergence of 5 gives -3, folded to 357. With the course standing in, the convergence
// cancels out.
double Heading(const RynexNodeResult& result, std::uint32_t flags)
{
    double heading = TrueHeading(result);
    if (!(flags & 0x4))
        heading -= result.convergence;
    heading = Fold360(heading);
    return (flags & 0x10) ? Fold360(90.0 - heading) : heading;
}

bool UsesTrueReference(const CRynexItem& item)
{
    return (item.property.flags & CRynexProperty::FlagReferenceTrue) != 0;
}

bool UsesWgs84(const CRynexItem& item)
{
    return (item.property.flags & CRynexProperty::FlagHeightWgs84) != 0;
}

GeoPosition::GeoPosition(const IRynexDatum* datum, double easting, double northing, double height)
    : datum_(datum), easting_(easting), northing_(northing), height_(height)
{
}

// State 0 is not tried yet, 1 is converted and -1 is failed, kept apart for the survey datum and
// WGS 84. The outputs are written on failure too, so the return value decides whether they may be
// used.
bool GeoPosition::Convert(bool wgs84, double& latitude, double& longitude)
{
    const int k = wgs84 ? 1 : 0;
    if (state_[k] == 0)
    {
        // Set before the attempt, so a missing datum or a failed conversion is remembered and not
        // tried again for the next sub-item.
        state_[k] = -1;
        if (datum_ &&
            datum_->GridHeightToGeographic(easting_, northing_, height_,
                                           wgs84 ? IRynexDatum::TargetWgs84 : IRynexDatum::TargetSurvey,
                                           latitude_[k], longitude_[k]) &&
            latitude_[k] != -999.0 && longitude_[k] != -999.0)
            state_[k] = 1;
    }
    latitude = latitude_[k];
    longitude = longitude_[k];
    return state_[k] == 1;
}

// Stores a conversion made elsewhere in place of whatever was kept for that datum; Convert then
// uses it without asking the datum. A -999 in either coordinate counts as failed.
void GeoPosition::Take(bool wgs84, bool converted, double latitude, double longitude)
{
    const int k = wgs84 ? 1 : 0;
    state_[k] = converted && latitude != -999.0 && longitude != -999.0 ? 1 : -1;
    latitude_[k] = latitude;
    longitude_[k] = longitude;
}

// The item's own flag picks the datum, so one GeoPosition can serve items of both kinds. If the
// conversion fails, the item is left untouched.
void GeoPosition::SetLatitude(CRynexItem& item)
{
    double latitude = 0, longitude = 0;
    if (Convert(UsesWgs84(item), latitude, longitude))
        item.SetValueGeo(latitude);
}

void GeoPosition::SetLongitude(CRynexItem& item)
{
    double latitude = 0, longitude = 0;
    if (Convert(UsesWgs84(item), latitude, longitude))
        item.SetValueGeo(longitude);
}

} // namespace RynexEvaluation
