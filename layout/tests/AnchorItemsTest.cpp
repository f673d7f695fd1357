/*
 * Evaluates anchor, catenary and bargetrack layout items against results that the tests place in
 * interprocess buffers themselves. A fixture stores two node results and one anchor definition
 * that refers to them, and hands the lists and the buffer name prefix to the shared state from
 * which the evaluators read. The tests then build item groups, evaluate them and check the
 * sub-items' texts. The catenary and bargetrack evaluators only open their reader on the first
 * call, so pipe values are expected from the second call on.
 */
#include "EvaluationTestSupport.h"

#include "layout/AnchorItems.h"
#include "layout/CRynexShared.h"
#include "layout/ControllerNodeResult.h"
#include "platform/IpcName.h"
#include "surveydb/CAdjDefList.h"
#include "surveydb/CAdjustDef.h"
#include "surveydb/CAnchorDefList.h"
#include "surveydb/CIpcBlockBuffer.h"
#include "surveydb/DefinitionList.h"
#include "surveydb/SerializedResultBuffers.h"
#include "session/PipeHandlingResults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace EvaluationTest;

namespace
{
// The process id keeps test processes running side by side from sharing buffers. The fixture's
// cleanup finds its objects by this same prefix.
std::string Prefix()
{
    return "KVE_TEST_LAYOUT_ANCHOR_" + std::to_string(getpid()) + "_";
}

// One computation's block pair: a 40-byte header naming the set-up and one
// node result.
void AddResult(CIpcBlockBuffer& buffer, std::int32_t setupId, std::int32_t nodeId, double e, double n,
               double heading)
{
    const std::int32_t ids[] = {1, 2};
    const std::uint32_t sizes[] = {40, 496};
    // Block numbers count from 1 and the count must be read before the new pair is added: with two
    // blocks present, the pair becomes 3 and 4.
    const int first = buffer.Buffer().GetBlockCount() + 1;
    buffer.AddBlocks(2, ids, sizes, sizes);
    std::uint8_t header[40] = {};
    // The set-up id sits at byte 32 of the header; the other bytes stay zero.
    std::memcpy(header + 32, &setupId, 4);
    IpcWriteItem(buffer, first, 1, header, sizeof header);
    IpcSetItemCount(buffer, first, 1);
    ControllerNodeResult result;
    result.position.nodeId = nodeId;
    result.position.qualityState = 0;
    result.position.easting = e;
    result.position.northing = n;
    result.position.heading = heading;
    std::uint8_t node[kControllerNodeResultSize];
    WriteControllerNodeResult(result, node);
    IpcWriteItem(buffer, first + 1, 1, node, sizeof node);
    IpcSetItemCount(buffer, first + 1, 1);
}

// The prefix is declared before the buffer because the buffer's initializer uses it. The shared
// state holds plain pointers to the lists in this object, so a copied or moved fixture would still
// point at the old one. The position buffer is left unconnected; a test that needs it sets it.
struct AnchorFixture
{
    std::string prefix = Prefix();
    CRynexShared shared;
    CAdjDefList adjustments;
    CAnchorDefList anchors;
    CIpcBlockBuffer buffer{prefix + "POSFILTER", 1};
    sAnchorDef* anchor = nullptr;

    AnchorFixture()
    {
        adjustments.Append(std::make_unique<CAdjustDef>(1, "Rig"));
        adjustments.Append(std::make_unique<CAdjustDef>(2, "Tug"));
        // Both results are added under one lock. Their set-up and node ids, 1 with 101 and 2 with
        // 102, are the ones the anchor names below for rig and tug.
        buffer.Lock();
        AddResult(buffer, 1, 101, 500, 600, 30);
        AddResult(buffer, 2, 102, 700, 800, 90);
        buffer.Unlock();
        sAnchorDef def{};
        std::strcpy(def.szName, "A1");
        def.nAnchorId = 4;
        AnchorFields f;
        f.flags = 0x1 | 0x4;
        f.rigAdjustmentId = 1;
        f.rigResultId = 101;
        f.tugAdjustmentId = 2;
        f.tugResultId = 102;
        f.plannedEasting = 900;
        f.plannedNorthing = 1000;
        WriteAnchorFields(f, def);
        anchors.Append(def);
        // Looked up in the list, since the local definition ends with the constructor.
        anchor = anchors.FindAnchor(4);
        shared.adjustments = &adjustments;
        shared.anchors = &anchors;
        shared.bufferNamePrefix = prefix;
    }
    ~AnchorFixture() { Kve::Platform::RemoveIpcObjectsWithPrefix(prefix); }
};
} // namespace

TEST(AnchorItems, RackedAnchorLiesAtTheRig)
{
    AnchorFixture f;
    double e, n, wd, wb, td, tb, angle;
    std::string rig, tug;
    // The export program has no computation results: never known.
    EXPECT_FALSE(ComputeAnchorPosition(f.shared, *f.anchor, e, n, wd, wb, td, tb, rig, tug, angle));

    f.shared.buffers[CRynexShared::BufferPositionFilter] = &f.buffer;
    ASSERT_TRUE(ComputeAnchorPosition(f.shared, *f.anchor, e, n, wd, wb, td, tb, rig, tug, angle));
    EXPECT_EQ(e, 500);
    EXPECT_EQ(n, 600);
    EXPECT_EQ(rig, "Rig");
    EXPECT_EQ(tug, "Tug");
    EXPECT_EQ(angle, 30);
    // From the tug at 700, 800 to the rig at 500, 600 is -200 in both axes: about 282.84 long, on
    // a bearing of 180 + 45 = 225.
    EXPECT_NEAR(td, std::hypot(200, 200), 1e-9); // the tug's target is the rig
    EXPECT_NEAR(tb, 225, 1e-9);

    auto group = MakeGroup(557, {558, 559, 561, 562, 572, 576, 580, 581});
    group->sourceIds[CRynexItem::SlotAnchor] = 4;
    // With this flag the bearing is given with the rig's heading added: 225 + 30 = 255.
    Sub(*group, 581).property.flags |= CRynexProperty::FlagReferenceTrue;
    EvaluateAnchorItem(f.shared, *group);
    EXPECT_EQ(Sub(*group, 559).valueText, "A1");
    EXPECT_EQ(std::stod(Sub(*group, 561).valueText), 500);
    // The planned easting from the anchor definition, not a computed position.
    EXPECT_EQ(std::stod(Sub(*group, 572).valueText), 900);
    EXPECT_EQ(Sub(*group, 576).valueText, "Rig");
    EXPECT_NEAR(std::stod(Sub(*group, 581).valueText), 255, 1e-6); // plus the rig's angle

    // No anchor has id 9, so evaluating the same group again must leave no value behind.
    group->sourceIds[CRynexItem::SlotAnchor] = 9;
    EvaluateAnchorItem(f.shared, *group);
    EXPECT_FALSE(HasValue(Sub(*group, 558)));
}

TEST(AnchorItems, FirstCatenaryAndBargetrackEvaluationsOnlyOpen)
{
    AnchorFixture f;
    auto catenary = MakeGroup(583, {584, 585});
    catenary->sourceIds[CRynexItem::SlotAnchor] = 4;
    // No pipe results exist here, yet the call creates the reader; the text item shows [None]
    // while the numeric one stays without a value.
    EvaluateCatenaryItem(f.shared, *catenary, CKVETime::FromUnixSeconds(1.7e9));
    EXPECT_EQ(Sub(*catenary, 584).valueText, "[None]");
    EXPECT_FALSE(HasValue(Sub(*catenary, 585)));
    EXPECT_TRUE(f.shared.HasAnchorResultsReader());

    auto bargetrack = MakeGroup(611, {612, 613, 624});
    // Without its translator the status appears as the plain number.
    Sub(*bargetrack, 612).property.translator.reset();
    EvaluateBargetrackItem(f.shared, *bargetrack);
    EXPECT_EQ(Sub(*bargetrack, 612).valueText, "0");
    EXPECT_EQ(Sub(*bargetrack, 624).valueText, "[None]");
    EXPECT_FALSE(HasValue(Sub(*bargetrack, 613)));
}

namespace
{
// Copies a double to a byte offset in the block; the offset plus eight bytes must fit inside it.
void PutTension(Kve::Pipe::PipeHandlingResults& pipe, std::size_t offset, double value)
{
    std::memcpy(pipe.tensionBlock.data() + offset, &value, sizeof value);
}
} // namespace

TEST(AnchorItems, BargetrackLaybackTensionsAndCurvatureFromThePipeResults)
{
    AnchorFixture f;
    // The evaluator can find this buffer because the shared state carries the same prefix.
    CPipeResultBuffer writer(f.prefix + "PIPE_RES_BUFFER");
    ASSERT_TRUE(writer.Create());
    Kve::Pipe::PipeHandlingResults pipe;
    pipe.catenary.status.touchdownMethod = 4;
    // real1 is the plain range, real2 the slant range and real4 the offset added to either: 40.25
    // + 2 = 42.25 and 55.5 + 2 = 57.5.
    pipe.real1 = 40.25;
    pipe.real2 = 55.5;
    pipe.real3 = 1000.0; // carried only
    pipe.real4 = 2.0;
    // The height checked below is the difference of these two: 4.25 - (-30.5) = 34.75.
    pipe.touchdown.position.z = -30.5;
    pipe.position4.position.z = 4.25;
    // Offsets 48 and 56 hold the first and second value of item 634, 64 and 72 those of item 633,
    // and 128 the value of item 635. The numbers all differ, so a mixed-up offset shows.
    PutTension(pipe, 48, 11.0);
    PutTension(pipe, 56, 12.0);
    PutTension(pipe, 64, 21.0);
    PutTension(pipe, 72, 22.0);
    PutTension(pipe, 128, 1500.0);
    const CKVETime time = CKVETime::FromUnixSeconds(1.7e9);
    ASSERT_TRUE(writer.Write(pipe, time));
    RynexBargetrackRecord host;
    host.active = true;
    // Only the address is kept, so the later change to host.active is seen without setting it
    // again.
    f.shared.bargetrack = &host;

    auto group = MakeGroup(611, {612, 622, 623, 624, 633, 634, 635});
    const auto value = [&](int id) { return std::stod(Sub(*group, id).valueText); };
    EvaluateBargetrackItem(f.shared, *group); // opens the reader
    EXPECT_FALSE(HasValue(Sub(*group, 622)));
    EvaluateBargetrackItem(f.shared, *group);
    EXPECT_EQ(Sub(*group, 624).valueText, "Tension");
    EXPECT_DOUBLE_EQ(value(622), 42.25); // plain range plus offset
    EXPECT_DOUBLE_EQ(value(623), 34.75); // position 4 above the touchdown
    EXPECT_DOUBLE_EQ(value(633), 21.0);
    EXPECT_DOUBLE_EQ(value(634), 11.0);
    EXPECT_DOUBLE_EQ(value(635), 1500.0);

    // The slant range, and the second tension values.
    Sub(*group, 622).property.flags |= CRynexProperty::FlagSlantRange;
    Sub(*group, 633).property.flags |= CRynexProperty::FlagReferenceTrue;
    Sub(*group, 634).property.flags |= CRynexProperty::FlagReferenceTrue;
    EvaluateBargetrackItem(f.shared, *group);
    EXPECT_DOUBLE_EQ(value(622), 57.5);
    EXPECT_DOUBLE_EQ(value(633), 22.0);
    EXPECT_DOUBLE_EQ(value(634), 12.0);

    // An inactive host record: only the status and touchdown texts.
    host.active = false;
    // The pipe results are still there; 622 and 635 held values after the last call and must lose
    // them.
    EvaluateBargetrackItem(f.shared, *group);
    EXPECT_FALSE(HasValue(Sub(*group, 622)));
    EXPECT_FALSE(HasValue(Sub(*group, 635)));
    EXPECT_EQ(Sub(*group, 624).valueText, "Tension");
}
