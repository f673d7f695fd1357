/*
 * Builds the inputs a layout evaluation needs and runs it record by record. The constructor writes
 * the grid file, publishes the result buffers under a prefix unique to the process and fills two
 * layouts; `shared` then points at data held in the fixture's own members. For a record, Place
 * moves the node, the evaluators fill the item texts and Compose joins them into a line.
 * WriteOutputs does this for all records and also writes a JSON file of expected values for the
 * checking script. A different datum and the public CRS fields have to be set before WriteOutputs
 * is called.
 */
#pragma once
// The fixture of the layout evaluation end-to-end test and benchmark: a
// survey line with an arc, a layered grid of known depths, a velocity
// profile, ADCP, monitor, anchor and pipe results published in shared
// memory, and a layout with an item of every evaluated category. A host
// loop evaluates it per record and composes the records as the export
// program does.

#include "EvaluationTestSupport.h"

#include "core/TimeTexts.h"
#include "grids/CKVEGrid.h"
#include "grids/GridCodec.h"
#include "layout/AnchorItems.h"
#include "layout/CRynex.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "layout/GridResultItems.h"
#include "layout/ItemCatalogue.h"
#include "layout/LineItems.h"
#include "layout/OutputFileHeader.h"
#include "layout/RecordChecksum.h"
#include "layout/ResultBufferItems.h"
#include "layout/SourceNames.h"
#include "platform/IpcName.h"
#include "session/AdcpRecords.h"
#include "session/AnchorHandlingResults.h"
#include "session/CMonitorResults.h"
#include "session/CMonitorSettings.h"
#include "session/CVelocityProfile.h"
#include "session/PipeHandlingResults.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/SerializedResultBuffers.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace EvaluationTest
{

// Members refer to each other by raw pointer (shared to lines_, profile_, anchors_ and others,
// datum to standIn_), so an instance has to stay where it was built. Its unique_ptr members rule
// out copying and the declared destructor suppresses an implicit move.
class LayoutEvaluationFixture
{
public:
    // Start of the survey line, from which the grid origin, the node track and the planned anchor
    // position are derived.
    static constexpr double kE0 = 500000.0;
    static constexpr double kN0 = 5760000.0;
    // The origin lies 16 m south-west of the line start so that the cell numbers of the track are
    // positive; the first record falls in cell 18, 11.
    static constexpr double kGridX = kE0 - 16.0;
    static constexpr double kGridY = kN0 - 16.0;
    // Fewer than recordCount, so the later records run over cells without a depth.
    static constexpr int kDepthRecords = 6;

    // Members are initialised in the order of declaration: folder has to stay above the paths
    // built from it, and prefix above nothing that uses it.
    TempFolder folder{"kve_layout_e2e"};
    std::string prefix = "KVE_TEST_LAYOUT_E2E_" + std::to_string(getpid()) + "_";
    std::string gridPath = folder / "depths.grd";
    std::string asciiPath = folder / "track.txt";
    std::string kmlPath = folder / "track.kml";
    std::string expectedPath = folder / "expected.json";
    int recordCount = 12;

    CRynexShared shared;
    // Only the address is taken here, as standIn_ is declared further down and not yet
    // constructed. SetPosition reads this pointer while the evaluators read shared.datum.
    const IRynexDatum* datum = &standIn_;
    CRynex layout;
    CRynex kmlLayout;
    sNodeDef node{};
    RynexNodeResult result;
    CKVETime time = CKVETime::FromUnixSeconds(1.7e9);
    std::vector<std::int32_t> cells;

    LayoutEvaluationFixture()
    {
        // The evaluators find the shared memory through this prefix, so it must equal the one
        // PublishResults puts before the buffer names.
        shared.bufferNamePrefix = prefix;
        shared.datum = datum;
        WriteLine();
        // WriteGrid calls Place for its six depths, so after construction `result` stands at
        // record 5 until another record is placed.
        WriteGrid();
        profile_.profileId = 2;
        profile_.latitude = 52.0;
        profile_.longitude = 3.0;
        // The profile is 30 seconds older than the time of record 0.
        profile_.SetTime(time.ToUnixSeconds() - 30);
        Kve::Svp::CVelocityProfileItem sample;
        sample.flags = 2;
        sample.depth = 10;
        sample.velocity = 1500;
        profile_.Samples().push_back(sample);
        shared.velocityProfile = &profile_;
        PublishResults();
        node.nNodeId = 7;
        node.nNodeType = 1;
        std::strcpy(node.szName, "ROV");
        BuildLayouts();
    }

    // This body runs before the members are destroyed, so the names are removed while the buffer
    // objects still exist.
    ~LayoutEvaluationFixture() { Kve::Platform::RemoveIpcObjectsWithPrefix(prefix); }

    // Both pointers have to change together, or the position items and the line items would use
    // different datums. The caller keeps ownership, and the datum must outlive the evaluations.
    void UseDatum(const IRynexDatum* d)
    {
        datum = d;
        shared.datum = d;
    }

    double DepthAt(int record) const { return 20.0 + 0.25 * record; }

    /// The node of record i: 2.5 m east of the line, sailing north at 2 m/s.
    void Place(int i)
    {
        result.nodeId = 7;
        result.qualityState = 0;
        result.easting = kE0 + 2.5;
        // Record 0 lies 4.5 m before the line start and record 1 0.5 m past it. The last of the
        // 12, at 50.5 m, is still on the straight first section of 60 m.
        result.northing = kN0 - 4.5 + 5.0 * i;
        result.speed = 2.0f;
        result.course = 0.0f;
        result.heading = 0.0;
        result.heights[RynexNodeResult::HeightChart] = -5.0;
        result.time = time + i;
    }

    // Searches the main layout, not kmlLayout, and returns the first match, looking at a group
    // before its sub-items. An id that is absent throws, so a wrong id fails the test with its
    // number.
    CRynexItem& Find(int id)
    {
        for (auto& item : layout.items)
        {
            if (item->itemId == id)
                return *item;
            for (auto& sub : item->subItems)
                if (sub->itemId == id)
                    return *sub;
        }
        throw std::runtime_error("no item " + std::to_string(id));
    }

    /// Evaluates every item of the layout for record i.
    void EvaluateRecord(int i)
    {
        // Placing comes first because the evaluators take position and time from `result`.
        // Repeated calls matter as well: item 612 changes from "0" to "1" on the second
        // evaluation.
        Place(i);
        const CKVETime at = result.time;
        for (auto& item : layout.items)
            EvaluateItem(*item, at);
    }

    void EvaluateItem(CRynexItem& item, const CKVETime& at)
    {
        // Groups are dispatched by their own id and their evaluator fills the sub-items. A group
        // added in BuildLayouts needs a case here; otherwise it lands in SetPosition, which
        // ignores it, and its sub-items stay empty.
        switch (item.itemId)
        {
        case 83:
        case 406: EvaluateLineItem(shared, item, &node, at, result); break;
        case 708: EvaluateGridResultItem(shared, item, at, &node, at, result); break;
        case 154: EvaluateSoundVelocityItem(shared, item, at, &result); break;
        case 500: EvaluateAdcpItem(shared, item, at, cells); break;
        case 663: EvaluateMonitoringItem(shared, item, at); break;
        case 557: EvaluateAnchorItem(shared, item); break;
        case 583: EvaluateCatenaryItem(shared, item, at); break;
        case 611: EvaluateBargetrackItem(shared, item); break;
        default: SetPosition(item); break;
        }
    }

    /// The record of the layout as the export program composes it.
    static std::string Compose(CRynex& l, const std::vector<CRynexItem*>& items)
    {
        CQOutput& out = l.header.output;
        std::string record = out.headerPending ? BuildOutputFileHeader(l, items) : std::string();
        // The body is kept apart from the header so that the checksum covers the prefix, fields
        // and delimiters of this record alone.
        std::string body = out.prefix;
        bool first = true;
        for (CRynexItem* item : items)
        {
            // The delimiter goes between fields and not after the last. An item with an empty text
            // still takes its place, so the field numbers from FieldOf hold for every record.
            if (!first)
                body += out.delimiter;
            first = false;
            body += item->valueText;
        }
        AppendRecordChecksum(out.checksumKind, body);
        // The terminator follows the checksum and is therefore not part of it.
        AppendLineTerminator(out.terminator, body);
        return record + body;
    }

    void WriteOutputs()
    {
        std::vector<CRynexItem*> items, kmlItems;
        AssignSourceNames(shared, layout);
        // The lists hold pointers to items the layouts own, so no item may be removed from a
        // layout while records are composed.
        layout.CollectOutputItems(items);
        kmlLayout.CollectOutputItems(kmlItems);
        // Set once before the loop, so that the header is requested for the first record and not
        // asked for again here.
        layout.header.output.headerPending = 1;
        kmlLayout.header.output.headerPending = 1;
        std::string ascii, kml;
        for (int i = 0; i < recordCount; ++i)
        {
            EvaluateRecord(i);
            ascii += Compose(layout, items);
            // The track items use the position that EvaluateRecord has just placed, so this loop
            // has to come after it.
            for (auto& item : kmlLayout.items)
                SetPosition(*item);
            kml += Compose(kmlLayout, kmlItems);
        }
        // Added once, after the last point, to close the document that the header opened.
        kml += kKmlClosingText;
        // Binary mode keeps the composed bytes as they are, the "\r\n" terminators included. The
        // temporary streams close at the end of their statements, so the files are complete when
        // the checker starts.
        std::ofstream(asciiPath, std::ios::binary) << ascii;
        std::ofstream(kmlPath, std::ios::binary) << kml;
        WriteExpected(items);
    }

private:
    void WriteLine()
    {
        CSurveyLine line("route.lin", "Route A", CSurveyLine::KindRoute, 1, 0);
        std::vector<SectionRecord> sections(2);
        // A straight of 60 m due north. Its end point and end distance are the start of the arc,
        // which keeps the line continuous; the arc then runs on from 60 to 60 + 20 * pi, about
        // 122.8 m.
        sections[0] = {kE0, kN0, 0, kE0, kN0 + 60, 0, 0, 0, 60, 1, 2};
        // A quarter circle of radius 40 turning east.
        sections[1] = {kE0, kN0 + 60, 0, kE0 + 40, kN0 + 100, 0, 40, 60, 60 + 20 * M_PI, 3, 4};
        line.SetSections(&sections);
        lines_.push_back(line);
        shared.surveyLines = &lines_;
        shared.lineRecords = &lineRecords_;
        shared.steeredNodes = &steered_;
    }

    void WriteGrid()
    {
        CKVEGrid grid;
        if (!grid.Create(gridPath, 1.0, 0) || !grid.AddLayer("Depth", {0, 1, 2, 3, 4, 5}) ||
            !grid.SetOrigin(kGridX, kGridY))
            throw std::runtime_error("grid not created");
        for (int i = 0; i < kDepthRecords; ++i)
        {
            Place(i);
            // Placing the node first and flooring its offset from the origin gives the same cell
            // that the evaluation of this record will look up.
            const int cx = static_cast<int>(std::floor(result.easting - kGridX));
            const int cy = static_cast<int>(std::floor(result.northing - kGridY));
            std::vector<unsigned char> record(grid.GetRecordLength(0), 0);
            grid.GetLayerCodec(0).SetValue(record.data(), GridValue::Mean, DepthAt(i));
            // A cell is addressed by its tile of 32 by 32 bins and its place within it, the tile
            // at the origin having index 32768. Record 5 is in row 36, so it goes to tile row
            // 32769, row 4, while records 0 to 4 stay in 32768. The split with / and % relies on
            // cell numbers that are not negative.
            if (!grid.SetBinRecord(0, 0, 32768 + cx / 32, 32768 + cy / 32, cx % 32, cy % 32, record.data()))
                throw std::runtime_error("bin not written");
            depths_.push_back({cx, cy, DepthAt(i)});
        }
        // The depths must be in the file before evaluation, because the grid group opens it by its
        // path.
        grid.FlushCache();
        grid.Close();
    }

    void PublishResults()
    {
        // The buffers are members so that they stay open after this method returns and the
        // evaluators can still read them.
        adcp_ = std::make_unique<CSerializedIpcBuffer>(prefix + "ADCP_RESULTS_BUFFER",
                                                       CSerializedIpcBuffer::AdcpResults().GetBlockId());
        monitorSettings_ = std::make_unique<CSerializedIpcBuffer>(
            prefix + "MONITOR_SETTINGS_BUFFER", CSerializedIpcBuffer::MonitorSettings().GetBlockId());
        monitorResults_ = std::make_unique<CSerializedIpcBuffer>(
            prefix + "MONITOR_RESULTS_BUFFER", CSerializedIpcBuffer::MonitorResults().GetBlockId());
        anchorBuffer_ = std::make_unique<CAnchorResultBuffer>(prefix + "ANCHOR_RES_BUFFER");
        pipeBuffer_ = std::make_unique<CPipeResultBuffer>(prefix + "PIPE_RES_BUFFER");
        if (!adcp_->Create() || !monitorSettings_->Create() || !monitorResults_->Create() || !anchorBuffer_->Create() ||
            !pipeBuffer_->Create())
            throw std::runtime_error("result buffers not created");

        Kve::Adcp::AdcpResultsMap adcp;
        Kve::Adcp::AdcpResultEntry entry;
        // Fields are set by byte offset. The 5 here equals the SlotSystem1 id chosen for group 500
        // in BuildLayouts, and the 77 at offset 40 is the text expected from item 505.
        entry.record.Set<std::int32_t>(24, 5);
        entry.record.Set<std::int32_t>(36, 1);
        entry.record.Set<std::int32_t>(40, 77);
        Kve::Adcp::AdcpCellRecord cell;
        cell.Set<double>(8, 12.5);
        entry.cells.push_back(cell);
        adcp[1] = entry;
        adcp_->Write(adcp, time);

        Kve::Monitor::CMonitorSettingsCollection settings;
        auto monitor = Kve::Monitor::CreateMonitorSettings(7);
        // Settings and results are two separate buffers joined by the monitor id. The name comes
        // from the settings, so both ids and SlotMonitor in BuildLayouts have to be 3.
        monitor->SetId(3);
        monitor->SetName("Seabed watch");
        settings.Add(std::move(monitor));
        monitorSettings_->Write(settings, time);
        Kve::Monitor::CMonitorResultsCollection monitorResults;
        auto r = std::make_unique<Kve::Monitor::CSeabedCollisionResults>();
        r->SetMonitorId(3);
        r->SetValid(true);
        r->SetTime(SystemTimeFromKveTime(time));
        r->AddWarning("Shallow ahead");
        monitorResults.Add(std::move(r));
        monitorResults_->Write(monitorResults, time);

        Kve::Anchor::AnchorHandlingResults anchorResults;
        Kve::Anchor::AnchorResult anchorResult;
        // The id 4 links this result to the anchor definition below and to SlotAnchor in the
        // layout. The names differ on purpose of the lookup: item 559 shows "A1" from the
        // definition, not "Bow".
        anchorResult.id = 4;
        anchorResult.name = "Bow";
        anchorResult.time = time;
        anchorResult.catenary.status.method = 2;
        anchorResults.anchors.push_back(anchorResult);
        anchorBuffer_->Write(anchorResults, time);
        Kve::Pipe::PipeHandlingResults pipe;
        pipe.catenary.status.touchdownMethod = 1;
        pipe.touchdown.kp = 1250.0;
        pipeBuffer_->Write(pipe, time);
        bargetrack_.active = true;
        bargetrack_.nodeId = 7;
        shared.bargetrack = &bargetrack_;

        sAnchorDef def{};
        std::strcpy(def.szName, "A1");
        def.nAnchorId = 4;
        AnchorFields fields;
        fields.plannedEasting = kE0 + 300;
        fields.plannedNorthing = kN0 + 200;
        // The planned position is packed into the definition before the definition is appended to
        // the list.
        WriteAnchorFields(fields, def);
        anchors_.Append(def);
        shared.anchors = &anchors_;
    }

    // Builds a group with its sub-items and hands it to the main layout. setUp runs before the
    // move, since the local pointer is null afterwards; an empty function is skipped. The order of
    // the calls fixes the order of the fields in a record.
    template <class... Ids>
    void AddGroup(int groupId, std::initializer_list<int> subIds, const std::function<void(CRynexItem&)>& setUp = {})
    {
        auto group = MakeGroup(groupId, subIds);
        if (setUp)
            setUp(*group);
        layout.AddItem(std::move(group));
    }

    void BuildLayouts()
    {
        layout.header.name = "End to end";
        CQOutput& out = layout.header.output;
        out.headerMode = 2;
        // The prefix ends with the delimiter, so a reader that splits the record finds "#TRK" as a
        // field of its own in front of the items.
        out.checksumKind = 4;
        // Steering states hold commas: the fields are split at semicolons.
        out.prefix = "#TRK;";
        out.delimiter = ";";
        out.terminator = 1;
        AddGroup(406, {415, 416, 417, 419, 421});
        AddGroup(83, {84, 96});
        // Capturing by reference is enough because AddGroup runs the function before it returns.
        AddGroup(708, {710, 717, 716}, [&](CRynexItem& g) {
            g.property.source = 2;
            g.property.fileName = gridPath;
            g.property.layer = 0;
            g.sourceIds[CRynexItem::SlotNode1] = 7;
        });
        AddGroup(154, {158, 164});
        // The slot ids in these groups select what PublishResults wrote; a changed id on one side
        // alone leaves the group without its data.
        AddGroup(500, {505, 515}, [](CRynexItem& g) {
            g.sourceIds[CRynexItem::SlotSystem1] = 5;
            g.sourceIds[CRynexItem::SlotExpansion] = 1;
        });
        AddGroup(663, {666, 674}, [](CRynexItem& g) { g.sourceIds[CRynexItem::SlotMonitor] = 3; });
        AddGroup(557, {559, 572}, [](CRynexItem& g) { g.sourceIds[CRynexItem::SlotAnchor] = 4; });
        AddGroup(583, {584}, [](CRynexItem& g) { g.sourceIds[CRynexItem::SlotAnchor] = 4; });
        AddGroup(611, {612, 624});
        // The node's WGS 84 position, as the export program's own items.
        for (const char* name : {"Position Latitude", "Position Longitude"})
        {
            auto item = std::make_unique<CRynexItem>(ResolveItemName(name).itemId);
            item->property.flags |= CRynexProperty::FlagHeightWgs84;
            // Decimal degrees give a single number. The form with degrees, minutes and seconds
            // contains semicolons, which would split the field at the record's delimiter.
            item->property.geoFormat->type = CRynexGeoFormat::TypeDdd;
            layout.AddItem(std::move(item));
        }
        for (auto& item : layout.items)
            for (auto& sub : item->subItems)
                sub->property.translator.reset(); // numbers as numbers, for the checker

        kmlLayout.header.name = "Track";
        CQOutput& kml = kmlLayout.header.output;
        kml.headerMode = 3;
        kml.fileNamePattern = "#S.kml";
        kml.delimiter = ",";
        kml.terminator = 1;
        // KML coordinates are written longitude first, the reverse of the main layout.
        for (const char* name : {"Position Longitude", "Position Latitude"})
        {
            auto item = std::make_unique<CRynexItem>(ResolveItemName(name).itemId);
            item->property.flags |= CRynexProperty::FlagHeightWgs84;
            item->property.geoFormat->type = CRynexGeoFormat::TypeDdd;
            kmlLayout.AddItem(std::move(item));
        }
    }

    // Converts the current grid position anew for each item and picks the setter by catalogue
    // name. An item with another name is left unchanged.
    void SetPosition(CRynexItem& item)
    {
        RynexEvaluation::GeoPosition position(datum, result.easting, result.northing);
        if (GetItemName(item.itemId) == "Position Latitude")
            position.SetLatitude(item);
        else if (GetItemName(item.itemId) == "Position Longitude")
            position.SetLongitude(item);
    }

    // Zero-based place of an item among the output fields, or -1 when it is not there.
    // WriteExpected adds 1 to step over the prefix field, so a missing item shows up as 0.
    int FieldOf(const std::vector<CRynexItem*>& items, int id) const
    {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->itemId == id)
                return static_cast<int>(i);
        return -1;
    }

    // The strings are inserted without escaping, so sourceCrs and helmert must not contain quotes
    // or backslashes.
    void WriteExpected(const std::vector<CRynexItem*>& items)
    {
        std::ostringstream json;
        // The default of six significant digits would write the grid origin 5759984 as
        // 5.75998e+06.
        json.precision(15);
        // Two lines and one line per output item; this has to agree with what
        // BuildOutputFileHeader writes for headerMode 2.
        int headerLines = 2 + static_cast<int>(items.size());
        json << "{\"header_lines\": " << headerLines << ", \"records\": " << recordCount
             << ", \"easting_field\": " << FieldOf(items, 415) + 1 << ", \"northing_field\": "
             << FieldOf(items, 416) + 1 << ", \"depth_field\": " << FieldOf(items, 717) + 1
             << ", \"latitude_field\": " << FieldOf(items, ResolveItemName("Position Latitude").itemId) + 1
             << ", \"longitude_field\": " << FieldOf(items, ResolveItemName("Position Longitude").itemId) + 1
             << ", \"grid_origin\": [" << kGridX << ", " << kGridY << "], \"bin_size\": 1.0"
             << ", \"depth_records\": " << kDepthRecords << ", \"depths\": [";
        for (std::size_t i = 0; i < depths_.size(); ++i)
            json << (i ? ", " : "") << "[" << std::get<0>(depths_[i]) << ", " << std::get<1>(depths_[i]) << ", "
                 << std::get<2>(depths_[i]) << "]";
        json << "]";
        // sourceCrs stays empty unless a test supplies a datum with a known CRS, and the keys for
        // the position check are then left out.
        if (!sourceCrs.empty())
            json << ", \"positions\": true, \"source_crs\": \"" << sourceCrs << "\"";
        // helmert is written only together with fixedNode, so setting it alone has no effect.
        if (!fixedNode.empty())
        {
            json << ", \"fixed_node\": [";
            for (std::size_t i = 0; i < fixedNode.size(); ++i)
                json << (i ? ", " : "") << fixedNode[i];
            json << "], \"helmert\": \"" << helmert << "\"";
        }
        json << "}";
        std::ofstream(expectedPath) << json.str();
    }

public:
    /// Set with a real datum: the CRS pyproj checks the positions in.
    std::string sourceCrs;
    /// Geocentric X, Y, Z of a fixed node on the survey datum and the WGS 84
    /// latitude and longitude the datum gave for it.
    std::vector<double> fixedNode;
    /// The seven parameters in PROJ's helmert form.
    std::string helmert;

private:
    ScaledDatum standIn_;
    std::vector<CSurveyLine> lines_;
    std::vector<RynexLineRecord> lineRecords_{RynexLineRecord{0, true, "Main route"}};
    // The braces make a list with the one node id 7, not seven elements. It is the id used in
    // `node` and in Place.
    std::vector<std::int32_t> steered_{7};
    // Cell column, cell row and depth of the bins written, kept from WriteGrid for WriteExpected.
    std::vector<std::tuple<int, int, double>> depths_;
    Kve::Svp::CVelocityProfile profile_;
    std::unique_ptr<CSerializedIpcBuffer> adcp_, monitorSettings_, monitorResults_;
    std::unique_ptr<CAnchorResultBuffer> anchorBuffer_;
    std::unique_ptr<CPipeResultBuffer> pipeBuffer_;
    RynexBargetrackRecord bargetrack_;
    CAnchorDefList anchors_;
};

} // namespace EvaluationTest
