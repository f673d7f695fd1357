/*
 * Checks the texts and numbers that layout items show for survey lines, sound velocity profiles
 * and source names. Most tests use LineFixture, whose shared block points at the fixture's own
 * line, records, steered node list and datum; they build a group of numbered sub-items, place the
 * node and run an evaluator that fills valueText. Expected numbers follow from plane geometry,
 * mostly on a 100 m line running due north. The same group is often evaluated again after one
 * input changes, which also shows that a value no longer valid is emptied, so the order of steps
 * within a test matters.
 */
#include "EvaluationTestSupport.h"

#include "layout/CRynex.h"
#include "layout/CRynexShared.h"
#include "layout/LineItems.h"
#include "layout/SourceNames.h"
#include "session/CVelocityProfile.h"
#include "surveydb/DefinitionRecords.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace EvaluationTest;

TEST(LineItems, SteeringStates)
{
    struct Case
    {
        // True selects the texts of a point line, which have no SOL or EOL part.
        bool point;
        // The sign of speed is relative to the line direction, or towards the point when positive.
        // A negative along means before the start and a negative remaining means past the end: -10
        // and 110, or 105 and -5, on a line of 100.
        double speed, along, remaining;
        const char* text;
    };
    // The rows pin the edges. A speed of 0.05 still counts as not moving while -0.06 is movement,
    // and along and remaining of exactly 0 are still on the line.
    const Case cases[] = {
        {false, 2.0, -10, 110, "Before SOL, Moving Forward"},
        {false, 0.04, -10, 110, "Before SOL, Not Moving"},
        {false, -0.06, -10, 110, "Before SOL, Moving Away"},
        {false, 1.0, 5, 95, "On the Line, Moving Forward"},
        {false, -1.0, 0, 0, "On the Line, Moving Backward"},
        {false, 0.05, 5, 95, "On the Line, Not Moving"},
        {false, 1.0, 105, -5, "After EOL, Moving Away"},
        {false, -1.0, 105, -5, "After EOL, Moving Backward"},
        {false, 0.0, 105, -5, "After EOL, Not Moving"},
        {true, 1.0, 0, 0, "Moving Towards"},
        {true, -1.0, 0, 0, "Moving Away"},
        {true, 0.0, 0, 0, "Not Moving"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSteeringStateText(c.point, c.speed, c.along, c.remaining), c.text);
}

namespace
{
// The shared block holds addresses of this object's own members, so use the fixture in place: a
// copy would still point at the members of the object it was copied from.
struct LineFixture
{
    CRynexShared shared;
    std::vector<CSurveyLine> lines;
    std::vector<RynexLineRecord> records{RynexLineRecord{0, true, "Pipeline route"}};
    // Holds the id that the constructor gives to the node, which makes that node the steered one.
    // Changing node.nNodeId to a value outside this list makes it an ordinary node.
    std::vector<std::int32_t> steered{7};
    ScaledDatum datum;
    sNodeDef node{};
    RynexNodeResult result;
    CKVETime time = CKVETime::FromUnixSeconds(1.7e9);

    LineFixture()
    {
        CSurveyLine line("line.lin", "Route A", CSurveyLine::KindSingle, 1, 0);
        // Due north from (1000, 2000), 100 m, KP 0 to 100.
        line.SetSingleSection(1000, 2000, 0, 1000, 2100, 0, 0, 100, 0, 11, 22);
        // The vector stores a copy, so tests change f.lines[0]. Since shared points at the vector
        // and not at the element, a test may also assign a whole new line there.
        lines.push_back(line);
        shared.surveyLines = &lines;
        shared.lineRecords = &records;
        shared.steeredNodes = &steered;
        shared.datum = &datum;
        node.nNodeId = 7;
        node.nNodeType = 1;
        std::strcpy(node.szName, "Vessel CRP");
        result.time = time;
        result.qualityState = 0;
    }
    // Heading is set equal to course, so the node moves straight ahead with no drift angle.
    void Place(double e, double n, float speed, float course)
    {
        result.easting = e;
        result.northing = n;
        result.speed = speed;
        result.course = course;
        result.heading = course;
    }
};
} // namespace

TEST(LineItems, LineOffsetOfANodeBeforeTheStart)
{
    LineFixture f;
    auto group = MakeGroup(406, {408, 409, 410, 411, 412, 414, 417, 418, 419, 421, 422, 426, 430, 431, 437, 438});
    // Taken before the first evaluation, so that a flag left changed by any of the calls below
    // shows up in the later comparison.
    const std::uint32_t flags = f.lines[0].Flags();
    f.Place(1000, 1990, 2.0f, 0.0f); // 10 m before SOL, sailing along the line
    Sub(*group, 421).property.parameter = 12; // EOS: before SOL the first section's start KP
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    EXPECT_EQ(Sub(*group, 408).valueText, "Route A");
    EXPECT_EQ(Sub(*group, 410).valueText, "Pipeline route");
    EXPECT_FALSE(HasValue(Sub(*group, 411))); // a single line has no search method
    EXPECT_EQ(Sub(*group, 414).valueText, "Vessel CRP");
    EXPECT_EQ(Sub(*group, 417).valueText, "Before SOL, Moving Forward");
    // Northing 1990 against a start at 2000 gives -10 along the line; 426 reports the same gap as
    // a positive distance.
    EXPECT_NEAR(std::stod(Sub(*group, 419).valueText), -10.0, 1e-6);
    EXPECT_NEAR(std::stod(Sub(*group, 426).valueText), 10.0, 1e-6);
    // Zero is a real value here, so presence is checked apart from the number. This is what tells
    // a start KP of 0 from the empty result for SOS below.
    EXPECT_TRUE(HasValue(Sub(*group, 421)));
    EXPECT_EQ(std::stod(Sub(*group, 421).valueText), 0.0);
    EXPECT_FALSE(HasValue(Sub(*group, 438))); // off the line

    // SOS before SOL gives no value.
    Sub(*group, 421).property.parameter = 11;
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    // The group still held 0 from the previous call, so this also proves that the evaluator clears
    // an old value.
    EXPECT_FALSE(HasValue(Sub(*group, 421)));

    f.Place(1000, 1990, 0.04f, 0.0f);
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    EXPECT_EQ(Sub(*group, 417).valueText, "Before SOL, Not Moving");

    // On the line, 3 m east: the steering direction and the attributes.
    f.Place(1003, 2050, 1.0f, 0.0f);
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    EXPECT_EQ(Sub(*group, 417).valueText, "On the Line, Moving Forward");
    EXPECT_FALSE(Sub(*group, 437).valueText.empty());
    // 11 is the first of the two trailing numbers passed to SetSingleSection; the same sub-item
    // was empty while the node was off the line.
    EXPECT_EQ(std::stod(Sub(*group, 438).valueText), 11.0);
    EXPECT_EQ(std::stoi(Sub(*group, 430).valueText), 1);
    // Northing 2050 is halfway, so the distances to the start and to the end are both 50 and this
    // check cannot tell one from the other.
    EXPECT_NEAR(std::stod(Sub(*group, 422).valueText), 50.0, 1e-6);

    // The line's full-search flag is as it was before the call.
    EXPECT_EQ(f.lines[0].Flags(), flags);

    // Without a node only the line's own items are set.
    EvaluateLineItem(f.shared, *group, nullptr, f.time, f.result);
    EXPECT_EQ(Sub(*group, 408).valueText, "Route A");
    EXPECT_FALSE(HasValue(Sub(*group, 417)));
}

TEST(LineItems, PointLineSailingAway)
{
    LineFixture f;
    f.lines[0] = CSurveyLine("p.lin", "Buoy", CSurveyLine::KindPoint, 1, 0);
    f.lines[0].SetPoint(1000, 2000, 0, 0, 0);
    auto group = MakeGroup(406, {417, 425, 431});
    f.Place(1000, 2010, 2.0f, 0.0f); // north of the point, sailing north
    // Course 0 at a spot 10 m north of the point widens the distance, so the speed towards the
    // point is negative and the text is Moving Away.
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    EXPECT_EQ(Sub(*group, 417).valueText, "Moving Away");
    EXPECT_NEAR(std::stod(Sub(*group, 425).valueText), 10.0, 1e-6);
    EXPECT_EQ(std::stoi(Sub(*group, 431).valueText), 0);
}

TEST(LineItems, MainlineLengthWithTheTrueReference)
{
    LineFixture f;
    auto group = MakeGroup(83, {84, 85, 87, 88, 92, 96, 97});
    // Only 96 gets the true reference. That is why 96 can become empty for the arc below while 97,
    // in the same group, keeps its value.
    Sub(*group, 96).property.flags |= CRynexProperty::FlagReferenceTrue;
    EvaluateLineItem(f.shared, *group, nullptr, f.time, f.result);
    EXPECT_EQ(Sub(*group, 85).valueText, "Single Line");
    EXPECT_EQ(std::stoi(Sub(*group, 87).valueText), 1);
    EXPECT_NEAR(std::stod(Sub(*group, 96).valueText), 100.0, 1e-6);
    EXPECT_TRUE(HasValue(Sub(*group, 92)));

    // An arc rising 50 m above its chord: no ellipsoidal length.
    f.lines[0].SetSingleSection(1000, 2000, 0, 1000, 2100, 0, 0, 157, 50, 0, 0);
    // A rise of 50 on a chord of 100 is a half circle, so the length of 157 matches pi times 50.
    EvaluateLineItem(f.shared, *group, nullptr, f.time, f.result);
    EXPECT_FALSE(HasValue(Sub(*group, 96)));
    EXPECT_TRUE(HasValue(Sub(*group, 97)));

    // A conversion the datum reports unavailable leaves latitudes empty.
    f.datum.available = false;
    // shared.datum points at f.datum, so the changed flag takes effect without setting the pointer
    // again.
    EvaluateLineItem(f.shared, *group, nullptr, f.time, f.result);
    EXPECT_FALSE(HasValue(Sub(*group, 92)));
    // The index counts from 0 and the ordinal from 1, so 2 gives 3rd; index 0 has no ordinal at
    // all.
    EXPECT_EQ(GetMainlineName(0), "[Mainline]");
    EXPECT_EQ(GetMainlineName(2), "[3rd Mainline]");
    EXPECT_EQ(GetMainlineName(4), "[5th Mainline]");
}

TEST(SoundVelocityItems, ProfileValues)
{
    LineFixture f;
    Kve::Svp::CVelocityProfile profile;
    profile.profileId = 3;
    // The test datum turns 0.01 degrees into 1000 m, which puts the profile at easting 1000,
    // northing 2000. The node placed at (1000, 2010) is therefore 10 m away, as 158 expects.
    profile.latitude = 0.02;
    profile.longitude = 0.01;
    profile.SetTime(f.time.ToUnixSeconds() - 60);
    f.shared.velocityProfile = &profile;
    auto group = MakeGroup(154, {155, 156, 157, 158, 159, 160, 161, 164});
    f.Place(1000, 2010, 0, 0);
    EvaluateSoundVelocityItem(f.shared, *group, f.time, &f.result);
    EXPECT_EQ(Sub(*group, 155).valueText, "3");
    EXPECT_EQ(Sub(*group, 159).valueText, "0");
    EXPECT_NEAR(std::stod(Sub(*group, 160).valueText), 1000.0, 1e-6);
    EXPECT_NEAR(std::stod(Sub(*group, 158).valueText), 10.0, 1e-6);
    EXPECT_FALSE(HasValue(Sub(*group, 164))); // an empty profile has no mean

    f.shared.velocityProfile = nullptr;
    EvaluateSoundVelocityItem(f.shared, *group, f.time, &f.result);
    // With no profile the id shown before, 3, must disappear and not stay on as a stale value.
    EXPECT_FALSE(HasValue(Sub(*group, 155)));
}

TEST(SourceNames, TextsOfMissingSources)
{
    CRynexShared shared;
    CRynex layout;
    layout.AddItem(MakeGroup(83, {84}));
    layout.items.back()->index = 1;
    layout.AddItem(MakeGroup(500, {502}));
    layout.AddItem(MakeGroup(557, {558}));
    layout.items.back()->sourceIds[CRynexItem::SlotAnchor] = 4;
    layout.AddItem(MakeGroup(406, {408}));
    layout.items.back()->sourceIds[CRynexItem::SlotNode1] = -1;
    layout.AddItem(MakeGroup(154, {155}));
    // The shared block is empty, so the names come from the item type and its stored index or ids
    // alone: index 1 becomes 2nd, and anchor id 4 becomes Anchor4.
    AssignSourceNames(shared, layout);
    EXPECT_EQ(layout.items[0]->sourceName, "[2nd Mainline]");
    EXPECT_EQ(layout.items[0]->subItems[0]->sourceName, "[2nd Mainline]");
    EXPECT_EQ(layout.items[1]->sourceName, "[Not selected]");
    EXPECT_EQ(layout.items[2]->sourceName, "Anchor4");
    EXPECT_EQ(layout.items[3]->sourceName, "Steered Node");
    EXPECT_EQ(layout.items[4]->sourceName, "Profile");
    EXPECT_TRUE(SystemTypeFitsCategory(166, 38));
    EXPECT_FALSE(SystemTypeFitsCategory(166, 34));
    EXPECT_TRUE(SystemTypeFitsCategory(708, 35));
}

TEST(LineItems, NextSectionBearingOnARoute)
{
    LineFixture f;
    CSurveyLine route("r.lin", "Route", CSurveyLine::KindRoute, 1, 0);
    // The first section runs north over KP 0 to 100 and the second turns east at (1000, 2100) over
    // KP 100 to 200, so their bearings of 0 and 90 cannot be confused.
    std::vector<SectionRecord> sections(2);
    sections[0] = {1000, 2000, 0, 1000, 2100, 0, 0, 0, 100, 0, 0};
    sections[1] = {1000, 2100, 0, 1100, 2100, 0, 0, 100, 200, 0, 0};
    route.SetSections(&sections);
    f.lines[0] = route;
    EXPECT_EQ(f.lines[0].GetLastSectionIndex(), 1);
    // Two sections have the indexes 0 and 1; an index just outside on either side yields a null
    // pointer, which callers have to check.
    EXPECT_EQ(f.lines[0].GetSectionAtIndex(2), nullptr);
    EXPECT_EQ(f.lines[0].GetSectionAtIndex(-1), nullptr);
    auto group = MakeGroup(406, {411, 424, 430, 431});
    f.Place(1001, 2050, 1.0f, 0.0f);
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    // The node is on the northbound section, so 90 can only come from the section after it. 430
    // shows that current section counted from 1, not by its index 0.
    EXPECT_NEAR(std::stod(Sub(*group, 424).valueText), 90.0, 1e-6);
    EXPECT_EQ(Sub(*group, 430).valueText, "1");
    EXPECT_EQ(Sub(*group, 431).valueText, "2");
    EXPECT_EQ(Sub(*group, 411).valueText, "Full Search"); // a new line searches in full

    // Without the flag, the steered node takes the host's section; any
    // other node searches in full for that evaluation only.
    f.lines[0].SetFlags(f.lines[0].Flags() & ~CSurveyLine::FlagFullSearch);
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    EXPECT_EQ(Sub(*group, 411).valueText, "Narrow Search");
    // 8 is not in the steered list, so the same node now counts as any other one.
    f.node.nNodeId = 8;
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    EXPECT_EQ(Sub(*group, 411).valueText, "Full Search");
    // The full search reported for node 8 must not stay switched on in the line, or later
    // evaluations of the steered node would search in full too.
    EXPECT_EQ(f.lines[0].Flags() & CSurveyLine::FlagFullSearch, 0u);
    f.node.nNodeId = 7;
    // On the last section: its end bearing while the end is ahead.
    f.Place(1050, 2101, 1.0f, 90.0f);
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    EXPECT_NEAR(std::stod(Sub(*group, 424).valueText), 90.0, 1e-6);
    // Easting 1150 is 50 m past the route end at 1100, so no bearing is left to show.
    f.Place(1150, 2101, 1.0f, 90.0f);
    EvaluateLineItem(f.shared, *group, &f.node, f.time, f.result);
    EXPECT_FALSE(HasValue(Sub(*group, 424)));
}
