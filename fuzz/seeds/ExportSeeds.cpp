// Seeds of the export's own reader targets: survey databases with recorded
// streams in block 7 (heartbeats, fixes, the recording's meta data) and
// results files with adjustment and node event chains, each read back the
// way the export reads it.

#include "fuzz/seeds/Seeds.h"

#include "core/CKVETime.h"
#include "core/TimeRecord.h"
#include "core/TimeTexts.h"
#include "programs/export/engine/AdjustmentEventRecord.h"
#include "geometry/CSurveyLine.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/ywd2/YWDFile.h"
#include "programs/export/engine/BatchFiles.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CResDbMap.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/NodeEventRecord.h"
#include "programs/export/engine/PingTriggers.h"
#include "surveydb/AllDatabaseLists.h"
#include "surveydb/CHdrList.h"
#include "surveydb/CKVEDatabase.h"
#include "surveydb/CKVEFile.h"
#include "surveydb/RawRecordCodes.h"
#include "surveydb/ResultContainers.h"

#include <cstring>

namespace KveFuzz
{

namespace
{

// Small plans drive two writers: WriteStreams makes a survey database and WriteEvents a results
// file, both from time-stamped records chained inside a block. RequireStreams and RequireEvents
// then open the same path with the export's classes and check counts against the plan. The
// point-data seeds skip these helpers and use the synthetic writer. Times come from At, which
// fixes the day, so only the seconds differ between records.
CKVETime At(double seconds) { return CKVETime::FromTimeRecord(TimeRecord{60000, 0, seconds}); }

struct StreamPlan
{
    const char* name;
    int heartbeatChains;  // header records 149, each a chain of heartbeats (150)
    int fixes;            // fixes in the newer (215 -> 216) or older (125 -> 83) form
    bool olderFixes;
    bool meta;            // the recording's meta data record (233)
};

// Writes count records one second apart, all zero but for the link and the time. On return first
// holds where the chain starts, which the caller must keep for the header record; base is the
// start of the enclosing block.
void AppendChain(CKVEFile& f, std::uint64_t base, std::int32_t type, std::size_t size, int count, double start,
                 std::int32_t& first)
{
    // Starting from -1 on each call makes every call a chain of its own, even within one block.
    std::int32_t last = -1;
    for (int i = 0; i < count; ++i)
    {
        std::vector<std::uint8_t> r(size, 0);
        // Four 0xFF bytes are -1 as a 32-bit integer, the same value that first and last hold
        // while the chain is still empty.
        std::memset(r.data(), 0xFF, 4);
        SetRawRecordTime(type, r.data(), At(start + i));
        f.AppendChainedRecord(r.data(), static_cast<std::uint32_t>(size), first, last, base);
    }
}

// The texts are copied without a terminator; the zero fill of the 1280 bytes supplies it. A longer
// text needs its length argument changed too.
void AddMeta(CHdrList& header)
{
    std::vector<std::uint8_t> meta(1280, 0);
    const std::int32_t parts = 2;
    std::memcpy(meta.data() + 8, &parts, 4);
    std::memcpy(meta.data() + 88, "Template.db", 11);
    std::memcpy(meta.data() + 348, "Line 7", 6);
    header.AddRecord(233, static_cast<std::int32_t>(meta.size()), meta.data(), -1);
}

std::string WriteStreams(const std::filesystem::path& path, const StreamPlan& plan)
{
    CHdrList header;
    header.SetVersion(700, 18);
    CKVEFile f;
    Require(f.Open(path, CKVEFile::modeCreate), "export database create");
    f.WriteValue(std::int32_t{2});
    const std::uint64_t base = f.BeginBlock();
    std::vector<std::int32_t> heartbeats;
    for (int c = 0; c < plan.heartbeatChains; ++c)
    {
        // The element is created first and passed by reference, so AppendChain stores the chain
        // start straight into the vector. The reference is used only during that call, before
        // another push_back can move the elements.
        heartbeats.push_back(-1);
        // Chain 0 has five records from 10.00 s and chain 1 has six from 10.25 s, so the two
        // interleave in time.
        AppendChain(f, base, 150, 24, 5 + c, 10.0 + c * 0.25, heartbeats.back());
    }
    std::int32_t fixes = -1;
    AppendChain(f, base, plan.olderFixes ? 83 : 216, plan.olderFixes ? 64 : 56, plan.fixes, 10.5, fixes);
    f.EndBlock(base, f.GetPosition() - base, 7);
    // The header records carry the chain starts, which are known only once the chains are written.
    // This is why the header block follows block 7 in the file.
    for (std::int32_t first : heartbeats)
        header.AddRecord(149, 4, nullptr, first);
    header.AddRecord(plan.olderFixes ? 125 : 215, 4, nullptr, fixes);
    if (plan.meta)
        AddMeta(header);
    header.WriteBlock(f, false);
    f.Close();
    return SlurpFile(path);
}

// Read back as the export binds a database: every stream's times.
void RequireStreams(const std::filesystem::path& path, const StreamPlan& plan)
{
    AllDatabaseLists lists;
    CKVEDatabase db(false);
    Require(db.Load(path.string(), false, 0, &lists.header, &lists.history, &lists.systems, &lists.objects,
                    &lists.observations, &lists.nodes, lists.Definitions(), 0),
            std::string(plan.name) + " load");
    CRynexExportList list;
    list.BindDatabase({&lists.header, &lists.systems, &lists.observations, &lists.nodes, &lists.objects,
                       &lists.computations, &lists.anchors, &lists.echosounders},
                      path.string());
    std::vector<CKVETime> heartbeats, fixes;
    list.CollectObservationTimes(-1, 1, heartbeats, 0);
    list.CollectObservationTimes(-2, 1, fixes, 0);
    // The expected five is the length of the first heartbeat chain. It holds for the plan with two
    // chains as well, although its second chain has six records.
    Require(heartbeats.size() == 5 && fixes.size() == static_cast<std::size_t>(plan.fixes),
            std::string(plan.name) + " streams");
}

std::string WriteEvents(const std::filesystem::path& path, int count, double step)
{
    CKVEFile f;
    Require(f.Open(path, CKVEFile::modeCreate), "results create");
    // The leading value equals the number of blocks written below: 14, 16 and 17.
    f.WriteValue(std::int32_t{3});
    // Writes one block holding a single chain of count records. The record size also selects the
    // kind: the node size gives node events, any other size an adjustment event.
    const auto chain = [&](std::size_t size, std::int32_t id)
    {
        const std::uint64_t base = f.BeginBlock();
        std::int32_t first = -1, last = -1;
        for (int i = 0; i < count; ++i)
        {
            std::vector<std::uint8_t> r(size, 0);
            std::memset(r.data(), 0xFF, 4);
            // Record i lies i * step seconds after 10.0, so twelve records at 0.1 s run from 10.0
            // to 11.1.
            const SYSTEMTIME st = SystemTimeFromKveTime(At(10.0 + i * step));
            std::memcpy(r.data() + 4, &st, sizeof st);
            if (size == CResDbMap::kNodeRecordSize)
            {
                NodeEvent e;
                e.computationId = 3;
                e.nodeId = 7;
                e.heading = 90.0f;
                e.easting = 10.0 * i;
                e.depth = 20.0 + i;
                WriteNodeEvent(e, r.data());
            }
            else
            {
                AdjustmentEvent e;
                e.computationId = 3;
                e.iterationCount = i + 1;
                // The status alternates, so a file with at least two records holds both values.
                e.status = i % 2 ? 0x90 : 0;
                WriteAdjustmentEvent(e, r.data());
            }
            f.AppendChainedRecord(r.data(), static_cast<std::uint32_t>(size), first, last, base);
        }
        f.EndBlock(base, f.GetPosition() - base, id);
    };
    chain(CResDbMap::kAdjustmentRecordSize, 14);
    // Block 16 is closed with length 0, so the reader also meets an empty block between two filled
    // ones.
    const std::uint64_t empty = f.BeginBlock();
    f.EndBlock(empty, 0, 16);
    chain(CResDbMap::kNodeRecordSize, 17);
    f.Close();
    return SlurpFile(path);
}

void RequireEvents(const std::filesystem::path& path, int count)
{
    CResAdjList adjustments;
    CResNodeList nodes;
    // WriteEvents does not hand back its chain starts, so the lists get 0, the start of the block.
    // The ids 3 and 7 must match those written into the events.
    adjustments.FindOrAdd(3)->nFirst = 0;
    nodes.FindOrAdd(3, 7)->nFirst = 0;
    CResDbMap map;
    Require(map.Open(path.string()), "results open");
    map.SetLists(&adjustments, &nodes);
    std::vector<CKVETime> times;
    Require(map.CollectNodeUpdateTimes(0, 3, 7, 1, times, false) && times.size() == static_cast<std::size_t>(count),
            "results node events");
    Require(map.AddAdjustmentCursor(0, 1, 3) != nullptr, "results adjustment events");
    // The first event is at 10.0 in every plan, so a window of half a second on each side finds a
    // record even in the file with one event.
    CQTrigger trigger(At(10.0), 0);
    trigger.windowBefore = trigger.windowAfter = 0.5;
    Require(map.FindNearestAdjustmentRecord(trigger, 1, 3) != nullptr, "results adjustment event found");
}

} // namespace

// Each plan's file is written, read back and only then added, and the folder goes once all bytes
// are in memory. The plans vary the number of heartbeat chains, the form of the fixes and the
// presence of the meta record.
std::vector<Seed> ExportDatabaseSeeds()
{
    const auto folder = SeedTempFolder("export_database");
    const StreamPlan plans[] = {
        {"heartbeats-and-fixes.db", 1, 4, false, false},
        {"two-heartbeat-chains-meta.db", 2, 3, false, true},
        {"older-fixes.db", 1, 6, true, true},
    };
    std::vector<Seed> seeds;
    for (const StreamPlan& plan : plans)
    {
        const auto path = folder / plan.name;
        std::string bytes = WriteStreams(path, plan);
        RequireStreams(path, plan);
        seeds.push_back({plan.name, std::move(bytes)});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

std::vector<Seed> ExportResultsSeeds()
{
    const auto folder = SeedTempFolder("export_results");
    std::vector<Seed> seeds;
    const struct
    {
        const char* name;
        int count;
        double step;
    } files[] = {{"one-event.res", 1, 1.0}, {"second-steps.res", 6, 1.0}, {"tenth-steps.res", 12, 0.1}};
    // The plans cover a chain of a single record, where the step has no effect, and chains with
    // steps of a full and a tenth of a second.
    for (const auto& plan : files)
    {
        const auto path = folder / plan.name;
        std::string bytes = WriteEvents(path, plan.count, plan.step);
        RequireEvents(path, plan.count);
        seeds.push_back({plan.name, std::move(bytes)});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

// Point-data files of the synthetic writer; the last one carries a survey
// line for the pings by distance.
std::vector<Seed> ExportPointDataSeeds()
{
    const auto folder = SeedTempFolder("export_pointdata");
    const struct
    {
        const char* name;
        int pings, beams;
        bool line;
    } files[] = {{"one-ping-two-beams.ywd", 1, 2, false},
                 {"two-pings-one-beam.ywd", 2, 1, false},
                 {"with-survey-line.ywd", 1, 1, true}};
    std::vector<Seed> seeds;
    for (const auto& plan : files)
    {
        const std::string path = (folder / plan.name).string();
        PointDataTest::SyntheticOptions options;
        options.pingsPerTransducer = plan.pings;
        options.beams = plan.beams;
        Require(PointDataTest::WriteSyntheticYwd(path, options) > 0, "export point-data write");
        if (plan.line)
        {
            // Two points make one section, which is the count the check below expects; a file
            // without the line must report none.
            CSurveyLine line("lines.bfz", "Line 7", CSurveyLine::KindRoute, 7, 3);
            line.AppendPoint(0, 0, 0, 0, 1, 2);
            line.AppendPoint(2000, 6000, 0, 0, 3, 4);
            Kve::YWD2::YWDFile f;
            // Append mode adds the line to the pings already written. The file object ends with
            // this block, before the readers open the path, and the seed bytes are taken later
            // still, so they include the line.
            Require(f.Open(path, Kve::YWD2::YWDFile::Append) && f.WriteSurveyLine(line), "export point-data line");
        }
        Kve::Export::PingFile file;
        Require(Kve::Export::ReadPingFile(path, file) && file.pings.size() == 2 &&
                    file.line.GetSectionCount() == (plan.line ? 1u : 0u),
                "export point-data pings");
        CKVETime start, end;
        Require(Kve::Export::ReadPointDataTimes(path, start, end), "export point-data times");
        seeds.push_back({plan.name, SlurpFile(path)});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
