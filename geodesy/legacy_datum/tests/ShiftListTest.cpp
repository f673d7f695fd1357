// The spheroid and shift definition lists, the shift file checks and the
// prime meridians of shift definitions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Klog.h"
#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_datum/CSpheroidList.h"
#include "geodesy/legacy_datum/DatumOptions.h"
#include "geodesy/legacy_datum/ShiftFileChecks.h"
#include "geodesy/legacy_datum/tests/WorkFolder.h"
#include "geodesy/legacy_projections/sEllipsoid.h"

using namespace legacy_datum_test;

TEST(SpheroidList, ReadsVersionsAndFindsEntries)
{
    // Must come before the list is used, because it switches the current directory in which
    // SPHEROID.DAT is looked up.
    WorkFolder folder;
    folder.WriteSpheroids();
    CSpheroidList list;
    ASSERT_TRUE(list.Exists());
    ASSERT_TRUE(list.Load());
    const CSpheroidInfo* wgs = list.FindById(23);
    ASSERT_TRUE(wgs);
    EXPECT_EQ(wgs->code, 7030);
    // The lookup by id also accepts the code, so 23 and 7030 lead to the same entry.
    EXPECT_EQ(list.FindById(7030), wgs);
    EXPECT_DOUBLE_EQ(wgs->semiMinor, 6378137 * (1 - 1 / 298.257223563));
    // Names match regardless of case and surrounding blanks.
    EXPECT_EQ(list.FindByName("  wgs 84 "), wgs);
    // Axes match within a tolerance: 1e-7 m off is found, 1 cm off is not.
    EXPECT_EQ(list.FindByAxes(6378137.0000001, 298.257223563), wgs);
    EXPECT_EQ(list.FindByAxes(6378137.01, 298.257223563), nullptr);

    // Version 0: ids by position; a comment line does not count; a record
    // in the header line is lost; a large 1/f makes a sphere.
    folder.Write("v0.dat", "Bessel*6377397.155*299.1528128\n"
                           "A*6378000*300\n# comment\n\nB*6370000*6356000\nC*6371000*0*12\n");
    // Reading replaces the five earlier entries. Bessel stands in the header line, so A gets id 1,
    // B id 2 and C id 3. B's third field, 6356000, is too large for an inverse flattening.
    ASSERT_TRUE(list.ReadFile("v0.dat"));
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.FindById(1)->name, "A");
    const CSpheroidInfo* b = list.FindById(2);
    EXPECT_EQ(b->inverseFlattening, 0);
    EXPECT_EQ(b->semiMinor, b->semiMajor);
    EXPECT_EQ(list.FindById(3)->code, 12);
    EXPECT_EQ(list.FindById(12), list.FindById(3));
    EXPECT_EQ(list.FindByAxes(6371000, 0), list.FindById(3));
    EXPECT_EQ(list.FindByAxes(6371000, 298), nullptr);
    EXPECT_FALSE(list.ReadFile("missing.dat"));
    // Equal axes give 0, the mark of a sphere, instead of a division by zero. Otherwise it is a /
    // (a - b), here 300 / 1.
    EXPECT_EQ(InverseFlattening(10, 10), 0);
    EXPECT_DOUBLE_EQ(InverseFlattening(300, 299), 300);
}

TEST(ShiftList, BuiltInDefinitionsOnDemand)
{
    // The built-in source is a precondition; WorkFolder switches the source to files and restores
    // it when destroyed.
    ASSERT_EQ(GetShiftListSource(), 1);
    CShiftList list;
    CShiftInfo* rd = list.Find(158);
    ASSERT_TRUE(rd);
    EXPECT_EQ(rd->description, "RDNAPTRANS correctiegrid");
    EXPECT_EQ(rd->projectionType, 14);
    // A definition is made at the first lookup and kept: the second one returns the same pointer
    // and the count stays 1.
    EXPECT_EQ(list.Find(158), rd);
    EXPECT_EQ(list.GetCount(), 1u);
    std::int32_t id, kind, type, count;
    // A failed lookup still writes the outputs: -1 for id, kind and type, and 7 as the parameter
    // count.
    EXPECT_FALSE(list.GetShift(12345, id, kind, type, count));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(count, 7);
    const CShiftInfo* greenwich = list.Find(8901);
    EXPECT_EQ(greenwich->kind, 8900);
    EXPECT_EQ(greenwich->description, "Greenwich");
    EXPECT_EQ(greenwich->value, 0);
    EXPECT_NEAR(list.Find(8903)->value, 2.33722917, 1e-8);
    EXPECT_EQ(list.Find(8903)->description, "Paris");
    EXPECT_NEAR(MeridianLongitude(8909), -17.666666667, 1e-9);
    // An id without a meridian gives 0, the same as Greenwich, so the result alone does not tell
    // them apart.
    EXPECT_EQ(MeridianLongitude(17), 0);
    EXPECT_TRUE(IsBuiltinShiftId(159));
    EXPECT_FALSE(IsBuiltinShiftId(2));
}

TEST(ShiftList, ReadsTheFileByVersion)
{
    WorkFolder folder;
    // The second field sets the definition type: A gives 1 and F gives 2. The first record ends in
    // CR LF and the others in LF, so both line ends must be read.
    folder.Write("SHIFTS.DAT", "# shifts\n# more\nV1\n"
                               "12,A,0,7,23,,Seven,1.0\r\n"
                               "157,F,15,7,6,BD72LB72,Belgium,0.01\n"
                               "\n# skipped\n"
                               "8903,A,8900,0,0,,Paris,2.2014025\n");
    CShiftList list;
    ASSERT_TRUE(list.IsAvailable());
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 3u);
    const CShiftInfo* seven = list.Find(12);
    EXPECT_EQ(seven->definitionType, 1);
    EXPECT_EQ(seven->kind, 0);
    EXPECT_EQ(seven->fromSpheroid, 7);
    EXPECT_EQ(seven->toSpheroid, 23);
    EXPECT_EQ(seven->parameterCount, 7);
    // For kind 15 the fifth field is a projection type, not a target spheroid, which therefore
    // stays 0.
    EXPECT_EQ(list.Find(157)->projectionType, 6);
    EXPECT_EQ(list.Find(157)->toSpheroid, 0);
    // The file writes meridians as degrees.minutes-seconds: 2.2014025 is 2° 20' 14.025", or
    // 2.337229 degrees.
    EXPECT_NEAR(list.Find(8903)->value, 2.337229, 1e-6);
    EXPECT_EQ(list.Find(8903)->parameterCount, 1);
    EXPECT_EQ(list.Find(158), nullptr); // nothing on demand from a file

    // No "V" line: the first line is lost, the rest is version 0.
    folder.Write("v0.dat", "4,A,1,2,,,1\n5,F,2,24,grid,Grid,0.5\n");
    ASSERT_TRUE(list.ReadFile("v0.dat"));
    ASSERT_EQ(list.GetCount(), 1u);
    const CShiftInfo* grid = list.Find(5);
    EXPECT_EQ(grid->definitionType, 2);
    // Version 0 records have no kind field, so the kind stays -1 and the spheroids follow directly
    // after the letter.
    EXPECT_EQ(grid->kind, -1);
    EXPECT_EQ(grid->fromSpheroid, 2);
    EXPECT_EQ(grid->toSpheroid, 24);
    EXPECT_EQ(grid->name, "grid");
    EXPECT_EQ(grid->parameterCount, 7);
    EXPECT_EQ(grid->value, 0.5);
}

TEST(ShiftFileChecks, FilesByKindAndTheirCheck)
{
    WorkFolder folder;
    folder.Write("SHIFTS.DAT", "V1\n"
                               "2,F,2,5,24,conus.las,NADCON,0.15\n"
                               "12,F,12,7,23,NTV2_0.GSB,NTv2,0.1\n"
                               "13,F,13,7,23,corr,Grid,0.1\n"
                               "53,A,6,1,24,,OSTN02,0.1\n"
                               "8903,A,8900,0,0,,Paris,2.2014025\n"
                               "20,A,0,7,23,,Seven,1\n");
    int kind;
    std::string f1, f2;
    EXPECT_EQ(ShiftDefinitionFiles(2, kind, f1, f2), 2);
    EXPECT_EQ(f1, "conus.las.las");
    EXPECT_EQ(f2, "conus.las.los");
    // The return value is the number of files needed: kind 12 uses the name as it stands, kind 13
    // adds E.bin and N.bin. A meridian needs 0 files, and an unknown id gives -1.
    EXPECT_EQ(ShiftDefinitionFiles(12, kind, f1, f2), 1);
    EXPECT_EQ(f1, "NTV2_0.GSB");
    EXPECT_EQ(ShiftDefinitionFiles(13, kind, f1, f2), 2);
    EXPECT_EQ(f1, "corrE.bin");
    EXPECT_EQ(f2, "corrN.bin");
    EXPECT_EQ(ShiftDefinitionFiles(99, kind, f1, f2), -1);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(ShiftDefinitionFiles(8903, kind, f1, f2), 0);
    // A meridian is captioned with its description, whereas kind 0 gets a fixed text and not its
    // description "Seven".
    EXPECT_EQ(ShiftCaption(8903, 8900, false), "Paris");
    EXPECT_EQ(ShiftCaption(20, 0, false), "7-Parameter");

    std::vector<std::string> lines;
    Klog::SetLevel(5);
    Klog::SetFlags(8);
    // Declared after lines, so the connection ends before the vector that the lambda writes to is
    // destroyed.
    boost::signals2::scoped_connection c = Klog::GetSubscribers().connect(
        [&](const CKVETime&, Klog::eSeverity, const std::string& t) { lines.push_back(t); });
    EXPECT_EQ(CheckShiftFiles(0, true), 0u);
    EXPECT_EQ(CheckShiftFiles(20, true), 0u);
    // An unknown id gives 32, while missing files give 512 below. Id 0 and the seven-parameter
    // shift need no files and give 0.
    EXPECT_EQ(CheckShiftFiles(99, false), 32u);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(CheckShiftFiles(13, true), 512u);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Grid Shift Files corrE.bin and corrN.bin were not found"),
              std::string::npos);
    // The record of shift 53 has an empty file name, yet two grid files are still required. They
    // are looked for in the Shift folder.
    EXPECT_EQ(CheckShiftFiles(53, true), 512u);
    folder.Write("Shift/OSTN02E.BIN", "x");
    folder.Write("Shift/OSTN02N.BIN", "x");
    EXPECT_EQ(CheckShiftFiles(53, true), 0u);
    // One byte is enough to pass, so a result of 0 does not mean that the grid can be read.
    folder.Write("Shift/NTV2_0.GSB", "x");
    EXPECT_EQ(CheckShiftFiles(12, false), 0u);
}

TEST(ShiftFileChecks, PrimeMeridianOfADatum)
{
    WorkFolder folder;
    folder.Write("SHIFTS.DAT", "V1\n8903,A,8900,0,0,,Paris,2.2014025\n20,A,0,7,23,,Seven,1\n");
    auto e = sEllipsoid::FromInverseFlattening("Clarke 1880", 6378249.2, 0, 293.466021, 1, 1);
    sDatumRecord d{};
    d.optionShiftId = 20;
    // Shift 20 exists but is no meridian, so nothing is attached and the call returns false.
    EXPECT_FALSE(AttachPrimeMeridian(d, *e));
    d.optionShiftId = 8903;
    ASSERT_TRUE(AttachPrimeMeridian(d, *e));
    EXPECT_EQ(e->primeMeridian->Code(), 8900);
    EXPECT_EQ(e->primeMeridian->Name(), "Paris");
    // Longitude() is in radians, hence the factor to degrees before comparing with the file's 2°
    // 20' 14.025".
    EXPECT_NEAR(e->primeMeridian->Longitude() * 57.29577951308232, 2.337229, 1e-6);
    double x = 1, y = 0;
    // Both calls change x and y in place, and the second must undo the first.
    e->primeMeridian->RotateToGreenwich(x, y);
    e->primeMeridian->RotateFromGreenwich(x, y);
    EXPECT_NEAR(x, 1, 1e-15);
    EXPECT_NEAR(y, 0, 1e-15);
}
