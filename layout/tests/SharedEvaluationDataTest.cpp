#include "EvaluationTestSupport.h"

#include "layout/CRynexShared.h"
#include "layout/LineItems.h"
#include "layout/MonitoringItems.h"
#include "layout/ResultBufferItems.h"
#include "layout/SourceSelection.h"
#include "platform/IpcName.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/YWDFileCollection.h"
#include "session/AdcpRecords.h"
#include "session/CMonitorResults.h"
#include "session/CMonitorSettings.h"
#include "surveydb/SerializedResultBuffers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <tuple>

using namespace EvaluationTest;

namespace
{
std::string TestPrefix(const char* what)
{
    return std::string("KVE_TEST_LAYOUT_") + what + "_" + std::to_string(getpid()) + "_";
}

struct PrefixCleanup
{
    std::string prefix;
    ~PrefixCleanup() { Kve::Platform::RemoveIpcObjectsWithPrefix(prefix); }
};
} // namespace

TEST(SharedEvaluationData, ClearFreesReadersAndGrids)
{
    CRynexShared shared;
    shared.bufferNamePrefix = TestPrefix("clear");
    PrefixCleanup cleanup{shared.bufferNamePrefix};
    shared.Clear();
    shared.Clear();
    EXPECT_FALSE(shared.HasReaders());

    // Readers of buffers nobody publishes stay allocated and closed.
    ASSERT_NE(shared.AdcpResultsReader(), nullptr);
    EXPECT_EQ(shared.AdcpResultsReader()->GetState(), CSerializedIpcBuffer::kClosed);
    ASSERT_NE(shared.TideSourceResultsReader(), nullptr);
    EXPECT_TRUE(shared.HasReaders());
    shared.Clear();
    EXPECT_FALSE(shared.HasReaders());
    EXPECT_NE(shared.AnchorResultsReader(), nullptr);

    EXPECT_EQ(shared.GetObservationValue(370.0, nullptr), 370.0);
    std::vector<std::uint8_t> record;
    EXPECT_FALSE(shared.FindBufferRecord(1, record));
    RynexNodeResult position;
    EXPECT_EQ(shared.GetNodePosition(1, position), nullptr);
    CRynexItem item(173);
    double factor = 7;
    EXPECT_EQ(shared.GetObservationUnitType(item, 1, factor), -1);
    EXPECT_EQ(factor, 7);
    EXPECT_EQ(shared.GetObservationScale(item, factor, 2), -1);
    EXPECT_EQ(factor, 7);

    CRynexProperty property;
    RynexNodeResult result;
    for (int i = 0; i < RynexNodeResult::HeightCount; ++i)
        result.heights[i] = i;
    const std::pair<std::uint32_t, double> heights[] = {
        {0, 0}, {0x2, 1}, {0x20, 2}, {0x40, 3}, {0x80, 4}, {0x100, 5}, {0x22, 1},
    };
    for (auto [flags, expected] : heights)
    {
        property.flags = flags;
        EXPECT_EQ(CRynexShared::SelectHeightValue(property, result), expected) << flags;
    }
}

// The height record lookup answers what it can: a record that is there,
// or none (an id nobody publishes, a record too short for its id). A
// damaged block table is not a missing record: it reaches the caller, which
// reports it, and the buffer is left unlocked for the next read.
TEST(SharedEvaluationData, HeightRecordLookupFindsOrMissesAndPassesDamageOn)
{
    const std::string prefix = TestPrefix("heights");
    PrefixCleanup cleanup{prefix};
    CIpcBlockBuffer owner(prefix + "HEIGHTAIDING", 1);
    ASSERT_TRUE(owner.Lock());
    const std::int32_t ids[] = {95, 95};
    const std::uint32_t itemSizes[] = {200, 8};
    const std::uint32_t sizes[] = {2 * itemSizes[0], itemSizes[1]};
    ASSERT_EQ(owner.AddBlocks(2, ids, sizes, itemSizes), 2);
    for (std::int32_t item = 1; item <= 2; ++item)
    {
        std::vector<std::uint8_t> record(itemSizes[0], static_cast<std::uint8_t>(item));
        const std::int32_t vessel = 10 + item;
        std::memcpy(record.data() + 24, &vessel, 4);
        ASSERT_EQ(owner.WriteItem(1, item, record.data()), 1);
    }
    owner.Buffer().SetRecordCount(0, 2);
    ASSERT_TRUE(owner.Unlock());

    CRynexShared shared;
    shared.buffers[CRynexShared::BufferHeightAiding] = &owner;
    std::vector<std::uint8_t> record;
    const struct
    {
        std::int32_t id;
        std::size_t idOffset;
        bool found;
    } cases[] = {{12, 24, true}, {11, 24, true}, {13, 24, false}, {12, 400, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(shared.FindBufferRecord(c.id, record, c.idOffset), c.found) << c.id << " at " << c.idOffset;
        if (c.found)
        {
            EXPECT_EQ(record.at(0), c.id - 10);
        }
    }

    ASSERT_TRUE(owner.Lock());
    Kve::IpcBlockDescriptor* entry = owner.Buffer().GetDescriptor(0);
    const std::uint32_t offset = entry->dataOffset;
    entry->dataOffset = 0x7fff0000u;
    ASSERT_TRUE(owner.Unlock());
    EXPECT_THROW(shared.FindBufferRecord(12, record, 24), std::runtime_error);
    ASSERT_TRUE(owner.Lock()) << "the lookup left the buffer locked";
    entry->dataOffset = offset;
    ASSERT_TRUE(owner.Unlock());
    EXPECT_TRUE(shared.FindBufferRecord(12, record, 24));
}

TEST(SharedEvaluationData, PointDataFilesAreCachedByKey)
{
    TempFolder folder("kve_ywd_map");
    const std::string path = folder / "survey.ywd";
    ASSERT_GT(PointDataTest::WriteSyntheticYwd(path), 0);
    CYwdMap map;
    CYwdMap::YwdInfo* first = map.GetYwdInfo(path, 1, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->firstTime.IsValid());
    EXPECT_FALSE(first->nodes.empty());
    EXPECT_NE(first->pingIterator, nullptr);
    EXPECT_EQ(map.GetYwdInfo(path, 1, 0, 0), first);
    CYwdMap::YwdInfo* second = map.GetYwdInfo(path, 9, 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->pingIterator, nullptr); // the file lists no node 9
    EXPECT_EQ(map.GetCount(), 2u);
    EXPECT_EQ(CYwdMap::MakeKey("a.ywd", 5, 1, 9), "a.ywd.5.1.9");

    // A missing or damaged file gives no entry and is tried again later.
    EXPECT_EQ(map.GetYwdInfo(folder / "missing.ywd", 1, 0, 0), nullptr);
    const std::string damaged = folder / "damaged.ywd";
    std::ofstream(damaged) << "garbage that is no record file";
    EXPECT_EQ(map.GetYwdInfo(damaged, 1, 0, 0), nullptr);
    EXPECT_EQ(map.GetCount(), 2u);
    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0u);
}

namespace
{
// A point-data file with a multibeam system 1 (transducers 1 and 2), a
// system 3 of type 6 whose pings are stored under node 0, node position
// records of two nodes, fix numbers and a survey line.
void WriteNodeZeroYwd(const std::string& path)
{
    using namespace Kve::YWD2;
    YWDFile f;
    ASSERT_TRUE(f.Open(path, YWDFile::Create));
    MetaData meta;
    meta.configuration.AddVehicle("Boat");
    meta.fixNumberMin = 12;
    meta.fixNumberMax = 15;
    const std::tuple<int, int, const char*> systems[] = {{1, 2, "Multibeam"}, {3, 6, "Single"}};
    for (auto [id, type, name] : systems)
    {
        CSystem s;
        s.systemId = id;
        s.systemType = type;
        s.name = name;
        for (int t = 1; t <= (id == 1 ? 2 : 1); ++t)
        {
            CTransducer tr;
            tr.systemId = id;
            tr.transducerId = t;
            tr.nodeId = static_cast<std::uint32_t>(10 + t);
            s.AddTransducer(tr);
        }
        meta.systems.push_back(s);
    }
    ASSERT_TRUE(f.WriteMetaData(meta));
    CSurveyLine line("lines.bfz", "Line 7", CSurveyLine::KindRoute, 7, 3);
    line.AppendPoint(0, 0, 0, 0, 1, 2);
    line.AppendPoint(100, 50, -2, 0, 3, 4);
    ASSERT_TRUE(f.WriteSurveyLine(line));
    CKVETime start, end;
    start.SetFromTotalSeconds(60000 * 86400.0);
    end.SetFromTotalSeconds(60000 * 86400.0 + 60);
    ASSERT_TRUE(f.AppendHistoryItem(CHistoryItem(1, start, end, "surveyor", "node zero")));
    for (int node : {11, 12})
        for (int i = 0; i < 4; ++i)
        {
            CYWDNodeData n;
            n.nodeId = node;
            n.time.SetFromTotalSeconds(60000 * 86400.0 + i * 2.0 + node);
            n.validatedPosition[0] = n.rawPosition[0] = 1000 + i;
            ASSERT_TRUE(f.AppendNodeData(node, -1, n));
        }
    for (int i = 0; i < 5; ++i)
    {
        for (int t : {1, 2})
            for (std::uint32_t part = 0; part <= 4; ++part)
                f.AppendPingPart(1, t, PointDataTest::SyntheticPing(1, t, i, 4), part);
        if (i < 3)
            for (std::uint32_t part = 0; part <= 4; ++part)
                f.AppendPingPart(0, 1, PointDataTest::SyntheticPing(0, 1, i, 4), part);
    }
    f.Close();
}

int CountPings(Kve::YWD2::PingIterator& pings, std::set<std::int32_t>& systems)
{
    int count = 0;
    std::int32_t system = 0, transducer = 0;
    Kve::YWD2::CPing ping;
    while (pings.ReadNext(system, transducer, ping))
    {
        ++count;
        systems.insert(system);
    }
    return count;
}
} // namespace

TEST(SharedEvaluationData, PointDataSummaryAndNodeFilter)
{
    TempFolder folder("kve_ywd_summary");
    const std::string path = folder / "nodes.ywd";
    WriteNodeZeroYwd(path);
    if (testing::Test::HasFatalFailure())
        return;

    CKVETime first, last;
    std::int32_t fixMin = 0, fixMax = 0;
    std::vector<CYwdMap::NodeEntry> nodes;
    CSurveyLine line;
    Kve::YWD2::CYWDNodeList records;
    std::map<CKVETime, CYwdMap::TdInfo> times;
    ASSERT_TRUE(ReadYwdFileSummaryByName(path, first, last, fixMin, fixMax, nodes, {&line, &records, &times}));
    EXPECT_NEAR(first.TotalSeconds(), 60000 * 86400.0 + 11, 1e-6);
    EXPECT_NEAR(last.TotalSeconds(), 60000 * 86400.0 + 18, 1e-6);
    EXPECT_EQ(fixMin, 12);
    EXPECT_EQ(fixMax, 15);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].kind, 2);
    EXPECT_EQ(nodes[1].number, 1);
    EXPECT_EQ(nodes[1].transducerId, 2);
    EXPECT_EQ(nodes[1].nodeId, 12);
    EXPECT_EQ(nodes[1].name, "Multibeam");
    EXPECT_EQ(nodes[1].recordCount, 5u);
    EXPECT_EQ(nodes[2].kind, 6);
    EXPECT_EQ(nodes[2].recordCount, 0u); // its pings lie under node 0
    EXPECT_EQ(line.LineName(), "Line 7");
    ASSERT_EQ(records.Count(), 2u);
    ASSERT_NE(records.FindNode(12), nullptr);
    EXPECT_EQ(records.FindNode(12)->records.size(), 4u);
    // Node 0's pings share their times with transducer 1 of system 1.
    EXPECT_EQ(times.size(), 10u);
    EXPECT_EQ(times.begin()->second.second, 1);

    std::vector<CYwdMap::NodeEntry> only;
    ASSERT_TRUE(ReadYwdFileNodes(path, only));
    EXPECT_EQ(only.size(), 3u);

    // One file asked for with two node numbers: two entries, each iterator
    // on its own node; the type-6 system reads node 0.
    CYwdMap map;
    CYwdMap::YwdInfo* multibeam = map.GetYwdInfo(path, 1, 0, 0);
    CYwdMap::YwdInfo* single = map.GetYwdInfo(path, 3, 0, 0);
    ASSERT_NE(multibeam, nullptr);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(map.GetCount(), 2u);
    EXPECT_EQ(multibeam->fixNumberMax, 15);
    EXPECT_EQ(multibeam->surveyLine.LineName(), "Line 7");
    EXPECT_EQ(multibeam->nodeRecords.Count(), 2u);
    ASSERT_NE(multibeam->pingIterator, nullptr);
    ASSERT_NE(single->pingIterator, nullptr);
    std::set<std::int32_t> systems;
    EXPECT_EQ(CountPings(*multibeam->pingIterator, systems), 10);
    EXPECT_EQ(systems, std::set<std::int32_t>{1});
    systems.clear();
    EXPECT_EQ(CountPings(*single->pingIterator, systems), 3);
    EXPECT_EQ(systems, std::set<std::int32_t>{0});
}

TEST(SharedEvaluationData, PointDataCollectionOfTwoFilesIsRefused)
{
    TempFolder folder("kve_ywd_two");
    const std::string a = folder / "a.ywd";
    const std::string b = folder / "b.ywd";
    ASSERT_GT(PointDataTest::WriteSyntheticYwd(a), 0);
    WriteNodeZeroYwd(b);
    int opened = 0;
    CYwdMap map;
    map.SetCollectionOpener([&](const std::string& name) {
        ++opened;
        return std::make_unique<Kve::YWD2::YWDFileCollection>(std::vector<std::string>{name, b}, true, true, 100);
    });
    EXPECT_EQ(map.GetYwdInfo(a, 1, 0, 0), nullptr);
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.GetYwdInfo(a, 1, 0, 0), nullptr); // asked again: opened again
    EXPECT_EQ(opened, 2);
}

TEST(SharedEvaluationData, AdcpItemsFromTheResultBuffer)
{
    CRynexShared shared;
    shared.bufferNamePrefix = TestPrefix("adcp");
    PrefixCleanup cleanup{shared.bufferNamePrefix};
    CSerializedIpcBuffer writer(shared.bufferNamePrefix + "ADCP_RESULTS_BUFFER",
                                CSerializedIpcBuffer::AdcpResults().GetBlockId());
    ASSERT_TRUE(writer.Create());

    Kve::Adcp::AdcpResultsMap results;
    Kve::Adcp::AdcpResultEntry entry;
    entry.record.Set<std::int32_t>(24, 5);     // system id
    entry.record.Set<std::int32_t>(36, 3);     // cell count
    entry.record.Set<std::int32_t>(40, 77);    // ping number
    entry.record.Set<double>(64, -4.0);        // transducer height
    entry.record.Set<double>(72, 2.0);         // grid convergence
    entry.record.Set<double>(112, 1.0);        // average direction
    for (int i = 0; i < 3; ++i)
    {
        Kve::Adcp::AdcpCellRecord cell;
        cell.Set<std::int32_t>(4, i);
        cell.Set<double>(8, 10.0 * (i + 1));
        entry.cells.push_back(cell);
    }
    results[1] = entry;
    const CKVETime now = CKVETime::FromUnixSeconds(1.7e9);
    ASSERT_TRUE(writer.Write(results, now));

    auto group = MakeGroup(500, {502, 505, 506, 511, 514, 515, 516});
    group->sourceIds[CRynexItem::SlotSystem1] = 5;
    std::vector<std::int32_t> cells;
    group->sourceIds[CRynexItem::SlotExpansion] = 2;
    EvaluateAdcpItem(shared, *group, now, cells);
    EXPECT_EQ(Sub(*group, 505).valueText, "77");
    EXPECT_EQ(std::stod(Sub(*group, 511).valueText), 359.0); // grid: minus the convergence
    EXPECT_EQ(std::stod(Sub(*group, 515).valueText), 20.0);
    EXPECT_EQ(std::stod(Sub(*group, 516).valueText), -24.0);
    EXPECT_FALSE(HasValue(Sub(*group, 502))); // no system definitions

    // A cell number above the count: ping items set, cell items empty.
    group->sourceIds[CRynexItem::SlotExpansion] = 4;
    EvaluateAdcpItem(shared, *group, now, cells);
    EXPECT_TRUE(HasValue(Sub(*group, 506)));
    EXPECT_FALSE(HasValue(Sub(*group, 515)));

    group->sourceIds[CRynexItem::SlotExpansion] = ParseSourceSelection("all");
    EvaluateAdcpItem(shared, *group, now, cells);
    EXPECT_EQ(cells, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_FALSE(HasValue(Sub(*group, 505)));
    group->SetIdListText("1..2,3");
    group->sourceIds[CRynexItem::SlotExpansion] = ParseSourceSelection(group->GetIdListText());
    EvaluateAdcpItem(shared, *group, now, cells);
    EXPECT_EQ(cells, (std::vector<std::int32_t>{1, 2, 3}));

    // Another system: no record; the ping items take an all-zero record.
    group->sourceIds[CRynexItem::SlotSystem1] = 0;
    EvaluateAdcpItem(shared, *group, now, cells);
    EXPECT_FALSE(HasValue(Sub(*group, 505)));
}

TEST(SharedEvaluationData, MonitoringItemsShowTheMostSevereMessages)
{
    CRynexShared shared;
    shared.bufferNamePrefix = TestPrefix("monitor");
    PrefixCleanup cleanup{shared.bufferNamePrefix};
    CSerializedIpcBuffer settingsWriter(shared.bufferNamePrefix + "MONITOR_SETTINGS_BUFFER",
                                        CSerializedIpcBuffer::MonitorSettings().GetBlockId());
    CSerializedIpcBuffer resultsWriter(shared.bufferNamePrefix + "MONITOR_RESULTS_BUFFER",
                                       CSerializedIpcBuffer::MonitorResults().GetBlockId());
    ASSERT_TRUE(settingsWriter.Create());
    ASSERT_TRUE(resultsWriter.Create());
    const CKVETime now = CKVETime::FromUnixSeconds(1.7e9);

    Kve::Monitor::CMonitorSettingsCollection settings;
    auto monitor = Kve::Monitor::CreateMonitorSettings(7);
    monitor->SetId(3);
    monitor->SetName("Seabed watch");
    settings.Add(std::move(monitor));
    ASSERT_TRUE(settingsWriter.Write(settings, now));
    Kve::Monitor::CMonitorResultsCollection results;
    auto result = std::make_unique<Kve::Monitor::CSeabedCollisionResults>();
    result->SetMonitorId(3);
    result->SetValid(true);
    result->SetTime(Kve::MakeSystemTime(2023, 11, 14, 22, 13, 10));
    result->AddWarning("Close");
    result->AddError("Too close. Stop");
    results.Add(std::move(result));
    ASSERT_TRUE(resultsWriter.Write(results, now));

    auto group = MakeGroup(663, {665, 666, 670, 674});
    group->sourceIds[CRynexItem::SlotMonitor] = 3;
    Sub(*group, 674).property.parameter = 0; // line feeds kept
    EvaluateMonitoringItem(shared, *group, now);
    EXPECT_EQ(Sub(*group, 666).valueText, "Seabed watch");
    EXPECT_EQ(Sub(*group, 670).valueText, "7");
    EXPECT_EQ(Sub(*group, 674).valueText, "\nError: \nToo close. Stop ");
    Sub(*group, 674).property.parameter = 10;
    EvaluateMonitoringItem(shared, *group, now);
    EXPECT_EQ(Sub(*group, 674).valueText, "\nError: \nToo close\nStop ");
}
