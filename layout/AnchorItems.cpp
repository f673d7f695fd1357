#include "layout/AnchorItems.h"

#include "geometry/PlaneGeometry.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "layout/KilometrePost.h"
#include "layout/ControllerNodeResult.h"
#include "layout/ResultBufferItems.h"
#include "session/AnchorHandlingResults.h"
#include "session/PipeHandlingResults.h"
#include "surveydb/AnchorStatus.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/SerializedResultBuffers.h"

#include <cstring>

using namespace RynexEvaluation;

namespace
{
constexpr std::int32_t kWorkWireMode = 4;
constexpr int kAlternativeMessage = 9;
// Byte offsets in the pipe result's tension block. Tensions come in two
// values; the item's 0x04 property flag (otherwise the True reference) picks
// the second.
constexpr std::size_t kReleaseTension1 = 48;
constexpr std::size_t kReleaseTension2 = 56;
constexpr std::size_t kBottomTension1 = 64;
constexpr std::size_t kBottomTension2 = 72;
constexpr std::size_t kCurvatureRadius = 128;

/// The plain (or, with the slant-range flag, the slant) layback range plus
/// the pipe result's range offset.
double LaybackRange(const Kve::Pipe::PipeHandlingResults& pipe, const CRynexItem& item)
{
    const bool slant = (item.property.flags & CRynexProperty::FlagSlantRange) != 0;
    return (slant ? pipe.real2 : pipe.real1) + pipe.real4;
}

struct ComputedPosition
{
    bool found = false;
    bool counts = false;
    double easting = 0.0;
    double northing = 0.0;
    double angle = 0.0;
    std::string name;
};

ComputedPosition FindComputedPosition(const CRynexShared& shared, CIpcBlockBuffer* buffer, std::int32_t adjustmentId,
                                      std::int32_t resultId)
{
    ComputedPosition position;
    std::uint8_t header[CAdjDefList::kResultHeaderSize];
    std::uint8_t record[CAdjDefList::kNodeResultSize];
    const CAdjustDef* setup =
        shared.adjustments->FindComputationWithResult(buffer, adjustmentId, resultId, header, record, 0);
    if (!setup)
        return position;
    ControllerNodeResult read;
    if (!ReadControllerNodeResult(record, sizeof record, read))
        return position;
    const RynexNodeResult& result = read.position;
    position.found = true;
    position.counts = result.IsUsable();
    position.easting = result.easting;
    position.northing = result.northing;
    position.angle = result.heading;
    position.name = setup->GetName();
    return position;
}

bool NonZero(double e, double n)
{
    return e != 0.0 || n != 0.0;
}

void Between(double e1, double n1, double e2, double n2, double& distance, double& bearing)
{
    distance = SegmentLength(e1, n1, e2, n2, 0.0);
    bearing = BearingDeg(e1, n1, e2, n2, 0.0, true);
}

std::string CollapseBlankLines(std::string text)
{
    for (std::size_t at = text.find("\r\n\r\n"); at != std::string::npos; at = text.find("\r\n\r\n", at))
        text.erase(at, 2);
    return text;
}

std::string Message(const Kve::Anchor::CatenaryCalculatorStatus& status, const CRynexItem& item)
{
    return CollapseBlankLines(item.property.parameter == kAlternativeMessage ? status.errorDetails
                                                                              : status.errorMessage);
}
} // namespace

AnchorFields ReadAnchorFields(const sAnchorDef& a)
{
    AnchorFields f;
    f.flags = a.nStatusBits;
    f.tugObjectId = a.aLinks[3];
    f.rigAdjustmentId = a.aAssignA[0];
    f.rigResultId = a.aAssignA[1];
    f.tugAdjustmentId = a.aAssignA[2];
    f.tugResultId = a.aAssignA[3];
    f.plannedEasting = a.dValues116[0];
    f.plannedNorthing = a.dValues116[1];
    f.droppedEasting = a.dValues116[2];
    f.droppedNorthing = a.dValues116[3];
    return f;
}

void WriteAnchorFields(const AnchorFields& f, sAnchorDef& a)
{
    a.nStatusBits = f.flags;
    a.aLinks[3] = f.tugObjectId;
    a.aAssignA[0] = f.rigAdjustmentId;
    a.aAssignA[1] = f.rigResultId;
    a.aAssignA[2] = f.tugAdjustmentId;
    a.aAssignA[3] = f.tugResultId;
    a.dValues116[0] = f.plannedEasting;
    a.dValues116[1] = f.plannedNorthing;
    a.dValues116[2] = f.droppedEasting;
    a.dValues116[3] = f.droppedNorthing;
}

bool HasPlannedPosition(const sAnchorDef& anchor)
{
    const AnchorFields f = ReadAnchorFields(anchor);
    return f.plannedEasting != 0.0 && f.plannedNorthing != 0.0;
}

bool ComputeAnchorPosition(CRynexShared& shared, const sAnchorDef& anchor, double& easting, double& northing,
                           double& winchDistance, double& winchBearing, double& tugDistance, double& tugBearing,
                           std::string& rigName, std::string& tugName, double& angle)
{
    easting = northing = winchDistance = winchBearing = tugDistance = tugBearing = angle = 0.0;
    rigName.clear();
    tugName.clear();
    // The anchor computations publish their results through the position
    // filter's buffer; the export program has none.
    CIpcBlockBuffer* buffer = shared.buffers[CRynexShared::BufferPositionFilter];
    if (!buffer || !shared.adjustments || !buffer->Lock())
        return false;
    ComputedPosition tug, rig;
    try
    {
        if (buffer->HasBlocks())
        {
            const AnchorFields f = ReadAnchorFields(anchor);
            tug = FindComputedPosition(shared, buffer, f.tugAdjustmentId, f.tugResultId);
            rig = FindComputedPosition(shared, buffer, f.rigAdjustmentId, f.rigResultId);
        }
    }
    catch (const std::exception&)
    {
        tug = rig = {};
    }
    buffer->Unlock();
    tugName = tug.name;
    rigName = rig.name;
    angle = rig.counts ? rig.angle : tug.angle;
    const bool tugKnown = tug.counts && NonZero(tug.easting, tug.northing);
    const bool rigKnown = rig.counts && NonZero(rig.easting, rig.northing);

    const AnchorFields f = ReadAnchorFields(anchor);
    const std::int32_t flags = f.flags;
    if (flags & kAnchorTugHandling)
    {
        if (flags & kAnchorInTransit)
            easting = tug.easting, northing = tug.northing;
        else if (flags & kAnchorRacked)
            easting = rig.easting, northing = rig.northing;
        else if (flags & kAnchorDropped)
            easting = f.droppedEasting, northing = f.droppedNorthing;
        if (rigKnown && NonZero(easting, northing))
            Between(rig.easting, rig.northing, easting, northing, winchDistance, winchBearing);
        if (tugKnown)
        {
            double te = f.plannedEasting, tn = f.plannedNorthing;
            if (flags & kAnchorDropped)
                te = f.droppedEasting, tn = f.droppedNorthing;
            else if (flags & kAnchorRacked)
                te = rig.easting, tn = rig.northing;
            Between(tug.easting, tug.northing, te, tn, tugDistance, tugBearing);
        }
    }
    else
    {
        if (flags & (kAnchorInTransit | kAnchorRacked))
            easting = rig.easting, northing = rig.northing;
        else if (flags & kAnchorDropped)
            easting = f.droppedEasting, northing = f.droppedNorthing;
        if (rigKnown && NonZero(easting, northing))
        {
            const bool dropped = flags & kAnchorDropped;
            Between(rig.easting, rig.northing, dropped ? f.droppedEasting : f.plannedEasting,
                    dropped ? f.droppedNorthing : f.plannedNorthing, winchDistance, winchBearing);
        }
    }
    return easting != 0.0 && northing != 0.0;
}

void EvaluateAnchorItem(CRynexShared& shared, CRynexItem& group)
{
    MarkNoData(group);
    const sAnchorDef* anchor =
        shared.anchors ? shared.anchors->FindAnchor(group.sourceIds[CRynexItem::SlotAnchor]) : nullptr;
    if (!anchor)
        return;
    double e = 0, n = 0, winchDistance = 0, winchBearing = 0, tugDistance = 0, tugBearing = 0, angle = 0;
    std::string rigName, tugName;
    const bool known = ComputeAnchorPosition(shared, *anchor, e, n, winchDistance, winchBearing, tugDistance,
                                             tugBearing, rigName, tugName, angle);
    const AnchorFields f = ReadAnchorFields(*anchor);
    const bool dropped = known && (f.flags & kAnchorDropped);
    const bool planned = HasPlannedPosition(*anchor);
    GeoPosition position(shared.datum, e, n), droppedAt(shared.datum, f.droppedEasting, f.droppedNorthing),
        plannedAt(shared.datum, f.plannedEasting, f.plannedNorthing);
    CSurveyLine* line = shared.surveyLines && !shared.surveyLines->empty() ? &shared.surveyLines->front() : nullptr;
    const auto bearing = [&](const CRynexItem& item, double b) {
        return UsesTrueReference(item) ? Fold360(b + angle) : b;
    };

    ForEachSubItem(group, [&](CRynexItem& item, int id) {
        switch (id)
        {
        case 558: item.SetValueInt(anchor->nAnchorId); break;
        case 559: item.SetValueText(FixedText(anchor->szName)); break;
        case 560: item.SetValueText(AnchorStatusText(*anchor)); break;
        case 561: if (known) item.SetValueDouble(e); break;
        case 562: if (known) item.SetValueDouble(n); break;
        case 563: if (known) position.SetLatitude(item); break;
        case 564: if (known) position.SetLongitude(item); break;
        case 565:
            if (known && line && line->GetSectionCount() > 0)
                item.SetValueDouble(line->GetOffset(e, n));
            break;
        case 566:
            if (known && line && line->GetSectionCount() > 0)
                SetKilometrePost(item, line->GetKp(e, n));
            break;
        case 567:
            if (known && (f.flags & kAnchorTugAssigned) && shared.objects)
                if (const sObjDef* tug = shared.objects->FindObject(f.tugObjectId))
                    item.SetValueText(FixedText(tug->szName));
            break;
        case 568: if (dropped) item.SetValueDouble(f.droppedEasting); break;
        case 569: if (dropped) item.SetValueDouble(f.droppedNorthing); break;
        case 570: if (dropped) droppedAt.SetLatitude(item); break;
        case 571: if (dropped) droppedAt.SetLongitude(item); break;
        case 572: if (planned) item.SetValueDouble(f.plannedEasting); break;
        case 573: if (planned) item.SetValueDouble(f.plannedNorthing); break;
        case 574: if (planned) plannedAt.SetLatitude(item); break;
        case 575: if (planned) plannedAt.SetLongitude(item); break;
        case 576: if (!rigName.empty()) item.SetValueText(rigName); break;
        case 577: if (!tugName.empty()) item.SetValueText(tugName); break;
        case 578: if (known) item.SetValueDouble(winchDistance); break;
        case 579: if (known) item.SetValueDouble(bearing(item, winchBearing)); break;
        case 580: if (known && tugDistance > 0) item.SetValueDouble(tugDistance); break;
        case 581: if (known && tugDistance > 0) item.SetValueDouble(bearing(item, tugBearing)); break;
        }
    });
}

void EvaluateCatenaryItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime)
{
    MarkNoData(group);
    const sAnchorDef* anchor =
        shared.anchors ? shared.anchors->FindAnchor(group.sourceIds[CRynexItem::SlotAnchor]) : nullptr;
    // The first evaluation of a run only opens the reader.
    const bool opened = shared.HasAnchorResultsReader();
    CAnchorResultBuffer* reader = shared.AnchorResultsReader();
    Kve::Anchor::AnchorHandlingResults& results = shared.anchorResults;
    if (opened && reader && reader->GetState() != CAnchorResultBuffer::kClosed)
    {
        bool changed = false;
        reader->Read(results, changed);
    }
    const Kve::Anchor::AnchorResult* result = anchor ? results.FindAnchor(anchor->nAnchorId) : nullptr;
    if (!result || !result->time.IsValid())
    {
        const std::string method = result ? GetCatenaryMethodName(result->catenary.status.method) : "[None]";
        ForEachSubItem(group, [&](CRynexItem& item, int id) {
            if (id == 584)
                item.SetValueText(method);
        });
        return;
    }
    const Kve::Anchor::TugResult* tug = results.FindTug(result->tugId);
    Kve::Anchor::Point3 clearancePoint;
    double clearance = 0;
    const bool clearanceKnown = result->GetClearancePoint(clearancePoint, clearance);
    const double age = SecondsBetween(referenceTime, result->time);
    const bool workWire = result->mode == kWorkWireMode;
    const Kve::Anchor::AnchorPosition& at = result->position1;
    GeoPosition position(shared.datum, at.x, at.y);
    char name[256];
    std::snprintf(name, sizeof(name), "%s (%s)", FixedText(anchor->szName).c_str(), result->name.c_str());

    ForEachSubItem(group, [&](CRynexItem& item, int id) {
        double onSeabed = 0;
        switch (id)
        {
        case 584: item.SetValueText(GetCatenaryMethodName(result->catenary.status.method)); break;
        case 585: item.SetValueInt(result->id); break;
        case 586: item.SetValueText(name); break;
        case 587: item.SetValueText(AnchorStatusText(*anchor)); break;
        case 588: item.SetValueTime(result->time); break;
        case 589: SetAge(item, age); break;
        case 590: item.SetValueUInt(static_cast<std::uint32_t>(result->catenary.vertices.size())); break;
        case 591: item.SetValueDouble(result->catenary.GetLength(onSeabed)); break;
        case 592:
            result->catenary.GetLength(onSeabed);
            item.SetValueDouble(onSeabed);
            break;
        case 593: item.SetValueDouble(at.x); break;
        case 594: item.SetValueDouble(at.y); break;
        case 595: position.SetLatitude(item); break;
        case 596: position.SetLongitude(item); break;
        case 597: item.SetValueDouble(at.z); break;
        case 598: item.SetValueDouble(result->catenaryLength); break;
        case 599: if (tug) item.SetValueDouble(tug->tugLength); break;
        case 600:
            if (workWire)
                item.SetValueDouble(result->workWireCatenary.GetLength(onSeabed));
            break;
        case 601: if (clearanceKnown) item.SetValueDouble(clearance); break;
        case 602: if (clearanceKnown) item.SetValueDouble(clearancePoint.x); break;
        case 603: if (clearanceKnown) item.SetValueDouble(clearancePoint.y); break;
        case 604: if (clearanceKnown) item.SetValueDouble(clearancePoint.z); break;
        case 605: item.SetValueDouble(result->GetAnchorTension()); break;
        case 606: item.SetValueDouble(result->GetWinchTension()); break;
        case 607: if (workWire) item.SetValueDouble(result->GetWorkWireTension()); break;
        case 608: item.SetValueInt(result->catenary.status.errorCode); break;
        case 609: item.SetValueText(Message(result->catenary.status, item)); break;
        }
    });
    StaleTextStep(group, age);
}

void EvaluateBargetrackItem(CRynexShared& shared, CRynexItem& group)
{
    MarkNoData(group);
    const bool opened = shared.HasPipeResultsReader();
    CPipeResultBuffer* reader = shared.PipeResultsReader();
    Kve::Pipe::PipeHandlingResults& pipe = shared.pipeResults;
    if (opened && reader && reader->GetState() != CPipeResultBuffer::kClosed)
    {
        bool changed = false;
        reader->Read(pipe, changed);
    }
    const Kve::Anchor::CatenaryCalculatorStatus& status = pipe.catenary.status;
    const RynexBargetrackRecord* host = shared.bargetrack;
    const int state = host && host->active && status.touchdownMethod != 0 ? 1 : 0;
    const sNodeDef* node = host && shared.nodes ? shared.nodes->FindNode(host->nodeId) : nullptr;

    ForEachSubItem(group, [&](CRynexItem& item, int id) {
        switch (id)
        {
        case 612: item.SetValueInt(state); return;
        case 624: item.SetValueText(GetTouchdownMethodName(status.touchdownMethod)); return;
        case 636: item.SetValueInt(status.errorCode); return;
        case 637: item.SetValueText(Message(status, item)); return;
        }
        if (state != 1)
            return;
        const bool wgs84 = UsesWgs84(item);
        switch (id)
        {
        case 613: item.SetValueTime(host->time); break;
        case 614: if (node) item.SetValueText(FixedText(node->szName)); break;
        case 615: item.SetValueDouble(host->easting); break;
        case 616: item.SetValueDouble(host->northing); break;
        case 617: RynexEvaluation::SetGeoOrNoData(item, wgs84 ? host->latitudeWgs84 : host->latitude); break;
        case 618: RynexEvaluation::SetGeoOrNoData(item, wgs84 ? host->longitudeWgs84 : host->longitude); break;
        case 619: item.SetValueDouble(host->distanceAcross); break;
        case 620: item.SetValueDouble(host->speedAcross); break;
        case 621: item.SetValueDouble(host->speedAlong); break;
        case 625: item.SetValueDouble(pipe.touchdown.position.x); break;
        case 626: item.SetValueDouble(pipe.touchdown.position.y); break;
        case 627: item.SetValueDouble(pipe.touchdown.dx); break;
        case 628: SetKilometrePost(item, pipe.touchdown.kp); break;
        case 629: item.SetValueDouble(pipe.flopForward.position.x); break;
        case 630: item.SetValueDouble(pipe.flopForward.position.y); break;
        case 631: SetKilometrePost(item, pipe.flopForward.kp); break;
        case 632: item.SetValueDouble(host->flopForwardLength1 + host->flopForwardLength2); break;
        case 622: item.SetValueDouble(LaybackRange(pipe, item)); break;
        case 623: item.SetValueDouble(pipe.position4.position.z - pipe.touchdown.position.z); break;
        case 633: item.SetValueDouble(pipe.TensionAt(UsesTrueReference(item) ? kBottomTension2 : kBottomTension1)); break;
        case 634: item.SetValueDouble(pipe.TensionAt(UsesTrueReference(item) ? kReleaseTension2 : kReleaseTension1)); break;
        case 635: item.SetValueDouble(pipe.TensionAt(kCurvatureRadius)); break;
        }
    });
}
