// The "Node Result" group of the online outputs: a node's live result from
// the controller's node result record, and its comparison with a second
// node or with the node's other (unfiltered) solution.

#include "online/CRynexOutputList.h"

#include "core/LittleEndian.h"
#include "geometry/AngleFolding.h"
#include "geometry/CSurveyLine.h"
#include "layout/ControllerNodeResult.h"
#include "layout/EvaluatorSupport.h"
#include "layout/NodeErrorFigures.h"
#include "layout/NodeFrameDeltas.h"
#include "layout/SoundVelocityItems.h"
#include "online/ControllerItems.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/ComputationStatusTexts.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace
{

using RynexEvaluation::ForEachSubItem;
using RynexEvaluation::MarkNoData;
using RynexEvaluation::SetNodeHeight;
using RynexEvaluation::SecondsBetween;
using RynexEvaluation::SetAge;
using RynexEvaluation::Bearing;
using RynexEvaluation::TrueHeading;
using RynexEvaluation::Heading;

// In the second node slot this value asks for a comparison with the first node's own other
// solution instead of another node.
constexpr std::int32_t kUnfilteredNode = -3;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The length is bounded by the array size, so a name that fills its field without a terminating
// zero is still read correctly. szName has to be an array member, since sizeof on a pointer would
// give the wrong bound.
template <class Record>
std::string NameOf(const Record& record)
{
    return std::string(record.szName, strnlen(record.szName, sizeof record.szName));
}

} // namespace

// The value's range decides its meaning. Above 1000000 it is an observation id, from 1 to 1000000
// it stands for the node's own object, and -1 to -3 are fixed words; zero and anything lower give
// no text. Failed look-ups also give nullopt, which leaves the sub-item unset.
std::optional<std::string> CRynexOutputList::PriorityText(std::int32_t value, bool heading, const sNodeDef& node) const
{
    if (value > 1000000)
    {
        const sObsDef* observation = observations ? observations->FindObservation(value) : nullptr;
        if (!observation)
            return std::nullopt;
        // An observation with a negative system id is shown by its own name; otherwise the name of
        // its system is shown.
        if (observation->nSystemId < 0)
            return NameOf(*observation);
        const sSysDef* system = systems ? systems->FindSystem(observation->nSystemId) : nullptr;
        return system ? std::optional<std::string>(NameOf(*system)) : std::nullopt;
    }
    if (value >= 1)
    {
        // The value itself is not looked up: 1 and 500 both give the name of the object that node
        // refers to.
        const sObjDef* object = objects ? objects->FindObject(node.nObjectId) : nullptr;
        return object ? std::optional<std::string>(NameOf(*object)) : std::nullopt;
    }
    switch (value)
    {
    case -1: return std::string(heading ? "COG" : "Disabled");
    case -2: return std::string("Computed");
    case -3: return std::string("Combined");
    default: return std::nullopt;
    }
}

void CRynexOutputList::EvaluateNodeResultItem(int index, CRynexItem& item, const CKVETime& referenceTime)
{
    // Has to come before the early return and the setters, so that whatever is not filled in below
    // stays marked as having no data.
    MarkNoData(item);
    std::uint8_t header[CAdjDefList::kResultHeaderSize] = {};
    ControllerNodeResult firstRecord;
    const sNodeDef* node = GetNodeResult(item, &referenceTime, 1, header, firstRecord, false);
    if (!node)
        return;
    const RynexNodeResult& first = firstRecord.position;
    const bool unfiltered = item.sourceIds[CRynexItem::SlotNode2] == kUnfilteredNode;
    ControllerNodeResult secondRecord;
    std::uint8_t secondHeader[CAdjDefList::kResultHeaderSize] = {};
    // With the unfiltered comparison the first source is requested again, and the compare values
    // then come from the other... fields of that record.
    const sNodeDef* secondNode = GetNodeResult(item, &referenceTime, unfiltered ? 1 : 2, secondHeader, secondRecord, true);
    const RynexNodeResult& second = secondRecord.position;
    // The time in the result header has precedence, and the position's own time is used only if
    // that one is invalid. Age, staleness and sub-item 354 all depend on this choice.
    const CKVETime time = RecordTimeAt(header, 0).IsValid() ? RecordTimeAt(header, 0) : first.time;
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age, true);
    // An unusable position blocks results and comparisons but not the identity sub-items, so name,
    // age and status can still be shown.
    const bool usable = first.IsUsable();
    const bool deltas = usable && secondNode;
    // Against the node's other solution the compare values are that
    // solution's, kept in the same record.
    const double secondE = unfiltered ? secondRecord.otherEasting : second.easting;
    const double secondN = unfiltered ? secondRecord.otherNorthing : second.northing;
    const double secondH = unfiltered ? secondRecord.otherHeight : second.heights[RynexNodeResult::HeightSurvey];
    // Differences are second minus first: eastings of 100 and 103 give dE = 3. The zeros used
    // without deltas are mere fillers; setCompare tests deltas or frame before it shows a
    // difference.
    const double dE = deltas ? secondE - first.easting : 0.0;
    const double dN = deltas ? secondN - first.northing : 0.0;
    const double dH = deltas ? secondH - first.heights[RynexNodeResult::HeightSurvey] : 0.0;
    // The computation id is read as a little-endian integer at byte 32 of the result header;
    // sub-item 391 reads the second header at the same offset.
    const CAdjustDef* computation = adjustments ? adjustments->FindAdjustment(Kve::GetLE<std::int32_t>(header, 32)) : nullptr;
    const sObjDef* vessel = objects ? objects->FindObject(node->nObjectId) : nullptr;
    NodeErrorFigures errorFigures(firstRecord.gridCovariance, firstRecord.geographicCovariance);
    const std::optional<Kve::Point3D> frame =
        deltas ? RynexEvaluation::FrameDeltas(item.property.flags, first, static_cast<double>(firstRecord.pitch),
                                              sources_.CurrentLine, {dE, dN, dH})
               : std::nullopt;

    // Each setter returns true when it has dealt with the id and false when the id is not its own
    // or the source is absent. The loop at the end relies on this to go on to the next setter and
    // to decide on the stale text.
    const auto setIdentity = [&](CRynexItem& sub, int id) -> bool {
        switch (id)
        {
        case 345: sub.SetValueText(NameOf(*node)); return true;
        case 346: sub.SetValueDouble(node->dOffsetX); return true;
        case 347: sub.SetValueDouble(node->dOffsetY); return true;
        case 348: sub.SetValueDouble(node->dOffsetZ); return true;
        case 349: if (!vessel) return false; sub.SetValueText(NameOf(*vessel)); return true;
        case 350: if (!vessel) return false; sub.SetValueInt(vessel->nObjectId); return true;
        case 351:
        {
            const sObsDef* draft = vessel ? FindDraftObservation(vessel->nObjectId) : nullptr;
            std::uint8_t value[RawSize::Value] = {};
            // The double at byte 24 may be read only after FindRawObs has succeeded; without a
            // vessel, a draft observation or raw data the sub-item stays unset.
            if (!draft || !RawObs.FindRawObs(index, draft->nSystemId, draft->nObsId, value))
                return false;
            sub.SetValueDouble(Kve::GetLE<double>(value, 24));
            return true;
        }
        case 352: if (!computation) return false; sub.SetValueText(computation->GetName()); return true;
        case 353: if (!computation) return false; sub.SetValueInt(computation->GetId()); return true;
        case 354: sub.SetValueTime(time); return true;
        case 362: SetAge(sub, age); return true;
        case 363: sub.SetValueText(FormatStatusFlags(first.qualityState, " ")); return true;
        case 364: sub.SetValueInt(firstRecord.solutionMode); return true;
        default: return false;
        }
    };

    const auto setPriority = [&](CRynexItem& sub, std::int32_t value, bool heading) {
        const std::optional<std::string> text = PriorityText(value, heading, *node);
        if (!text)
            return false;
        sub.SetValueText(*text);
        return true;
    };

    const auto setResult = [&](CRynexItem& sub, int id) -> bool {
        const std::uint32_t flags = sub.property.flags;
        using P = ControllerNodeResult;
        switch (id)
        {
        case 355: sub.SetValueDouble(first.easting); return true;
        case 356: sub.SetValueDouble(first.northing); return true;
        // Flag 0x2 of the sub-item selects the WGS84 coordinate, here and for the longitude.
        case 357: sub.SetValueGeo((flags & 0x2) ? first.latitudeWgs84 : first.latitude); return true;
        case 358: sub.SetValueGeo((flags & 0x2) ? first.longitudeWgs84 : first.longitude); return true;
        case 359: SetNodeHeight(sub, first); return true;
        case 360: return setPriority(sub, firstRecord.priorities[P::PriorityHeight], false);
        case 361:
            // A NaN height becomes no data, yet the case returns true because the id has been
            // handled. Otherwise the value is the offset from the survey height: a selected height
            // of 12.5 over a survey height of 10 gives 2.5.
            if (const double height = SelectHeightValue(sub.property, first); std::isnan(height))
                sub.SetNoData({}, false);
            else
                sub.SetValueDouble(height - first.heights[RynexNodeResult::HeightSurvey]);
            return true;
        case 365: sub.SetValueDouble(first.speed); return true;
        case 366: sub.SetValueDouble(Bearing(first.course, first.convergence, flags & 0x4)); return true;
        case 367: sub.SetValueDouble(firstRecord.rateOfTurn); return true;
        case 368: sub.SetValueDouble(Heading(first, flags)); return true;
        case 369:
            // A heading of exactly -1.0 marks a missing heading, so it must be caught before the
            // arithmetic turns it into a plausible angle.
            if (first.heading == -1.0)
                return false;
            // Convergence comes off the heading before the course is subtracted, and the outer
            // call folds the result to the short way round. Heading 10, convergence 2 and course
            // 350 give 8, then -342, then 18 degrees.
            sub.SetValueDouble(NormalizeAngle180(NormalizeAngle360(first.heading - first.convergence) - first.course));
            return true;
        case 370: return setPriority(sub, firstRecord.priorities[P::PriorityHeading], true);
        case 371: sub.SetValueDouble(first.roll); return true;
        case 372: return setPriority(sub, firstRecord.priorities[P::PriorityRoll], false);
        case 373: sub.SetValueDouble(firstRecord.pitch); return true;
        case 374: return setPriority(sub, firstRecord.priorities[P::PriorityPitch], false);
        case 375: sub.SetValueDouble(firstRecord.heave); return true;
        case 376: sub.SetValueDouble(firstRecord.vdop); return true;
        case 377: sub.SetValueDouble(firstRecord.hdop); return true;
        case 378: sub.SetValueDouble(firstRecord.pdop); return true;
        case 379: sub.SetValueInt(firstRecord.flag); return true;
        case 380: sub.SetValueDouble(first.convergence); return true;
        case 381: case 382: case 383: case 384: case 385: case 386: case 387: case 388:
            return errorFigures.SetValue(sub, id);
        case 389:
        {
            // The controller record's depth value is negated for the profile's downward depths.
            const std::optional<double> velocity = ProfileVelocityAtDepth(*this, -first.depth);
            // A velocity is shown only for parameter 0 and only if the profile yields one at this
            // depth.
            if (sub.property.parameter != 0 || !velocity)
                return false;
            sub.SetValueDouble(*velocity);
            return true;
        }
        default: return false;
        }
    };

    // Runs only when the first position is usable, so within it deltas amounts to having a second
    // node.
    const auto setCompare = [&](CRynexItem& sub, int id) -> bool {
        const std::uint32_t flags = sub.property.flags;
        // The bearing to a node is meaningless against the node itself
        // (unless compared with its other solution).
        const bool itself = secondNode == node && !unfiltered;
        switch (id)
        {
        case 390:
            if (!secondNode) return false;
            sub.SetValueText(NameOf(*secondNode) + (unfiltered ? " [Unfiltered]" : ""));
            return true;
        case 391:
        {
            const CAdjustDef* other =
                adjustments ? adjustments->FindAdjustment(Kve::GetLE<std::int32_t>(secondHeader, 32)) : nullptr;
            if (!secondNode || !other) return false;
            sub.SetValueText(other->GetName());
            return true;
        }
        case 392: if (!deltas) return false; sub.SetValueDouble(dE); return true;
        case 393: if (!deltas) return false; sub.SetValueDouble(dN); return true;
        case 394: if (!deltas) return false; sub.SetValueDouble(dH); return true;
        case 395:
            if (!deltas) return false;
            // Flag 0x200 adds the height difference to the distance: dE 3, dN 4 and dH 12 give 13
            // with the flag and 5 without it.
            sub.SetValueDouble((flags & 0x200) ? std::sqrt(dE * dE + dN * dN + dH * dH) : std::hypot(dE, dN));
            return true;
        case 396:
            if (!deltas || itself) return false;
            // East is the first argument of atan2, which makes the angle run clockwise from north:
            // dE = dN = 1 gives 45 degrees before Bearing adjusts it.
            sub.SetValueDouble(Bearing(std::atan2(dE, dN) * kDegreesPerRadian, first.convergence, flags));
            return true;
        case 397:
            // A zero horizontal distance is refused because the slope below divides by it. With dH
            // 5 over a distance of 5 the angle is 45 degrees, positive when the second height is
            // the greater.
            if (!deltas || itself || std::hypot(dE, dN) <= 0.0) return false;
            sub.SetValueDouble(std::atan(dH / std::hypot(dE, dN)) * kDegreesPerRadian);
            return true;
        case 398:
            if (!deltas) return false;
            sub.SetValueDouble(AngleDifferenceDeg(TrueHeading(second), TrueHeading(first)));
            return true;
        case 399: if (!deltas) return false; sub.SetValueDouble(AngleDifferenceDeg(second.roll, first.roll)); return true;
        case 400: if (!deltas) return false; sub.SetValueDouble(AngleDifferenceDeg(secondRecord.pitch, firstRecord.pitch)); return true;
        // The frame sub-items need more than deltas, as FrameDeltas may itself return no value.
        case 401: if (!frame) return false; sub.SetValueDouble(frame->x); return true;
        case 402: if (!frame) return false; sub.SetValueDouble(frame->y); return true;
        case 403: if (!frame) return false; sub.SetValueDouble(frame->z); return true;
        case 404:
            if (!frame) return false;
            sub.SetValueDouble(RynexEvaluation::FrameAngle(*frame, first.convergence, flags));
            return true;
        default: return false;
        }
    };

    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        // The order matters: evaluation stops at the first setter that returns true, and the last
        // two are skipped for an unusable position. In that state 345 still gets the node name
        // while 355 stays without data.
        const bool set = setIdentity(sub, id) || (usable && (setResult(sub, id) || setCompare(sub, id)));
        // Stale text is applied only to sub-items that were handled in this pass, so the others
        // keep their no-data mark.
        if (set && stale)
            RynexEvaluation::ApplyStaleText(item, sub);
    });
}
