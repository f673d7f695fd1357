// Selection order, main and wing lines, and the automatic-survey helpers.

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using SessionTest::MakeLine;

namespace
{

// Follows the selection's order, not the session's, by way of each entry's LineIndex. GetLine
// gives null for an index outside the session, so this needs entries whose links are valid.
std::vector<std::string> Names(const CSession& s)
{
    std::vector<std::string> names;
    for (int i = 0; i < s.GetSelectionCount(); ++i)
        names.push_back(s.GetLine(s.GetSelectionEntry(i).LineIndex)->LineName());
    return names;
}

void ThreeLines(CSession& s)
{
    s.AppendLine(MakeLine("/l/a.pro", "A", 1, {{0, 0}, {0, 100}}), true);
    s.AppendLine(MakeLine("/l/a.pro", "B", 2, {{50, 0}, {50, 100}}), true);
    s.AppendLine(MakeLine("/l/a.pro", "C", 3, {{100, 0}, {100, 100}}), true);
}

} // namespace

TEST(SessionSelection, AccessorsFollowTheSelectedFlag)
{
    CSession s;
    ThreeLines(s);
    EXPECT_EQ(s.GetCurrentLine()->LineName(), "A");
    EXPECT_EQ(s.GetNextLine()->LineName(), "B");
    EXPECT_EQ(s.GetLastLine()->LineName(), "C");
    // Only the line's flag is cleared. The accessors have to check entry and flag together, and
    // give null, "Noname" and -1 instead of moving on to B.
    s.GetLine(0)->SetFlags(s.GetLine(0)->Flags() & ~CSession::LineSelected);
    EXPECT_EQ(s.GetCurrentLine(), nullptr) << "the entry stays, the line no longer qualifies";
    EXPECT_EQ(s.GetCurrentLineName(), "Noname");
    EXPECT_EQ(s.GetCurrentLineKind(), -1);

    CSession one;
    one.AppendLine(MakeLine("/l/a.pro", "Only", 5, {{0, 0}, {10, 0}}), true);
    EXPECT_EQ(one.GetNextLine(), one.GetCurrentLine());
    // The line runs along +x and gives 90, so bearings count clockwise from the +y axis.
    EXPECT_NEAR(one.GetCurrentStartBearing(), 90.0, 1e-12);
    EXPECT_EQ(one.FindSurveyLine("/L/A.PRO", 5), one.GetLine(0));
    EXPECT_EQ(one.FindSurveyLine("/l/a.pro", 0), nullptr);
    EXPECT_EQ(one.FindLineByName("/l/a.pro", "ONLY"), one.GetLine(0));
    EXPECT_EQ(one.GetLine(7), nullptr);
    EXPECT_THROW(one.GetTerrain(10), std::invalid_argument);
}

TEST(SessionSelection, RotateSwapAdvanceAndMakeCurrent)
{
    CSession s;
    ThreeLines(s);
    // A positive step takes the first entry to the end, a negative one brings the last to the
    // front: A B C becomes B C A, then A B C again, then C A B.
    s.RotateSelection(1);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"B", "C", "A"}));
    s.RotateSelection(-1);
    s.RotateSelection(-1);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_THROW(s.SwapSelection(0, 3), std::invalid_argument);
    ASSERT_TRUE(s.AdvanceSelection(true));
    EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_TRUE(s.AdvanceSelection(false));
    EXPECT_EQ(Names(s), (std::vector<std::string>{"C", "A", "B"}));
    // With true the cyclic order is kept: C A B becomes B C A. With false the line trades places
    // with the first entry: B C A becomes A C B, where a rotation would give A B C.
    ASSERT_TRUE(s.MakeCurrent("/L/A.PRO", 2, true));
    EXPECT_EQ(Names(s), (std::vector<std::string>{"B", "C", "A"}));
    ASSERT_TRUE(s.MakeCurrent("/l/a.pro", 1, false));
    EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "C", "B"}));
    s.AutoSurvey.NextLineSelType = 2;
    EXPECT_FALSE(s.AdvanceSelection(true));

    // The argument is a line index, not a position in the selection: position 2 of A C B holds B,
    // yet C is the one that leaves.
    s.DeselectLine(2);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(s.GetLine(2)->Flags() & CSession::LineSelected);
    ASSERT_TRUE(s.SelectByRecord(3, "/L/a.pro", true));
    EXPECT_EQ(Names(s), (std::vector<std::string>{"C", "A", "B"}));
    s.DeselectAll();
    EXPECT_EQ(s.GetSelectionCount(), 0);
    s.SelectAll();
    EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "B", "C"}));
    // A position past the end gives an entry with LineIndex 0, which looks like a link to the
    // first line.
    EXPECT_EQ(s.GetSelectionEntry(9).LineIndex, 0);
}

TEST(SessionSelection, CleanSelectionDropsDuplicatesAndUnknownLines)
{
    CSession s;
    ThreeLines(s);
    PRIORITY duplicate = s.Selection[1];
    Kve::SetFieldText(duplicate.FileName, "/L/A.pro");
    PRIORITY unknown = s.Selection[0];
    unknown.RecordNumber = 42;
    s.Selection.push_back(duplicate);
    s.Selection.push_back(unknown);
    // The entry's file and record still name A. Unless the link is worked out again from those,
    // Names would begin with C.
    s.Selection[0].LineIndex = 2; // wrong link
    s.CleanSelection();
    EXPECT_EQ(Names(s), (std::vector<std::string>{"A", "B", "C"}));
}

TEST(SessionSelection, SortByNumberInName)
{
    CSession s;
    for (const char* name : {"line 10", "none", "L-3", "x9"})
        s.AppendLine(MakeLine("/l/a.pro", name, s.GetLineCount() + 1, {{0, 0}, {0, 10}}), true);
    s.SortSelection(3, true);
    // The values are compared as numbers, so 9 comes before 10. A name without a number counts as
    // the huge value checked below, which puts "none" last.
    EXPECT_EQ(Names(s), (std::vector<std::string>{"L-3", "x9", "line 10", "none"}));
    s.SortSelection(3, false);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"none", "line 10", "x9", "L-3"}));
    s.SortSelection(0, true);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"L-3", "line 10", "none", "x9"}));
    s.GetLine(3)->SetFlags(s.GetLine(3)->Flags() | CSession::LineStatus);
    s.SortSelection(5, true);
    EXPECT_EQ(Names(s).front(), "x9");
    EXPECT_EQ(NumberInName("abc"), 3.4028235e38);
    EXPECT_EQ(NumberInName("KP-12.5x"), -12.5);
}

TEST(SessionSelection, WaypointListAndClosestLine)
{
    CSession s;
    // The lines run to and fro: N1 ends at (0,100) near the start of S, and S ends at (10,0) near
    // the start of N2. Taking S out leaves two lines of the same direction in a row, and the
    // result is no longer 0.
    s.AppendLine(MakeLine("/l/a.pro", "N1", 1, {{0, 0}, {0, 100}}), true);
    s.AppendLine(MakeLine("/l/a.pro", "S", 2, {{10, 100}, {10, 0}}), true);
    s.AppendLine(MakeLine("/l/a.pro", "N2", 3, {{20, 0}, {20, 100}}), true);
    EXPECT_EQ(s.CheckWaypointList(), 0);
    s.DeselectLine(1);
    EXPECT_EQ(s.CheckWaypointList(), 42297);
    // N1 and N2 still follow each other, so the one-point line takes precedence in the result.
    s.AppendLine(MakeLine("/l/a.pro", "P", 4, {{5, 5}}), true);
    EXPECT_EQ(s.CheckWaypointList(), 42298);

    // The point is 1 from N2 and 19 from N1; S, only 9 away, is no longer selected. The result
    // tells whether the current line changed.
    EXPECT_TRUE(s.SelectClosestLine(19, 50));
    EXPECT_EQ(s.GetCurrentLine()->LineName(), "N2");
    EXPECT_FALSE(s.SelectClosestLine(19, 50)) << "already current";
}

TEST(SessionSelection, AutomaticReversal)
{
    CSession s;
    s.AppendLine(MakeLine("/l/a.pro", "E", 1, {{0, 0}, {100, 0}}), true);
    s.AutoSurvey.LineBearingType = 1;
    EXPECT_FALSE(s.AutoReverseCurrentLine(0, 0, -999.9));
    // The line's bearing is 90: a heading of 189 is 99 off and leaves it alone, 190 is 100 off and
    // turns it.
    EXPECT_FALSE(s.AutoReverseCurrentLine(0, 0, 189.0));
    EXPECT_TRUE(s.AutoReverseCurrentLine(0, 0, 190.0));
    EXPECT_TRUE(s.GetCurrentLine()->Flags() & CSession::LineReversed);

    s.AutoSurvey.LineBearingType = 2;
    CSession r;
    r.AutoSurvey.LineBearingType = 2;
    r.AppendLine(MakeLine("/l/a.pro", "R", 2, {{0, 0}, {100, 0}, {100, 100}}), true);
    // Type 2 goes by position: (10,0) is near the route's start, so nothing changes, while
    // (100,90) is 10 from its end, so the route is turned to begin at (100,100).
    EXPECT_FALSE(r.AutoReverseCurrentLine(10, 0, 0));
    EXPECT_TRUE(r.AutoReverseCurrentLine(100, 90, 0));
    EXPECT_NEAR(r.GetCurrentLine()->Sections().front().StartY(), 100, 1e-9);
    // The turned route now ends at (0,0), so going by position would turn it back; type 0 leaves
    // it as it is.
    r.AutoSurvey.LineBearingType = 0;
    EXPECT_FALSE(r.AutoReverseCurrentLine(0, 0, 0));
}

TEST(SessionSelection, MainAndWingLines)
{
    CSession s;
    s.AppendLine(MakeLine("/l/a.pro", "R", 4, {{0, 0}, {100, 0}, {100, 100}, {200, 150}}), true);
    sAddMainLine main{};
    Kve::SetFieldText(main.FileName, "/l/A.pro");
    main.RecordNumber = 4;
    main.WingEnabled = 1;
    main.WingOffset = 150.0f;
    s.SetMainLine(1, main);
    // No line has record 5, so the update has to empty this slot's file and record, and it gets no
    // wing line.
    sAddMainLine missing = main;
    missing.RecordNumber = 5;
    s.SetMainLine(2, missing);
    s.UpdateMainLines();
    EXPECT_EQ(Kve::FieldText(s.GetMainLine(0).Label), "Current Route");
    EXPECT_EQ(s.GetMainLine(1).Kind, 2);
    EXPECT_EQ(s.GetMainLine(2).RecordNumber, 0);
    EXPECT_EQ(Kve::FieldText(s.GetMainLine(2).FileName), "");
    EXPECT_EQ(&s.GetMainLine(42), &s.GetMainLine(9));
    ASSERT_NE(s.GetWingLine(1), nullptr);
    EXPECT_EQ(*s.GetWingLine(1), *s.GetLine(0)) << "offset above the maximum: the main line itself";
    EXPECT_TRUE(s.Options & CSession::OptionWingLines);
    EXPECT_EQ(s.GetWingLine(2), nullptr);
    EXPECT_EQ(s.CountResolvedMainLines(), 1);
    EXPECT_EQ(s.GetRunLine(), s.GetWingLine(1));
    EXPECT_TRUE(s.GetWingLine(1)->Flags() & CSession::LineFullSearch);

    main.WingOffset = 10.0f;
    s.SetMainLine(1, main);
    s.UpdateMainLines();
    const CSurveyLine* wing = s.GetWingLine(1);
    ASSERT_NE(wing, nullptr);
    // The same offset by shapely, mitred corners, to the right of the line.
    FILE* pipe = ::popen("/usr/bin/python3 -c \"from shapely.geometry import LineString; "
                         "c = LineString([(0,0),(100,0),(100,100),(200,150)]).parallel_offset(10, 'right', "
                         "join_style=2).coords; print(' '.join('%.9f %.9f' % p for p in c))\"",
                         "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[1024] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    // popen starts a shell, so a missing interpreter or module shows in this exit status, not as a
    // null pipe.
    ASSERT_EQ(::pclose(pipe), 0);
    std::istringstream in(std::string(buffer, n));
    std::vector<std::pair<double, double>> expected;
    for (double x, y; in >> x >> y;)
        expected.emplace_back(x, y);
    // The first section runs along +x, so its right side has negative y and the list should start
    // at (0,-10). A positive y means it starts at the far end, near (204.5, 141.1).
    if (!expected.empty() && expected.front().second > 0)
        std::reverse(expected.begin(), expected.end()); // older shapely gives the right side backwards
    // Three sections have four corners, hence the extra one. The counts must agree before the loop
    // indexes both lists; it compares the starts, and the last end follows separately.
    ASSERT_EQ(expected.size(), wing->GetSectionCount() + 1);
    for (std::size_t i = 0; i < wing->GetSectionCount(); ++i)
    {
        EXPECT_NEAR(wing->Sections()[i].StartX(), expected[i].first, 1e-6);
        EXPECT_NEAR(wing->Sections()[i].StartY(), expected[i].second, 1e-6);
    }
    EXPECT_NEAR(wing->Sections().back().EndX(), expected.back().first, 1e-6);
    EXPECT_NEAR(wing->Sections().back().EndY(), expected.back().second, 1e-6);

    // The offset made without the engine agrees with the engine's.
    CSurveyLine own;
    ASSERT_TRUE(OffsetLineParallel(*s.GetLine(0), 10.0, own));
    ASSERT_EQ(own.GetSectionCount(), wing->GetSectionCount());
    for (std::size_t i = 0; i < own.GetSectionCount(); ++i)
    {
        EXPECT_NEAR(own.Sections()[i].EndX(), wing->Sections()[i].EndX(), 1e-6);
        EXPECT_NEAR(own.Sections()[i].EndY(), wing->Sections()[i].EndY(), 1e-6);
    }
    EXPECT_EQ(wing->FileName(), s.GetLine(0)->FileName());
}

TEST(SessionSelection, AreaPolygonsOfRoutes)
{
    CSession s;
    s.AppendLine(MakeLine("/l/a.pro", "Box", 4, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}), false);
    s.AppendLine(MakeLine("/l/a.pro", "Single", 5, {{0, 0}, {10, 0}}), false);
    CAreaRule rule;
    rule.WhereFile = "/l/a.pro";
    rule.WhereLine = "Box";
    rule.WhereId = 4;
    s.AutoSurvey.AddAreaRule(rule);
    // This rule starts with a one-point polygon so that its clearing can be seen: record 5 is a
    // single section and ends with 0 points. The four corners of Box become 5 points, as the ring
    // repeats its first.
    rule.WhereId = 5;
    rule.Polygon.AddPoint(1, 1, 0);
    s.AutoSurvey.AddAreaRule(rule);
    EXPECT_EQ(s.RefreshAreaPolygons(), 2);
    ASSERT_EQ(s.AutoSurvey.AreaPolygons.size(), 1u);
    EXPECT_EQ(s.AutoSurvey.AreaPolygons[0].Polygon.GetCount(), 5u);
    EXPECT_EQ(s.AutoSurvey.AreaRules[0].Polygon.GetCount(), 5u);
    EXPECT_EQ(s.AutoSurvey.AreaRules[1].Polygon.GetCount(), 0u);

    struct Combo
    {
        std::vector<std::pair<std::string, int>> items;
        void ResetContent() { items.clear(); }
        void AddString(const std::string& t, int d) { items.emplace_back(t, d); }
        int GetCount() const { return static_cast<int>(items.size()); }
    } combo;
    EXPECT_EQ(s.FillAutoSurveyTypeChoices(combo), 6);
    EXPECT_EQ(combo.items[5].first, "Area based");
    // The box still holds the six earlier strings. A result of 3, not 9, shows that the helper
    // empties it first.
    EXPECT_EQ(CSession::FillLineDirectionChoices(combo), 3);
    EXPECT_EQ(combo.items[2].first, "Opposite to previous");
}
