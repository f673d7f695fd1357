// Binding the outputs' items to the live data: each output's flat item
// list, the values that stay the same during a run, the raw-observation
// entries of the sensor items, the readers some items need and the flags
// that tell the evaluation what to prepare on every cycle.

#include "online/CRynexOutputList.h"

#include "core/AnsiPath.h"
#include "core/CSysInfo.h"
#include "core/Klog.h"
#include "core/TextTrim.h"
#include "dredging/CDredgingSetup.h"
#include "layout/VesselItem.h"
#include "layout/OperandValues.h"
#include "layout/EvaluatorSupport.h"
#include "layout/ItemCatalogue.h"
#include "layout/SourceNames.h"
#include "layout/CRynexTimeFormat.h"
#include "layout/CRynexViewProperty.h"
#include "layout/SourceSelection.h"
#include "online/JsonGroups.h"
#include "platform/UnitLibrary.h"
#include "session/CProjectSettings.h"
#include "core/LittleEndian.h"
#include "surveydb/CHdrList.h"
#include "surveydb/HeaderBlobs.h"
#include "surveydb/HeaderRecordQueries.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObjDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{

constexpr std::int32_t kDredgingSystemType = 29;
constexpr std::int32_t kTideObservationType = 59;

/// The text of a header record's payload from `at` (empty when absent).
std::string HeaderText(const CHdrList& headers, std::int32_t recordId, std::size_t at)
{
    // The first record with the id decides: if its payload ends at or before `at` the answer is
    // empty and no later record is tried. With `at` 36, a payload of 36 bytes gives nothing and
    // one of 40 bytes at most 4 characters.
    for (const auto& entry : headers.Entries())
        if (entry->nRecId == recordId)
        {
            if (static_cast<std::size_t>(entry->nSize) <= at)
                return {};
            const char* text = reinterpret_cast<const char*>(entry->pData() + at);
            return std::string(text, strnlen(text, static_cast<std::size_t>(entry->nSize) - at));
        }
    return {};
}

const sHdrEntry* HeaderEntry(const CHdrList& headers, std::int32_t recordId)
{
    for (const auto& entry : headers.Entries())
        if (entry->nRecId == recordId)
            return entry.get();
    return nullptr;
}

bool HasSubItemIn(const CRynexItem& item, int first, int last)
{
    for (const auto& sub : item.subItems)
        if (sub->itemId >= first && sub->itemId <= last)
            return true;
    return false;
}

std::string Trimmed(const std::string& text)
{
    return Kve::TrimText(text, " \t");
}

/// Parameter "Full" of the datum name items.
constexpr std::int32_t kFullName = 10;

std::string ModelName(const sOnlineDatumSettings::Model& model, bool full)
{
    return model.id < 0 ? std::string() : Trimmed(full ? model.longName : model.shortName);
}

std::string HeightModelName(const sOnlineDatumSettings::Model& model, bool full)
{
    // Ids 0 and 1000 both mean no height model: the full form says so, the short form stays empty.
    // Otherwise the full form adds the file, so long name "Geoid A" with file "geo.bin" reads
    // "Geoid A (geo.bin)".
    if (model.heightModelId == 0 || model.heightModelId == 1000)
        return full ? "None" : "";
    std::string text = Trimmed(full ? model.heightModelLongName : model.heightModelShortName);
    if (full && !model.heightModelFile.empty())
        text += " (" + FileNamePart(model.heightModelFile) + ")";
    return text;
}

} // namespace

namespace
{
void RefreshUnitFactorsOf(CRynexItem& item)
{
    item.property.UpdateUnitFactor();
    for (const auto& sub : item.subItems)
        RefreshUnitFactorsOf(*sub);
}
} // namespace

void CRynexOutputList::RefreshUnitFactors()
{
    for (auto& output : outputs_)
        for (const auto& item : output->Layout.items)
            RefreshUnitFactorsOf(*item);
}

// Rebinds every output. Unit factors come first; the raw-observation list is emptied and given its
// name prefix before the loop, since ResolveItem adds entries to it output by output.
void CRynexOutputList::ResolveItems()
{
    RefreshUnitFactors();
    // Without a header list the outputs get just their flat item list and JSON groups, and their
    // operands and evaluation flags stay as they were. ResolveOutput dereferences the list, so it
    // must not be reached then.
    if (!headerList)
    {
        for (auto& output : outputs_)
        {
            output->RebuildItems();
            AssignJsonGroups(*this, output->Layout, output->JsonGroups);
        }
        return;
    }
    RawObs.RemoveAll();
    RawObs.namePrefix = bufferNamePrefix;
    // The items of a layout (re)loaded are new and wait for the pulse
    // record, which may keep its time for long while pulses are missing.
    if (GpsTimeBuffer)
        GpsTimeBuffer->ppsTime.reset();
    // -1 marks the dredging systems as not yet counted; ResolveDredgeTexts does its work when it
    // finds that mark, and the three texts have to be empty by then because it fills only those
    // that apply.
    DredgeSystemCount = -1;
    DredgeDesignText.clear();
    DredgeLayerText.clear();
    DredgeMaterialName.clear();
    for (int i = 0; i < GetSize(); ++i)
        ResolveOutput(i, *outputs_[static_cast<std::size_t>(i)]);
}

void CRynexOutputList::ResolveOutput(int index, CRynexEncode& output)
{
    output.Operands.clear();
    // Flags are added with |= further down, so without this reset a flag raised for an item that
    // has since gone would stay set.
    output.EvalFlags = 0;
    output.RebuildItems();
    for (auto& item : output.Layout.items)
    {
        // Each top-level item starts without data, so a case in ResolveItem that returns early,
        // say for missing datum settings, leaves no value of the last resolution.
        item->SetNoData("", false);
        ResolveItem(index, output, *item);
        // Runs on the item and its direct sub-items after ResolveItem, which is called for
        // top-level items alone. Comment items of text type 3 or 4 take their id-list text as
        // value, time formats get the leap seconds from the header list, and operand keys are
        // gathered.
        auto prepare = [&](CRynexItem& one) {
            const std::int32_t textType = one.property.textFormat ? one.property.textFormat->type : 0;
            if ((GetItemTypeFlags(one.itemId) & ItemFlag::Comment) && (textType == 3 || textType == 4))
                one.SetValueText(one.GetIdListText());
            if (one.property.timeFormat)
                one.property.timeFormat->leapSeconds = headerList->GetUtcToGps();
            CollectOperandKeys(one, output.Operands);
        };
        prepare(*item);
        for (auto& sub : item->subItems)
            prepare(*sub);
    }
    if (!output.Operands.empty())
        output.EvalFlags |= CRynexEncode::EvalOperands;
    const std::int32_t kind = output.Layout.header.kind;
    if (kind == LayoutKindDisplay || kind == LayoutKindLogFile)
        AssignSourceNames(*this, output.Layout);
    AssignJsonGroups(*this, output.Layout, output.JsonGroups);
}

void CRynexOutputList::ResolveDredgeTexts(CRynexEncode& output)
{
    if (DredgeSystemCount != -1)
        return;
    DredgeSystemCount = 0;
    if (systems)
        for (const auto& system : *systems)
            DredgeSystemCount += system->nSystemType == kDredgingSystemType ? 1 : 0;
    if (DredgeSystemCount < 1)
        return;
    output.EvalFlags |= CRynexEncode::EvalDredgeTexts;
    if (!sources_.DredgeSettings)
        return;
    const Kve::Dredging::CDredgingSetup& setup = *sources_.DredgeSettings;
    DredgeMaterialName = setup.dumping.material.name;
    const auto& design = setup.design;
    if (design.type == Kve::Dredging::ManualDepth)
    {
        // A manual depth of 12.5 with unit name "m" gives "Manual Depth 12.50 m" as layer text;
        // the design text stays empty, as this type names no file here.
        char text[128];
        std::snprintf(text, sizeof text, "Manual Depth %.2lf %s", design.manualDepth, UnitLib::GetUnitName().c_str());
        DredgeLayerText = text;
    }
    else if (design.type >= Kve::Dredging::LayeredGrid && design.type <= Kve::Dredging::BfzGrid)
    {
        // This branch takes the whole run of types from LayeredGrid to BfzGrid, so a new type
        // numbered between them lands here too; a type outside it leaves both texts empty.
        DredgeDesignText = design.fileName;
        DredgeLayerText = design.layerName;
    }
}

// Works by item id: values fixed for the run are stored at once, sensor items get a
// raw-observation entry under their output's index, and others raise flags in EvalFlags for the
// cyclic evaluation; some cases do several of these. A handled case returns; ids without a case
// fall to the default and reach the pulse-time test at the end.
void CRynexOutputList::ResolveItem(int index, CRynexEncode& output, CRynexItem& item)
{
    const int id = item.itemId;
    const std::int32_t systemId = item.sourceIds[CRynexItem::SlotSystem1];
    // Besides returning the parsed selection it stores it in the item's expansion slot, so the
    // call matters even where the result serves a single test.
    auto selection = [&] {
        const std::int32_t value = ParseSourceSelection(item.GetIdListText());
        item.sourceIds[CRynexItem::SlotExpansion] = value;
        return value;
    };
    // No entry leaves the node slot alone, an entry without observations sets it to 0, and
    // otherwise the first observation's from-node goes in.
    auto firstObservationNode = [&](CRawObsIpc* entry) {
        if (entry)
            item.sourceIds[CRynexItem::SlotNode1] =
                entry->observations.empty() ? 0 : entry->observations.front()->nFromNodeId;
    };
    const sOnlineDatumSettings* datums = sources_.DatumSettings;
    const bool full = item.property.parameter == kFullName;

    switch (id)
    {
    case 25:
        // (the folder as the disk names it, whatever letters it holds)
        if (sources_.ProjectFolder)
            item.SetValueDiskText(*sources_.ProjectFolder);
        else if (CProjectSettings* settings = output.Layout.Project().Settings())
            item.SetValueDiskText(settings->GetProjectFolder());
        return;
    case 26: item.SetValueText(HeaderText(*headerList, 2, 0)); return;
    case 27: item.SetValueText(HeaderText(*headerList, 2, 36)); return;
    case 28: item.SetValueText(HeaderText(*headerList, 3, 0)); return;
    // Ids 29 to 32 map to header records 5 to 8, since 29 - 24 is 5.
    case 29: case 30: case 31: case 32:
        item.SetValueText(HeaderText(*headerList, id - 24, 0));
        return;
    case 35: item.SetValueText(UnitLib::GetUnitName()); return;
    case 36: item.SetValueDouble(UnitLib::GetConvToMeters()); return;
    case 37: if (datums) item.SetValueText(datums->surveyDatumName); return;
    case 38: if (datums) item.SetValueText(datums->projectionName); return;
    case 39:
    {
        const sHdrEntry* kind = HeaderEntry(*headerList, 16);
        const sHdrEntry* zone = HeaderEntry(*headerList, 17);
        const std::int32_t projection = kind ? FieldOrZero<std::int32_t>(*kind, 0) : 0;
        // The number from record 17 is shown for projection kinds 1 and 2 alone; a missing record
        // 16 reads as kind 0 and so gives no value.
        if (zone && (projection == 1 || projection == 2))
            item.SetValueInt(FieldOrZero<std::int32_t>(*zone, 0));
        return;
    }
    case 40: item.SetValueDouble(headerList->GetUtcToGps()); return;
    case 42: case 45:
        if (datums)
            item.SetValueText(ModelName(id == 42 ? datums->chartDatum : datums->meanWaterLevel, full));
        return;
    case 43: case 46:
        if (datums)
            item.SetValueText(HeightModelName(id == 43 ? datums->chartDatum : datums->meanWaterLevel, full));
        return;
    case 44: case 47:
        if (datums)
            item.SetValueDouble(id == 44 ? datums->chartDatum.offset : datums->meanWaterLevel.offset);
        return;
    case 49:
        EvaluateVesselItem(item, objects, headerList);
        return;
    case 57:
        RynexEvaluation::SetFixedNodeItem(item, *this);
        return;
    case 69:
        if (output.Layout.header.kind == LayoutKindDisplay && item.property.viewProperty)
        {
            CRynexViewProperty& view = *item.property.viewProperty;
            std::error_code error;
            // Type 0 needs a file that exists, type 1 does not. The lookup reports trouble through
            // `error` instead of throwing, and trouble counts as no file.
            if (view.graphicType == 1 ||
                (view.graphicType == 0 && std::filesystem::is_regular_file(Kve::AnsiToFsPath(item.property.fileName), error)))
                output.EvalFlags |= CRynexEncode::EvalBackground;
            view.row = view.row == 0 ? 1 : view.row;
            view.column = view.column == 0 ? 1 : view.column;
            view.viewType = 6;
            view.viewSpecifier = std::string(10, ' ');
        }
        return;
    case 343:
        if (HasSubItemIn(item, 351, 351))
        {
            // The item covers all vessels, so its own object, system and observation are cleared;
            // each object with a draft observation gets a raw entry for that observation's system.
            item.sourceIds[CRynexItem::SlotObject1] = 0;
            item.sourceIds[CRynexItem::SlotSystem1] = 0;
            item.sourceIds[CRynexItem::SlotObservation1] = 0;
            if (objects)
                for (const auto& object : *objects)
                    if (const sObsDef* draft = FindDraftObservation(object->nObjectId))
                        RawObs.Create(index, draft->nSystemId, -1);
        }
        return;
    case 70:
        output.EvalFlags |= CRynexEncode::EvalCounter;
        output.Counter = 0;
        return;
    case 105: case 106: case 107: case 108: case 109: case 110: case 111: case 112:
        output.EvalFlags |= CRynexEncode::EvalFixInfo;
        return;
    case 127: item.SetValueText(CSysInfo::GetComputerName()); return;
    case 128: item.SetValueText(CSysInfo::GetUserName()); return;
    case 129:
        // Looked up once and kept for later items; a name that came back empty is asked for again
        // at the next such item.
        if (hostName_.empty())
        {
            CSysInfo info;
            info.GetNetworkNames();
            hostName_ = info.GetHostName();
        }
        item.SetValueText(hostName_);
        return;
    case 150: case 151:
        ResolveDredgeTexts(output);
        return;
    case 166:
    {
        RawObs.Create(index, systemId, id);
        // The value takes the unit of the item's observation's unit kind
        // (the evaluator already brings a length to the survey unit), by
        // the rule the export follows.
        double factor = 1.0;
        const std::int32_t unitType = GetObservationUnitType(item, 1, factor);
        for (auto& sub : item.subItems)
            if (sub->itemId == 173 && unitType >= 0)
            {
                // The factor has to be refreshed here, because RefreshUnitFactors ran before this
                // unit type was set. A negative unit type leaves the sub-item as it is.
                sub->property.unitType = unitType;
                sub->property.UpdateUnitFactor();
            }
        return;
    }
    case 179:
        firstObservationNode(RawObs.Create(index, systemId, id));
        return;
    case 203:
    {
        CRawObsIpc* entry = RawObs.Create(index, systemId, id);
        output.EvalFlags |= CRynexEncode::EvalMultibeamMap;
        const std::int32_t value = selection();
        if (value == SourceSelection::All || value == SourceSelection::List)
            output.EvalFlags |= CRynexEncode::EvalExpands;
        // The transducer's node also for the sound velocity at its depth
        // (225), which a group may show without any other node value.
        if (value == SourceSelection::Nadir || HasSubItemIn(item, 218, 225))
            firstObservationNode(entry);
        return;
    }
    case 241:
    {
        CRawObsIpc* entry = RawObs.Create(index, systemId, id);
        if (!entry || !entry->system || !mutableHeaders_)
            return;
        entry->positionDatumRecord = CopyHeaderRecord(
            *headerList, FindPositionSystemRecord(*mutableHeaders_, entry->system), RawSize::PositionDatum);
        return;
    }
    case 266: case 297:
        RawObs.Create(index, systemId, id);
        return;
    case 282:
        RawObs.Create(index, systemId, id);
        if (HasSubItemIn(item, 288, 288))
            output.EvalFlags |= CRynexEncode::EvalUsblSlot;
        return;
    case 307:
    {
        CRawObsIpc* entry = RawObs.Create(index, systemId, id);
        output.EvalFlags |= CRynexEncode::EvalAdcpMap;
        const std::int32_t value = selection();
        if (value == SourceSelection::All || value == SourceSelection::List)
            output.EvalFlags |= CRynexEncode::EvalExpands;
        if (HasSubItemIn(item, 319, 324))
            firstObservationNode(entry);
        return;
    }
    case 467:
        if (observations)
            for (const auto& observation : *observations)
                if (observation->nObsType == kTideObservationType)
                    RawObs.Create(index, observation->nSystemId, -1);
        return;
    case 500:
    {
        const std::int32_t value = selection();
        if (value == SourceSelection::All || value == SourceSelection::List)
            output.EvalFlags |= CRynexEncode::EvalExpands;
        return;
    }
    case 557:
        if (item.sourceIds[CRynexItem::SlotAnchor] < 1)
            output.EvalFlags |= CRynexEncode::EvalExpands;
        return;
    case 639:
    {
        CRawObsIpc* entry = RawObs.Create(index, systemId, id);
        const std::int32_t value = selection();
        output.EvalFlags |= CRynexEncode::EvalEventSettings;
        // Here List alone expands; items 203, 307 and 500 expand for All as well.
        if (value == SourceSelection::List)
            output.EvalFlags |= CRynexEncode::EvalExpands;
        // Opened once and shared by later items. A failed open does not stop the resolution: the
        // pointer stays null and the next item of this kind tries again.
        if (!EventSettingsBuffer)
        {
            try
            {
                EventSettingsBuffer = std::make_unique<CIpcBlockBuffer>(bufferNamePrefix + kEventSettingsBufferName, 0);
            }
            catch (const std::exception&)
            {
                EventSettingsBuffer.reset();
            }
        }
        if (entry && entry->system)
        {
            // The stored text is a file name or, from an older run, a full
            // path: search with its file-name part, so that a second
            // resolution finds the same file.
            const std::string stored(entry->system->szText1, strnlen(entry->system->szText1, sizeof entry->system->szText1));
            std::string path;
            // A file that is not found stores an empty path, which replaces one found earlier for
            // this system. Paths are cut to 260 characters.
            if (!Kve::Event::FindEventDefinitionFile(FileNamePart(stored), path, false))
                path.clear();
            EventDefinitionPaths[systemId] = path.substr(0, 260);
        }
        return;
    }
    case 708:
        gridMap.RemoveAllGrids();
        return;
    default:
        break;
    }
    // Tested after the switch, since these ids have no case and arrive through the default. The
    // flag is set even if the buffer cannot be opened.
    if (id == 73 || id == 135 || (id >= 691 && id <= 706))
    {
        output.EvalFlags |= CRynexEncode::EvalPps;
        if (!GpsTimeBuffer)
        {
            // The reader goes into the member after its buffer has opened, so a failed open leaves
            // GpsTimeBuffer null and the next item of this kind tries again.
            auto reader = std::make_unique<PpsReader>();
            try
            {
                reader->buffer = std::make_unique<CIpcBlockBuffer>(bufferNamePrefix + kGpsTimeBufferName, 0);
                GpsTimeBuffer = std::move(reader);
            }
            catch (const std::exception&)
            {
                GpsTimeBuffer.reset();
            }
        }
    }
}

// The vessel is matched through its reference node: the observation must have type 88, start at
// that node and belong to a system of type 46. The first match wins, an observation whose system
// is unknown is passed over, and null means no vessel, a missing list or no match. The result
// belongs to the observation list.
const sObsDef* CRynexOutputList::FindDraftObservation(std::int32_t vesselId) const
{
    constexpr std::int32_t kDraftObservationType = 88;
    constexpr std::int32_t kDraftSystemType = 46;
    const sObjDef* vessel = objects ? objects->FindObject(vesselId) : nullptr;
    if (!vessel || !observations || !systems)
        return nullptr;
    for (const auto& observation : *observations)
    {
        if (observation->nObsType != kDraftObservationType || observation->nFromNodeId != vessel->nRefNodeId)
            continue;
        const sSysDef* system = systems->FindSystem(observation->nSystemId);
        if (system && system->nSystemType == kDraftSystemType)
            return observation.get();
    }
    return nullptr;
}
