// The in-memory point-data file object.

#include "pointdata/tests/SyntheticYwd.h"
#include "pointdata/ywd2/CYWD.h"

#include <gtest/gtest.h>

#include <random>

using namespace Kve::YWD2;
using namespace PointDataTest;

namespace
{

// The selection sort as stated, on keys and indexes.
std::vector<std::size_t> DirectSelectionSort(std::vector<double> k)
{
    std::vector<std::size_t> order(k.size());
    for (std::size_t i = 0; i < k.size(); ++i)
        order[i] = i;
    for (std::size_t i = 0; i + 1 < k.size(); ++i)
    {
        std::size_t best = i + 1;
        for (std::size_t j = i + 2; j < k.size(); ++j)
            if (k[j] < k[best])
                best = j;
        if (k[best] < k[i])
        {
            std::swap(k[i], k[best]);
            std::swap(order[i], order[best]);
        }
    }
    return order;
}

CPing PingAt(double t, double x, std::uint32_t status = 0x40000)
{
    CPing p = SyntheticPing(1, 1, 0, 2);
    p.SetTimeSeconds(t);
    p.SetReferencePosition(3, x, 2 * x, -x);
    p.status = status;
    return p;
}

std::unique_ptr<CYWD> WithOneTransducer(const std::vector<CPing>& pings)
{
    auto made = std::make_unique<CYWD>();
    CYWD& f = *made;
    auto s = std::make_unique<CSystem>();
    s->systemId = 1;
    CTransducer t;
    t.systemId = 1;
    t.transducerId = 1;
    t.pings = pings;
    s->AddTransducer(t);
    f.systems.push_back(std::move(s));
    return made;
}

} // namespace

TEST(PointDataObject, SortOrderEqualsTheSelectionSortWithTies)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> key(0, 6);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<double> keys(static_cast<std::size_t>(round % 40));
        for (double& k : keys)
            k = key(rng);
        EXPECT_EQ(SelectionSortOrder(keys), DirectSelectionSort(keys)) << round;
    }
}

TEST(PointDataObject, NewObjectFixesAndFlags)
{
    CYWD f;
    EXPECT_EQ(f.version, 9);
    EXPECT_TRUE(f.systems.empty());
    EXPECT_EQ(f.minFixNumber, -1);
    EXPECT_TRUE(f.flag4);
    EXPECT_FALSE(f.modified);
    EXPECT_FALSE(f.IsOldVersion());
    f.SetVersion7();
    EXPECT_TRUE(f.IsOldVersion());
    for (int n : {5, 3, 8})
        f.AddFix(CFixData(n, 100.0 * n));
    EXPECT_EQ(f.minFixNumber, 3);
    EXPECT_EQ(f.maxFixNumber, 8);
    EXPECT_TRUE(f.modified);
    CKVETime t;
    t.SetFromTotalSeconds(10);
    EXPECT_EQ(f.FindFixAtOrBefore(t, -1), -1);
    t.SetFromTotalSeconds(1000);
    EXPECT_EQ(f.FindFixAtOrAfter(t, -1), -1);
    t.SetFromTotalSeconds(400);
    EXPECT_EQ(f.FindFixAtOrBefore(t, -1), 1);
    EXPECT_EQ(f.FindFixAtOrAfter(t, -1), 0);
    f.path = "/data/run/line 7.ywd";
    EXPECT_EQ(f.GetFileName(), "line 7.ywd");

    CYWD copy;
    copy = f;
    EXPECT_EQ(copy, f); // no systems or nodes
    const auto held_g = WithOneTransducer({PingAt(1, 1)});
    CYWD& g = *held_g;
    CYWD h;
    h = g;
    EXPECT_NE(h, g); // deep copies are other objects
    EXPECT_EQ(h.TotalPingCount(), 1);
    f.Clear();
    EXPECT_TRUE(f.fixes.empty());
    EXPECT_EQ(f.maxFixNumber, -1);
    EXPECT_TRUE(f.path.empty());
}

TEST(PointDataObject, FixPositionsFromPings)
{
    const auto held_f =
        WithOneTransducer({PingAt(100, 10), PingAt(110, 20), PingAt(120, 30, 0), PingAt(130, 40)});
    CYWD& f = *held_f;
    f.fixes = {CFixData(1, 95), CFixData(2, 110), CFixData(3, 125), CFixData(4, 200)};
    f.fixes[3].x = 7;
    ASSERT_TRUE(f.PositionFixesFromPings(0, 0));
    EXPECT_DOUBLE_EQ(f.fixes[0].x, 5); // extrapolated from pings 0 and 1
    EXPECT_DOUBLE_EQ(f.fixes[1].x, 20);
    EXPECT_DOUBLE_EQ(f.fixes[2].x, 35); // the invalid ping is passed over
    EXPECT_DOUBLE_EQ(f.fixes[2].y, 70);
    EXPECT_EQ(f.fixes[3].x, 7); // later than every valid ping
    EXPECT_FALSE(f.PositionFixesFromPings(0, 1));
    EXPECT_FALSE(f.PositionFixesFromPings(1, 0));
}

TEST(PointDataObject, KpRangeSortAndRecordingPeriod)
{
    const auto held_f =
        WithOneTransducer({PingAt(3, 30), PingAt(1, 10), PingAt(2, 20), PingAt(4, 10, 0x80000)});
    CYWD& f = *held_f;
    f.line.SetSingleSection(0, 0, 0, 100, 200, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(f.ComputeKpRange(nullptr, false));
    EXPECT_LT(f.kpRange.min, f.kpRange.max);
    EXPECT_TRUE(f.ComputeKpRange(nullptr, true));
    CSurveyLine other;
    other.SetSingleSection(0, 0, 0, 100, 200, 0, 0, 0, 0, 0, 0);
    f.modified = false;
    f.ComputeKpRange(&other, false);
    EXPECT_FALSE(f.modified);
    EXPECT_EQ(f.kpRangeOther, f.kpRange);
    f.SortPingsByKp();
    std::vector<double> times;
    for (const CPing& p : f.systems[0]->transducers[0]->pings)
        times.push_back(p.timeSeconds);
    EXPECT_EQ(times, (std::vector<double>{1, 4, 2, 3}));

    const auto held_one = WithOneTransducer({PingAt(1, 10), PingAt(2, 10)});
    CYWD& one = *held_one;
    one.line = f.line;
    EXPECT_FALSE(one.ComputeKpRange(nullptr, false)); // zero width: stored, answers false
    EXPECT_EQ(one.kpRange.min, one.kpRange.max);

    CKVETime a, b;
    a.SetFromTotalSeconds(0);
    b.SetFromTotalSeconds(1);
    f.history.items = {CHistoryItem(1, a, b), CHistoryItem(2, a, b), CHistoryItem(1, a, b)};
    ASSERT_TRUE(f.UpdateRecordingPeriod());
    EXPECT_EQ(f.history.items[0].endTime.TotalSeconds(), 1);
    EXPECT_EQ(f.history.items[2].startTime.TotalSeconds(), 1);
    EXPECT_EQ(f.history.items[2].endTime.TotalSeconds(), 4);
    EXPECT_TRUE(f.HasValidRecordingPeriod());
    const auto held_tide = WithOneTransducer({PingAt(4, 10, 0x80000 | 0x40000)});
    CYWD& tide = *held_tide;
    ASSERT_TRUE(tide.UpdateRecordingPeriod());
    EXPECT_EQ(tide.history.items.at(0).comment, "Online Tide Applied");
    EXPECT_FALSE(CYWD().UpdateRecordingPeriod());
}

TEST(PointDataObject, NodesOutlineAndLegacySystems)
{
    const auto held_f = WithOneTransducer({PingAt(1, 10), PingAt(2, 20)});
    CYWD& f = *held_f;
    f.systems[0]->transducers[0]->nodeId = 3;
    CYWDNode node;
    node.nodeId = 3;
    for (int i = 1; i <= 2; ++i)
    {
        CYWDNodeData d;
        d.time.SetFromTotalSeconds(i);
        d.status = 0x40000;
        node.AddNodeData(d);
    }
    f.AddNode(&node);
    EXPECT_TRUE(f.modified);
    f.AttachNodeRecords(false);
    CPing& p0 = f.systems[0]->transducers[0]->pings[0];
    ASSERT_NE(p0.node, nullptr);
    f.SetNodeRecordStatus(p0.node, 0x10000);
    EXPECT_EQ(p0.node->status & 0x40000, 0u);
    f.BuildOutline();
    EXPECT_GE(f.outline.Count(), 2u);

    auto legacy = std::make_unique<CSystem>();
    legacy->systemId = 9;
    f.systems.push_back(std::move(legacy));
    CPointData pd;
    pd.systemId = 9;
    pd.time = 5;
    f.AddPointData(pd);
    CTransducerData td;
    td.systemId = 9;
    td.time = 5;
    f.AddTransducerData(td);
    EXPECT_NE(f.GrowPointData(2, pd), nullptr);
    EXPECT_EQ(f.FindSystem(9)->pointData.size(), 3u);
    pd.systemId = 77;
    EXPECT_EQ(f.GrowPointData(2, pd), nullptr);
    f.ConvertLegacyDataOfSystems();
    f.LinkTransducersToSystems();
    EXPECT_EQ(f.FindSystem(9)->transducers.at(0)->owner, f.FindSystem(9));
    EXPECT_EQ(f.TotalPingCount(), 3);
    EXPECT_EQ(f.MaxPingCount(), 2u);
    std::vector<CSystem> headers;
    f.GetSystems(headers, false);
    EXPECT_EQ(headers.size(), 2u);
    EXPECT_TRUE(headers[0].transducers.empty() || headers[0].transducers[0]->pings.empty());
}
