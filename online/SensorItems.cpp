// The sensor categories of the online outputs: each reads the newest raw
// record of its system and fills its fields; the eventing system also
// filters by event id and expands over a list of ids.

#include "online/CRynexOutputList.h"

#include "core/LittleEndian.h"
#include "online/ControllerItems.h"

#include "layout/AdcpSystemItems.h"
#include "layout/EchosounderItems.h"
#include "layout/EvaluatorSupport.h"
#include "layout/KilometrePost.h"
#include "layout/MultibeamItems.h"
#include "layout/RynexNodeResult.h"
#include "layout/SourceSelection.h"
#include "geometry/CSurveyLine.h"
#include "online/BufferDamage.h"
#include "online/CFiredEvent.h"
#include "online/CSoundVelocityObs.h"
#include "online/GenericEventData.h"
#include "platform/UnitLibrary.h"
#include "session/CVelocityProfile.h"
#include "surveydb/CEsDtmDefList.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/RawRecordConverters.h"
#include "surveydb/UnitKinds.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace
{

using RynexEvaluation::ForEachSubItem;
using RynexEvaluation::MarkNoData;
using RynexEvaluation::SecondsBetween;
using RynexEvaluation::SetAge;
using RynexEvaluation::SystemName;
using RynexEvaluation::UsesWgs84;

// The name may fill its whole array without a terminator, so the length is bounded by the array
// size.
std::string ObservationName(const sObsDef& observation)
{
    return std::string(observation.szName, strnlen(observation.szName, sizeof observation.szName));
}

/// A raw length in the definition's unit kind to the survey unit.
double ToUnits(double value, const sObsDef* observation)
{
    // Without a definition, or with a kind other than the three handled below, the value passes
    // unchanged.
    if (!observation)
        return value;
    if (observation->nUnitKind == 0 || observation->nUnitKind == 20)
        return UnitLib::MetersToUnits(value);
    if (observation->nUnitKind == 1)
        return UnitLib::FeetToUnits(value);
    return value;
}

/// The unit kind of values in the survey unit.
constexpr std::int32_t kSurveyUnitKind = 25;

/// Runs the stale text step on a sub-item that was just set.
void StaleAfterSet(const CRynexItem& group, bool stale, CRynexItem& sub)
{
    if (stale)
        RynexEvaluation::ApplyStaleText(group, sub);
}

} // namespace

// Marks the whole item as no data first and then fills what it can, so an early return leaves a
// defined result. The other categories here start the same way.
void CRynexOutputList::EvaluateSystemObsItem(int index, CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    const std::int32_t observationId = item.sourceIds[CRynexItem::SlotObservation1];
    std::uint8_t record[RawSize::Value] = {};
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    if (!entry || !RawObs.FindRawObs(index, systemId, observationId, record))
        return;
    const sObsDef* observation = observations ? observations->FindObservation(observationId) : nullptr;
    // When the id is not in the survey's list, a system with exactly one definition leaves no
    // doubt which one is meant. With several, the definition stays null, and the fields that need
    // it show no data while ids, time and age are still filled.
    if (!observation && entry->observations.size() == 1)
        observation = entry->observations.front();
    const CKVETime time = RecordTimeAt(record, 0);
    const double age = SecondsBetween(referenceTime, time);
    // The stale state is updated once for the group, before the loop, and then applied to each
    // sub-item that gets a value.
    const bool stale = item.UpdateStale(age, true);
    // Inside the switch, break leads on to the stale step, while return leaves this sub-item as no
    // data and skips that step. A new case must end in the one that fits.
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 168: sub.SetValueText(SystemName(entry->system)); break;
        case 169: sub.SetValueInt(systemId); break;
        case 170: if (!observation) return; sub.SetValueText(ObservationName(*observation)); break;
        case 171: sub.SetValueInt(observationId); break;
        case 172: sub.SetValueTime(time); break;
        case 173:
        {
            if (!observation)
                return;
            // Bit 0x8 asks for the corrected value and may be set on the group or on the sub-item;
            // either is enough.
            const bool corrected = ((item.property.flags | sub.property.flags) & 0x8) != 0;
            sub.SetValueDouble(
                GetObservationValueInSurveyUnit(Kve::GetLE<double>(record, 24), observation, corrected));
            break;
        }
        case 174: SetAge(sub, age); break;
        case 175: sub.SetValueDouble(Kve::GetLE<float>(record, 32)); break;
        case 176:
            if (!observation)
                return;
            // The sub-item's parameter picks which constant of the definition is shown; a
            // parameter outside 1 to 4 leaves no data.
            switch (sub.property.parameter)
            {
            case 1: sub.SetValueDouble(observation->fStdDev); break;
            case 2: sub.SetValueDouble(observation->dOffset1); break;
            case 3: sub.SetValueDouble(observation->dParamC); break;
            case 4: sub.SetValueDouble(observation->dScale); break;
            default: return;
            }
            break;
        case 177: if (!observation) return; sub.SetValueText(ObservationSlotText(*observation)); break;
        default: return;
        }
        StaleAfterSet(item, stale, sub);
    });
}

// Reads one attitude record and serves the three motion values from it, so they share one time,
// one age and one stale state.
void CRynexOutputList::EvaluateMruItem(int index, CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    if (!entry)
        return;
    std::uint8_t record[RawSize::Attitude] = {};
    RawObsRequest request;
    request.attitudeRecord = record;
    if (!RawObs.GetRawObs(index, systemId, request))
        return;
    const CKVETime time = RecordTimeAt(record, 0);
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age, true);
    // Byte offsets of the three ids and the three values in the attitude record, both in the order
    // of the item codes, so one slot number indexes either table.
    static constexpr std::size_t kId[] = {16, 36, 52};
    static constexpr std::size_t kValue[] = {24, 40, 56};
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        if (id == 268)
            sub.SetValueText(SystemName(entry->system));
        else if (id == 269)
            sub.SetValueInt(systemId);
        else if (id == 270)
            sub.SetValueTime(time);
        else if (id >= 271 && id <= 273)
        {
            // Code 272, for example, gives slot 1: the value at offset 40 and the system's second
            // definition.
            const auto slot = static_cast<std::size_t>(id - 271);
            // Pitch, roll and heave take the system's first, second and
            // third definition.
            const bool corrected = ((item.property.flags | sub.property.flags) & 0x8) != 0;
            // A correction without its definition would pass a raw value off as corrected, so this
            // throws. The exception leaves the loop, and sub-items not reached yet keep no data.
            // An uncorrected value goes on with a null definition.
            if (corrected && entry->observations.size() < 3)
                throw std::invalid_argument("motion sensor with fewer than three observation definitions");
            const sObsDef* definition = entry->observations.size() >= 3 ? entry->observations[slot] : nullptr;
            sub.SetValueDouble(
                GetObservationValueInSurveyUnit(Kve::GetLE<double>(record, kValue[slot]), definition, corrected));
        }
        else if (id == 274)
            SetAge(sub, age);
        else if (id >= 275 && id <= 277)
        {
            // A deviation the sensor did not give is no data, not its marker.
            const auto quality = GetAttitudeQuality(record, id - 275);
            // The quality comes as an optional, so a missing deviation returns before anything is
            // set on the sub-item.
            if (!quality)
                return;
            sub.SetValueDouble(*quality);
        }
        else if (id >= 278 && id <= 280)
            sub.SetValueInt(Kve::GetLE<std::int32_t>(record, kId[id - 278]));
        else
            return;
        StaleAfterSet(item, stale, sub);
    });
}

// Reads the ping at most once per CallState for each index and system, then hands views of the
// entry's buffers to EvaluateMultibeamValues, whose list goes back to the caller.
std::vector<std::int32_t> CRynexOutputList::EvaluateMultibeamItem(int index, CRynexItem& item,
                                                                  const CKVETime& referenceTime, CallState& call)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    // The evaluator gets the header as a bare pointer without a length, so a header shorter than
    // RawSize::PingHeader has to be turned away here.
    if (!entry || entry->pingHeader.size() < RawSize::PingHeader)
        return {};
    const std::int32_t key = CRawObsIpcMap::Key(index, systemId);
    // Items of the same system share one read, so within a call they show the same ping. A failed
    // read is stored as false too and is not tried again with this CallState.
    if (!call.multibeamPings.count(key))
    {
        RawObsRequest request;
        request.mode = CRawObsIpcMap::kMultibeamMode;
        call.multibeamPings[key] = RawObs.GetRawObs(index, systemId, request) != nullptr;
    }
    if (!call.multibeamPings[key])
        return {};

    // The source borrows pointers into the entry and copies no beams. They are taken after the
    // read above, so a buffer resized during that read cannot leave them dangling.
    MultibeamSource source;
    source.header = entry->pingHeader.data();
    source.beams = entry->beams.data();
    source.beamCount = entry->beamCount;
    source.system = entry->system;
    source.transducerRecord = &entry->transducerRecord;
    source.beamNodes = &entry->beamNodes;
    // The node position is computed when the evaluator calls this, not before. The lambda holds
    // references to item and to this object, so it must not be kept beyond this function.
    source.nodeResult = [&](RynexNodeResult& position) {
        return GetNodeResult(item, nullptr, 1, nullptr, position, false);
    };
    return EvaluateMultibeamValues(*this, item, referenceTime, source);
}

// Either fills the item from the newest event or, for a list selection, returns the ids and leaves
// the item as no data for the caller to expand. In the other cases the returned list is empty.
std::vector<std::int32_t> CRynexOutputList::EvaluateEventItem(int index, CRynexItem& item,
                                                              const CKVETime& referenceTime)
{
    MarkNoData(item);
    std::vector<std::int32_t> expansion;
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    if (!entry)
        return expansion;
    Kve::Tovra::Data::GenericEventData event;
    RawObsRequest request;
    request.eventData = &event;
    if (!RawObs.GetRawObs(index, systemId, request))
        return expansion;
    const std::int32_t selection = item.sourceIds[CRynexItem::SlotExpansion];
    // The list marker has to be handled before the id comparison below, which would otherwise take
    // it for an event id that does not match.
    if (selection == SourceSelection::List)
    {
        ParseIdList(item, expansion);
        return expansion;
    }
    // Any and 0 accept every event; another selection must equal the event's id. With 12 selected
    // and event 15 read, the item stays no data and its stale state is not updated.
    if (selection != SourceSelection::Any && selection != 0 && selection != event.EventId)
        return expansion;

    const CKVETime time = event.Time;
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age, true);
    auto property = [&](std::int32_t code) { return event.FindProperty(code); };
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 641:
        {
            // A system without a stored path gets an empty text, which counts as a set value and
            // not as no data.
            const auto path = EventDefinitionPaths.find(systemId);
            sub.SetValueText(path == EventDefinitionPaths.end() ? std::string() : path->second);
            break;
        }
        case 642:
            // The header text is cut at 260 characters at the latest, because it may have no
            // terminator within that length.
            sub.SetValueText(std::string(reinterpret_cast<const char*>(EventSettingsHeader.data()),
                                         strnlen(reinterpret_cast<const char*>(EventSettingsHeader.data()), 260)));
            break;
        case 643: sub.SetValueInt(event.EventId); break;
        case 644:
        case 645:
        case 646:
        {
            // The three texts come from the first template whose id equals the event's. Without
            // such a template they stay no data, though the event id itself is still shown.
            const auto found = std::find_if(EventTemplates.begin(), EventTemplates.end(),
                                            [&](const auto& t) { return t.Id.TemplateId == event.EventId; });
            if (found == EventTemplates.end())
                return;
            sub.SetValueText(id == 644 ? found->Id.Code : id == 645 ? found->Id.Abbreviation : found->Id.Description);
            break;
        }
        case 650: case 651: case 652: case 653: case 654: case 655:
        {
            if (!FiredEvents || FiredEvents->empty())
                return;
            // These fields come from the last entry of FiredEvents, not from the event record read
            // above.
            const Kve::Event::CFiredEvent& fired = FiredEvents->back();
            if (id == 652)
                sub.SetValueDouble(fired.Easting);
            else if (id == 653)
                sub.SetValueDouble(fired.Northing);
            else if (id == 654 || id == 655)
            {
                // The controller fires the event at a WGS 84 position: the
                // survey's transformation takes it to the output datum, and
                // the alternative pair shows it as fired.
                double latitude = fired.Latitude;
                double longitude = fired.Longitude;
                double easting = 0.0;
                double northing = 0.0;
                // Flag 0x2 shows the position as fired and skips the datum altogether. Otherwise
                // both steps must succeed in this order, because the second takes the easting and
                // northing the first one wrote. If either fails, or there is no datum, the field
                // stays no data.
                if (!(sub.property.flags & 0x2) &&
                    !(datum &&
                      datum->DatumToGrid(IRynexDatum::TargetWgs84, fired.Latitude, fired.Longitude, 0.0, easting,
                                         northing) &&
                      datum->GridToGeographic(easting, northing, IRynexDatum::TargetSurvey, latitude, longitude)))
                    return;
                sub.SetValueGeo(id == 654 ? latitude : longitude);
            }
            else
            {
                // A kilometre post and an offset need a line to refer to, so no line or a line
                // without sections gives no data.
                if (!sources_.CurrentLine || sources_.CurrentLine->GetSectionCount() == 0)
                    return;
                // The queries below go to a local copy, not to the shared CurrentLine object.
                CSurveyLine line = *sources_.CurrentLine;
                if (id == 650)
                    SetKilometrePost(sub, line.GetKp(fired.Easting, fired.Northing));
                else
                    sub.SetValueDouble(line.GetOffset(fired.Easting, fired.Northing));
            }
            break;
        }
        case 647: sub.SetValueTime(time); break;
        case 648: SetAge(sub, age); break;
        case 649: sub.SetValueInt(event.EventNumber); break;
        case 656:
        case 660:
        {
            // Properties are found by a one-letter code. A missing text property is shown as empty
            // text here, while the numeric ones in the next case stay no data.
            const auto* found = property(id == 656 ? 'd' : 'h');
            sub.SetValueText(found ? found->Value : std::string());
            break;
        }
        case 657: case 658: case 659:
        {
            const auto* found = property(id == 657 ? 'e' : id == 658 ? 'f' : 'g');
            if (!found)
                return;
            // std::strtod reads the leading number and ignores what follows, and it gives 0 for
            // text that does not start with a number.
            sub.SetValueDouble(std::strtod(found->Value.c_str(), nullptr));
            break;
        }
        case 661:
        {
            // The parameter is itself the property code, so this item reaches properties that have
            // no item code of their own.
            const auto* found = property(sub.property.parameter);
            if (!found)
                return;
            sub.SetValueText(found->Value);
            break;
        }
        default: return;
        }
        StaleAfterSet(item, stale, sub);
    });
    return expansion;
}

// Gathers the record, the definition, the sound velocity and the unit factors into one source,
// then leaves filling the sub-items and the stale handling to EvaluateEchosounderValues.
void CRynexOutputList::EvaluateEchosounderItem(int index, CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    // The first definition supplies both the id to read and the unit kind, so front() below relies
    // on this check.
    if (!entry || entry->observations.empty())
        return;
    std::uint8_t record[RawSize::Echosounder] = {};
    // The record goes into the read with byte 0 and the two words at offsets 24 and 26 preset; the
    // rest is zero.
    record[0] = 1;
    const std::int16_t word2 = 2;
    const std::int16_t word10 = 10;
    std::memcpy(record + 24, &word2, 2);
    std::memcpy(record + 26, &word10, 2);
    RawObsRequest request;
    request.observationId = entry->observations.front()->nObsId;
    request.echosounderRecord = record;
    if (!RawObs.GetRawObs(index, systemId, request))
        return;
    const sObsDef* observation = entry->observations.front();
    const sEsDtmDef* definition = echosounders ? echosounders->FindById(systemId) : nullptr;
    // Mode 3 takes the velocity of a sound-velocity observation at the
    // record time; one reader per observation lives with the list.
    double givenVelocity = 0.0;
    // Both values keep these defaults unless a velocity mode below replaces them: a velocity of 0
    // when none was obtained, and a scale of 1 that changes nothing.
    double profileScale = 1.0;
    const std::int16_t velocityMode = GetVelocityMode(definition);
    if (velocityMode == 3)
    {
        const std::int32_t velocityId = Kve::GetLE<std::int32_t>(definition, 668);
        const sObsDef* velocityObservation = observations ? observations->FindObservation(velocityId) : nullptr;
        const std::int32_t velocityKind = velocityObservation ? velocityObservation->nUnitKind : kSurveyUnitKind;
        // The lookup creates an empty slot for a new id. If the observation is unknown the reader
        // stays null, and a later call creates it once the observation is found.
        auto& reader = SoundVelocityObs[velocityId];
        if (!reader && velocityObservation)
        {
            reader = std::make_unique<CSoundVelocityObs>();
            // The reader's plausible velocities are in meters a second.
            reader->SetObservation(velocityObservation, UnitLib::UnitsToMeters(UnitKindFactor(velocityKind)));
        }
        // The checks run left to right: a reader must exist, be valid and have updated before it
        // is asked for a velocity. The time is the record's own, the same one passed on as
        // source.time, and the result is converted to the unit kind of the echosounder's
        // observation.
        if (reader && reader->IsValid() && reader->Update())
            givenVelocity = ConvertUnitKind(reader->GetVelocity(RecordTimeAt(record, 2)), velocityKind,
                                            observation->nUnitKind);
    }
    else if (velocityMode == 2 && velocityProfile)
    {
        // The profile's velocities are in the survey unit, the record's in
        // the observation's.
        const double ratio = UnitKindRatio(kSurveyUnitKind, observation->nUnitKind);
        // A ratio that is not positive would wipe out or turn the profile's velocities, so the
        // scale falls back to 1.
        profileScale = ratio > 0.0 ? ratio : 1.0;
    }
    EchosounderSource source;
    source.record = record;
    source.time = RecordTimeAt(record, 2);
    source.system = entry->system;
    source.definition = definition;
    source.givenVelocity = givenVelocity;
    source.profile = velocityProfile;
    source.profileScale = profileScale;
    // Captures the definition pointer by value; the definition itself stays owned elsewhere and
    // must live as long as the source is used.
    source.toUnits = [observation](double value) { return ToUnits(value, observation); };
    source.nodeResult = [&](RynexNodeResult& position) {
        return GetNodeResult(item, nullptr, 1, nullptr, position, false);
    };
    EvaluateEchosounderValues(item, referenceTime, source);
}

// One number, the transponder, does three jobs: it selects the slot definition, the record to read
// and the node whose name and id are shown.
void CRynexOutputList::EvaluateUsblItem(int index, CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    const std::int32_t transponder = item.sourceIds[CRynexItem::SlotNode1];
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    if (!entry || entry->observations.empty())
        return;
    const sObsDef* slotObservation = nullptr;
    // The loop does not stop at a match, so with several definitions on the same slot the last one
    // counts.
    for (const sObsDef* observation : entry->observations)
        if (ObservationSlotNumber(*observation) == transponder)
            slotObservation = observation;
    std::uint8_t record[RawSize::Acoustic] = {};
    RawObsRequest request;
    request.slot = transponder;
    request.acousticRecord = record;
    if (!RawObs.GetRawObs(index, systemId, request))
        return;
    double x = Kve::GetLE<double>(record, 24);
    double y = Kve::GetLE<double>(record, 40);
    double z = Kve::GetLE<double>(record, 56);
    // The correction is applied once to all three components before the loop, so the ranges
    // derived from them are scaled as well. It looks at the group's flag alone and uses the scale
    // of the system's first definition, without offsets.
    if (item.property.flags & 0x8)
    {
        const double scale = entry->observations.front()->dScale;
        x *= scale;
        y *= scale;
        z *= scale;
    }
    const CKVETime time = RecordTimeAt(record, 0);
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age, true);
    const sNodeDef* node = nodes ? nodes->FindNode(transponder) : nullptr;
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 284: sub.SetValueText(SystemName(entry->system)); break;
        case 285: sub.SetValueInt(systemId); break;
        case 286: if (!node) return; sub.SetValueText(std::string(node->szName, strnlen(node->szName, sizeof node->szName))); break;
        case 287: if (!node) return; sub.SetValueInt(node->nNodeId); break;
        case 288: if (!slotObservation) return; sub.SetValueText(ObservationSlotText(*slotObservation)); break;
        case 289: sub.SetValueTime(time); break;
        case 290: sub.SetValueDouble(x); break;
        case 291: sub.SetValueDouble(y); break;
        case 292: sub.SetValueDouble(z); break;
        case 293:
            // Flag 0x200 chooses the range in space over the horizontal one: for x = 3, y = 4 and
            // z = 12 it gives 13 instead of 5.
            sub.SetValueDouble((sub.property.flags & 0x200) ? std::sqrt(x * x + y * y + z * z) : std::hypot(x, y));
            break;
        case 294: SetAge(sub, age); break;
        case 295: sub.SetValueDouble(Kve::GetLE<float>(record, 76)); break;
        default: return;
        }
        StaleAfterSet(item, stale, sub);
    });
}

// Combines a measured range and bearing with the computed positions of two nodes. The range record
// is required; the bearing and the nodes are optional, and the fields that need them stay no data
// without them.
void CRynexOutputList::EvaluateLaybackItem(int index, CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    const std::int32_t rangeId = item.sourceIds[CRynexItem::SlotObservation1];
    const std::int32_t bearingId = item.sourceIds[CRynexItem::SlotObservation2];
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    if (!entry)
        return;
    std::uint8_t range[RawSize::Value] = {};
    std::uint8_t bearing[RawSize::Value] = {};
    const bool haveRange = RawObs.FindRawObs(index, systemId, rangeId, range) != nullptr;
    const bool haveBearing = RawObs.FindRawObs(index, systemId, bearingId, bearing) != nullptr;
    // Time, age and stale state are taken from the range record, so without it there is nothing to
    // show, even if a bearing was read.
    if (!haveRange)
        return;
    const sObsDef* observation = observations ? observations->FindObservation(rangeId) : nullptr;
    if (!observation && entry->observations.size() == 1)
        observation = entry->observations.front();
    RynexNodeResult first;
    RynexNodeResult second;
    // A node id below 1 means none was chosen. The null pointer then tells the cases below that
    // the node's position must not be used.
    const sNodeDef* firstNode = item.sourceIds[CRynexItem::SlotNode1] >= 1
                                    ? GetNodeResult(item, nullptr, 1, nullptr, first, false)
                                    : nullptr;
    const sNodeDef* secondNode = item.sourceIds[CRynexItem::SlotNode2] >= 1
                                     ? GetNodeResult(item, nullptr, 2, nullptr, second, false)
                                     : nullptr;
    const CKVETime time = RecordTimeAt(range, 0);
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age, true);
    const double raw = Kve::GetLE<double>(range, 24);
    const double corrected = GetObservationValue(raw, observation);
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        const bool wantCorrected = ((item.property.flags | sub.property.flags) & 0x8) != 0;
        switch (id)
        {
        case 299: sub.SetValueText(SystemName(entry->system)); break;
        case 300: sub.SetValueInt(systemId); break;
        case 301: sub.SetValueTime(time); break;
        case 302:
            // With both nodes known the layback is the horizontal distance between them, unless
            // flag 0x200 asks for the measured range.
            if (!(sub.property.flags & 0x200) && firstNode && secondNode)
            {
                const double distance = std::hypot(second.easting - first.easting, second.northing - first.northing);
                // Takes a computed distance back to what the sensor would have recorded when the
                // raw value is wanted. With raw 100 and corrected 102, a distance of 51 becomes 51
                // * 100 / 102 = 50. A corrected value of 0 would divide by zero, so the factor is
                // then 1.
                const double factor = wantCorrected || corrected == 0.0 ? 1.0 : raw / corrected;
                sub.SetValueDouble(distance * factor);
            }
            else
                sub.SetValueDouble(wantCorrected ? corrected : raw);
            break;
        case 303:
            if (!haveBearing)
                return;
            // Flag 0x4 shows the bearing as recorded. Otherwise the first node's convergence is
            // taken off, and the difference can leave the circle: 2 less 5 is -3, which is why it
            // goes through Fold360.
            if (sub.property.flags & 0x4)
                sub.SetValueDouble(Kve::GetLE<double>(bearing, 24));
            else if (firstNode)
                sub.SetValueDouble(RynexEvaluation::Fold360(Kve::GetLE<double>(bearing, 24) - first.convergence));
            else
                return;
            break;
        case 304:
            if (!firstNode || !secondNode) return;
            // Positive when the second node has the greater height.
            sub.SetValueDouble(second.heights[1] - first.heights[1]);
            break;
        case 305: SetAge(sub, age); break;
        default: return;
        }
        StaleAfterSet(item, stale, sub);
    });
}

// Works like the multibeam case: one read per call and system, then views of the entry's buffers
// for the evaluator.
std::vector<std::int32_t> CRynexOutputList::EvaluateAdcpSystemItem(int index, CRynexItem& item,
                                                                   const CKVETime& referenceTime, CallState& call)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    if (!entry || entry->adcpHeader.size() < RawSize::AdcpHeader)
        return {};
    const std::int32_t key = CRawObsIpcMap::Key(index, systemId);
    // The key is made of index and system and does not hold the read mode, so these results need a
    // map of their own beside multibeamPings.
    if (!call.adcpPings.count(key))
    {
        RawObsRequest request;
        request.mode = CRawObsIpcMap::kAdcpMode;
        call.adcpPings[key] = RawObs.GetRawObs(index, systemId, request) != nullptr;
    }
    if (!call.adcpPings[key])
        return {};
    AdcpSource source;
    // The pointers refer to the entry's own buffers and are meant for the evaluation below, not
    // for keeping.
    source.header = entry->adcpHeader.data();
    source.cells = entry->cells.data();
    source.cellCount = entry->cellCount;
    source.system = entry->system;
    source.nodeResult = [&](RynexNodeResult& position) {
        return GetNodeResult(item, nullptr, 1, nullptr, position, false);
    };
    return EvaluateAdcpSystemValues(item, referenceTime, source);
}

// Prepares the position in recorded, projected and shifted form, with a separate success flag for
// the projection. A failed datum step costs the fields that depend on it, while time, age and
// quality still show.
void CRynexOutputList::EvaluatePositionItem(int index, CRynexItem& item, const CKVETime& referenceTime)
{
    MarkNoData(item);
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    CRawObsIpc* entry = RawObs.Create(index, systemId, item.itemId);
    if (!entry)
        return;
    std::uint8_t record[RawSize::Position] = {};
    RawObsRequest request;
    request.positionRecord = record;
    if (!RawObs.GetRawObs(index, systemId, request))
        return;
    // Older receivers leave the quality fields for the converter to fill.
    CompletePositionQuality(record, true);
    // Lengths in the survey unit, as the export writes them and as the
    // datum shift takes them.
    const std::int32_t heightUnit = Kve::GetLE<std::int32_t>(record, 68);
    // Factor from the record's length unit to the survey unit; a unit of 0 or less counts as
    // meters. With 0.3048 meters for the record's unit and 1 for the survey's, a height of 10
    // becomes 3.048.
    const double scale = (heightUnit > 0 ? UnitLib::GetConvToMeters(heightUnit) : 1.0) / UnitLib::GetConvToMeters();
    const double latitude = Kve::GetLE<double>(record, 40);
    const double longitude = Kve::GetLE<double>(record, 56);
    const double height = Kve::GetLE<double>(record, 72) * scale;
    // Positions need the receiver's datum and the survey's transformation.
    const std::uint8_t* receiverDatum = entry->GetPositionDatum();
    const std::int32_t side = receiverDatum ? Kve::GetLE<std::int32_t>(receiverDatum, 0) : 0;
    // A position is shifted or projected only when the receiver names a datum and the survey holds
    // it; the datum calls below depend on this flag.
    const bool placed = receiverDatum && datum && datum->HoldsDatum(side);
    // The message is limited to surveys that do have a datum setup but lack this receiver's datum.
    // A survey without a setup gives no data silently.
    if (receiverDatum && datum && datum->GetDatumSetup() && !placed)
        Kve::Online::ReportOnce("the position system \"" + SystemName(entry->system) + "\" records on datum " +
                                    std::to_string(side) + ", which the survey does not hold",
                                "its positions show no data");
    double easting = 0.0;
    double northing = 0.0;
    // The projection runs once for both grid fields. The flag guards easting and northing, which
    // would otherwise show as 0 after a failure.
    const bool projected = placed && datum->DatumToGrid(side, latitude, longitude, height, easting, northing);
    // The position goes across whole: a shift moves latitude and longitude
    // with the height. The height stays as recorded unless asked on WGS 84.
    const auto onTarget = [&](std::int32_t target, double& lat, double& lon, double& h) {
        // Starts from fresh copies each time, because the shift overwrites its arguments. The
        // recorded position stays intact for the next sub-item, which may ask for another target.
        lat = latitude, lon = longitude, h = height;
        return placed && datum->DatumToGeographic(side, target, lat, lon, h);
    };
    const CKVETime time = RecordTimeAt(record, 0);
    const double age = SecondsBetween(referenceTime, time);
    const bool stale = item.UpdateStale(age, true);
    ForEachSubItem(item, [&](CRynexItem& sub, int id) {
        switch (id)
        {
        case 243: sub.SetValueText(SystemName(entry->system)); break;
        case 244: sub.SetValueInt(systemId); break;
        case 245: sub.SetValueTime(time); break;
        case 246: if (!projected) return; sub.SetValueDouble(easting); break;
        case 247: if (!projected) return; sub.SetValueDouble(northing); break;
        case 248:
        case 249:
        {
            // The target is chosen per sub-item, so one item can show the same position both on
            // WGS 84 and on the survey's datum.
            const std::int32_t target = UsesWgs84(sub) ? IRynexDatum::TargetWgs84 : IRynexDatum::TargetSurvey;
            double lat = 0.0, lon = 0.0, h = 0.0;
            if (!onTarget(target, lat, lon, h))
                return;
            sub.SetValueGeo(id == 248 ? lat : lon);
            break;
        }
        case 250:
        {
            // The height in the reference asked, as a node's is; the water
            // levels and the geoid model level need a computation no
            // position record has.
            double lat = 0.0, lon = 0.0, h = height;
            // The survey reference keeps the recorded height, scaled to the survey unit, and needs
            // no datum. The other two supported references do.
            switch (CRynexShared::SelectedHeightReference(sub.property))
            {
            case RynexNodeResult::HeightSurvey: break;
            case RynexNodeResult::HeightWgs84:
                // A shift can succeed for latitude and longitude and still give no usable height,
                // so the height is checked on its own.
                if (!onTarget(IRynexDatum::TargetWgs84, lat, lon, h) || !std::isfinite(h))
                    return;
                break;
            case RynexNodeResult::HeightChart:
            {
                // An unplaced position never reaches ChartHeightAt. An empty result, from either
                // branch, leaves the field without data.
                const std::optional<double> chart =
                    placed ? datum->ChartHeightAt(side, latitude, longitude, height) : std::nullopt;
                if (!chart)
                    return;
                h = *chart;
                break;
            }
            default: return;
            }
            sub.SetValueDouble(h);
            break;
        }
        case 251: SetAge(sub, age); break;
        // The fields multiplied by scale are lengths in the record's unit. Those shown without it,
        // such as 262 and 264, go out as recorded.
        case 252: sub.SetValueDouble(Kve::GetLE<float>(record, 172) * scale); break;
        case 253: sub.SetValueDouble(Kve::GetLE<float>(record, 176) * scale); break;
        case 254: sub.SetValueDouble(Kve::GetLE<float>(record, 180) * scale); break;
        // A DOP the receiver did not send has no slot: no data, not 0.
        case 255:
        case 256:
        case 257:
        {
            // The item code indexes the table of quality codes, so 255 to 257 must stay in the
            // order of kDopCodes.
            const auto dop = FindQualityValue(record, kDopCodes[id - 255]);
            if (!dop)
                return;
            sub.SetValueDouble(*dop);
            break;
        }
        case 258: sub.SetValueDouble(Kve::GetLE<float>(record, 244) * scale); break;
        case 259: sub.SetValueInt(Kve::GetLE<std::int32_t>(record, 168)); break;
        case 260: sub.SetValueDouble(Kve::GetLE<float>(record, 232) * scale); break;
        case 261: sub.SetValueDouble(Kve::GetLE<float>(record, 236) * scale); break;
        case 262: sub.SetValueDouble(Kve::GetLE<float>(record, 240)); break;
        case 263: sub.SetValueInt(Kve::GetLE<std::int32_t>(record, 252)); break;
        case 264: sub.SetValueDouble(Kve::GetLE<float>(record, 248)); break;
        default: return;
        }
        StaleAfterSet(item, stale, sub);
    });
}
