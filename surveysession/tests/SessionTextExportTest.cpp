// The selection as text: database changes, records per kind, CR LF.

#include "SessionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using SessionTest::MakeLine;


// The selection goes from A.pro to B.pro and back to A.pro, so the export has to deal with a
// return to an earlier database. It also covers a point, a reversed line and a route, and the last
// line must stay out because it is not selected.
TEST(SessionTextExport, EqualsTheGoldenFile)
{
    CSession s;
    s.AppendLine(MakeLine("/db/A.pro", "Pt", 1, {{10.25, 20.5}}), true);
    CSurveyLine reversed = MakeLine("/db/A.pro", "Line 2", 2, {{0, 0}, {0, 100}});
    reversed.Reverse(false);
    s.AppendLine(reversed, true);
    s.AppendLine(MakeLine("/db/B.pro", "Route", 5, {{0, 0}, {100, 0}, {100, 100}, {200, 100}}), true);
    s.AppendLine(MakeLine("/db/A.pro", "Line 3", 3, {{5, 5}, {5, 55}}), true);
    s.AppendLine(MakeLine("/db/C.pro", "Unselected", 4, {{5, 5}, {5, 55}}), false);
    TempFolder folder;
    const auto path = folder / "selection.txt";
    ASSERT_TRUE(s.ExportSelectionText(path.string()));
    // ReadText opens files in binary mode, so line ends count in the comparison too.
    EXPECT_EQ(ReadText(path), ReadText(std::filesystem::path(KVE_TEST_DATA_DIR) / "selection-export.txt"));
}

TEST(SessionTextExport, NothingWithoutACurrentLine)
{
    TempFolder folder;
    const auto path = folder / "none.txt";
    CSession s;
    EXPECT_FALSE(s.ExportSelectionText(path.string()));
    s.AppendLine(MakeLine("/db/A.pro", "L", 1, {{0, 0}, {0, 1}}), true);
    s.AppendLine(MakeLine("/db/A.pro", "M", 2, {{0, 0}, {0, 1}}), true);
    // M is still selected, but the first entry no longer qualifies, so there is no current line
    // and not even an empty file may be left.
    s.GetLine(0)->SetFlags(s.GetLine(0)->Flags() & ~CSession::LineSelected);
    EXPECT_FALSE(s.ExportSelectionText(path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
    s.GetLine(0)->SetFlags(s.GetLine(0)->Flags() | CSession::LineSelected);
    // The selection is valid again; this fails because the folder does not exist.
    EXPECT_FALSE(s.ExportSelectionText((folder / "no folder" / "x.txt").string()));
    ASSERT_TRUE(s.ExportSelectionText(path.string()));
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("PRO="), text.rfind("PRO=")) << "one database, one PRO line";
}
