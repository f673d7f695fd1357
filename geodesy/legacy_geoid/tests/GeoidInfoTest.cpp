/*
 * Tests model records and lists against the built-in models and against a model list written to a
 * test folder. The expected results follow a record from look-up by id, through the checks and
 * their flags, to saving it as a user model and reading it back. A last test feeds hand-made file
 * headers to the reading of extents. Log settings are shared by the whole process, so the test
 * that changes them puts them back.
 */
#include "geodesy/legacy_geoid/CGeoidInfo.h"
#include "geodesy/legacy_geoid/CGeoidList.h"
#include "geodesy/legacy_geoid/HeightModelChecks.h"

#include "GeoidTestFolder.h"

#include "core/CMarkup.h"
#include "core/Klog.h"

#include <boost/signals2/connection.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace
{
// The order of the elements is part of the test. The disabled model 5 stands first, so a reader
// that took the first match would return "Off", and ShortName stands before DatumName, where the
// record reader does not find it.
const char* kModels =
    "\t<GeoidModel id=\"5\" status=\"Disabled\"><GeoidName>Off</GeoidName></GeoidModel>\r\n"
    "\t<GeoidModel id=\"5\" status=\"enabled\"><GeoidName>Five</GeoidName>"
    "<ShortName>skipped: before DatumName</ShortName><DatumName>Geoid - Five</DatumName>"
    "<CalcOption>spline</CalcOption><FileOption>gtx</FileOption><StDev>0.25</StDev></GeoidModel>\r\n"
    "\t<GeoidModel id=\"7\" status=\"fixed\"><GeoidName>Seven</GeoidName><DatumName>Geoid - Seven</DatumName></GeoidModel>\r\n";
const char* kLevels =
    "\t<LevelModel id=\"1013\" status=\"disabled\"><GeoidName>Tide</GeoidName><StDev>0.1</StDev></LevelModel>\r\n";
} // namespace

TEST(GeoidInfo, BuiltInRecordsAndSizes)
{
    // Ids without a record fall back to record 0 instead of failing, so a caller has to compare Id
    // with the id it asked for.
    for (int id : {-3, 999, 7})
    {
        const CGeoidInfo r(id); // source 1 without a registry: only built-ins
        EXPECT_EQ(r.Id, 0) << id;
        EXPECT_EQ(r.GeoidName, "Datum Ellipsoid");
    }
    const CGeoidInfo user(900);
    EXPECT_EQ(user.Id, 900);
    EXPECT_EQ(user.CalcOption, 32);
    EXPECT_EQ(user.FileOption, 42);
    EXPECT_DOUBLE_EQ(user.StDev, 0.05);
    EXPECT_EQ(CGeoidInfo(1000).ShortName, "No Level Correction");

    CGeoidInfo r;
    r.LatStep = r.LonStep = 0.5;
    // The default extent is the whole globe: 180 / 0.5 + 1 = 361 rows and 360 / 0.5 + 1 = 721
    // columns.
    r.UpdateGridSize();
    EXPECT_EQ(r.Rows, 361);
    EXPECT_EQ(r.Cols, 721);
    EXPECT_EQ(r.Count, 361 * 721);
    r.LatStep = 0.25;
    // LatStep was changed without UpdateGridSize, yet the copy has 180 / 0.25 + 1 = 721 rows:
    // copying works the size out anew.
    const CGeoidInfo copy(r);
    EXPECT_EQ(copy.Rows, 721);
    r.LonStep = 0;
    r.UpdateGridSize();
    // A step of zero gives the invalid count instead of a division by zero.
    EXPECT_EQ(r.Count, -999);

    // The two deviations combine as the root of the sum of squares: 0.05 and 0.05 give 0.0707.
    EXPECT_NEAR(GetHeightModelsStDev(900, 1900), 0.070711, 1e-6);
    EXPECT_DOUBLE_EQ(GetHeightModelsStDev(1, 1000), 0.1);
    EXPECT_DOUBLE_EQ(GetHeightModelsStDev(-4, 0), 0.0);
    std::int32_t combined = 0, g = 0, l = 0;
    EXPECT_TRUE(JoinHeightModelId(combined, 7, 1013, false));
    // The level id fills the upper 16 bits and the geoid id the lower 16: 1013 and 7 make
    // 66387975.
    EXPECT_EQ(combined, 1013 * 65536 + 7);
    EXPECT_TRUE(SplitHeightModelId(combined, g, l, false));
    EXPECT_EQ(g, 7);
    EXPECT_EQ(l, 1013);
    std::string text;
    // Models 1 and 1000 need no file, so empty names raise no flag and nothing is reported.
    EXPECT_EQ(CheckHeightModels(1, 1000, "", "", nullptr, text, 1), 0u);
    EXPECT_TRUE(text.empty());
    // Flag 0x4 needs just one of the two models: level 1000 is no correction, geoid 5 is enough.
    EXPECT_EQ(UsesHeightModels(5, 1000, "", "", nullptr, 0), 4u);
    std::string geoidFile, levelFile = "nowhere.bfzvom";
    // The names are passed by reference, hence the two variables. The flags add up: the level file
    // that is not resolved brings 0x800 on top of 0x400.
    EXPECT_EQ(ResolveHeightModelFiles(900, 1900, geoidFile, levelFile, nullptr, 0), 0x400u | 0x800u);
}

TEST(GeoidInfo, ModelListFileRecordsAndLists)
{
    GeoidTestFolder folder;
    folder.WriteModelList(kModels, kLevels);
    const CGeoidInfo five(5);
    EXPECT_EQ(five.Id, 5);
    EXPECT_EQ(five.GeoidName, "Five"); // the disabled twin is passed over
    EXPECT_EQ(five.DatumName, "Geoid - Five");
    EXPECT_EQ(five.ShortName, "Horizontal Datum"); // stood before DatumName: not found
    EXPECT_EQ(five.CalcOption, 11);
    EXPECT_EQ(five.FileOption, 28);
    EXPECT_EQ(CGeoidInfo(1013).GeoidName, "Tide"); // level models whatever their status
    EXPECT_EQ(CGeoidInfo(8).Id, 0);
    // The root of 0.0625 + 0.01, about 0.269; the deviation of the disabled level model counts as
    // well.
    EXPECT_NEAR(GetHeightModelsStDev(5, 1013), std::sqrt(0.25 * 0.25 + 0.1 * 0.1), 1e-12);
    std::string text;
    // An unknown id is told by the flag alone; the report text stays empty even at report level 1.
    EXPECT_EQ(CheckHeightModels(8, 1000, "", "", nullptr, text, 1), 0x40u);
    EXPECT_TRUE(text.empty());

    CGeoidList all(2, 0, -1, false);
    std::vector<int> ids;
    for (int id = all.GetFirstId(); CGeoidList::IsValidId(id); id = all.GetNextId())
        ids.push_back(id);
    // The disabled element is listed too, as the record its id builds.
    EXPECT_EQ(ids, (std::vector<int>{5, 5, 7}));
    EXPECT_EQ(all.GeoidModels()[0].GeoidName, "Off");
    // With the last argument true the disabled element is left out, so 5 appears once.
    CGeoidList usable(0, 0, -1, true);
    ids.clear();
    for (int id = usable.GetFirstId(); CGeoidList::IsValidId(id); id = usable.GetNextId())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{5, 7}));
    EXPECT_TRUE(CGeoidList::IsSourceAvailable());
}

TEST(GeoidInfo, AnUndefinedModelIsLoggedOnceWithItsId)
{
    GeoidTestFolder folder;
    folder.WriteModelList(kModels, kLevels);
    std::vector<std::string> logged;
    // Both setters return the earlier value, which is kept to restore the log after the block.
    const std::int32_t level = Klog::SetLevel(5), flags = Klog::SetFlags(8);
    {
        // The connection ends with this block, so `logged` receives nothing after the calls under
        // test.
        boost::signals2::scoped_connection listening = Klog::GetSubscribers().connect(
            [&logged](const CKVETime&, Klog::eSeverity, const std::string& text) { logged.push_back(text); });
        std::string text;
        EXPECT_EQ(CheckHeightModels(41, 1000, "", "", nullptr, text, 0), 0x40u);
        EXPECT_TRUE(logged.empty()) << "report level 0 reports nothing";
        EXPECT_EQ(CheckHeightModels(41, 1000, "", "", nullptr, text, 1), 0x40u);
        EXPECT_TRUE(text.empty());
        // Model 41 has been logged by the call before, so this one returns the flag without a new
        // entry, though it goes through another function.
        EXPECT_EQ(CheckGeoidModelId(41, nullptr, 1), 0x40u);
        EXPECT_EQ(CheckHeightModels(5, 1042, "", "", nullptr, text, 1), 0x80u);
    }
    Klog::SetLevel(level);
    Klog::SetFlags(flags);
    // Comes after the settings are restored, because a failed ASSERT leaves the test at once.
    // Three calls found an unknown model at report level 1, for two different ids.
    ASSERT_EQ(logged.size(), 2u);
    // The blanks around the number keep it from matching inside a longer one such as 1041.
    EXPECT_NE(logged[0].find(" 41 "), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find(" 1042 "), std::string::npos) << logged[1];
}

TEST(GeoidInfo, BuiltInListWalks)
{
    CGeoidList both(2, 0, -1, false);
    std::vector<int> ids;
    for (int id = both.GetFirstId(); CGeoidList::IsValidId(id); id = both.GetNextId())
        ids.push_back(id);
    // Id 0 is a proper entry, so a walk has to end on IsValidId and not on zero.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 900, 1900}));
    CGeoidList levels(1, 1001, -1, false);
    EXPECT_EQ(levels.GetFirstId(), 1900);
    // -1 marks the end of the walk.
    EXPECT_EQ(levels.GetNextId(), -1);
}

TEST(GeoidInfo, UserModelsAreSavedEscapedAndReadBack)
{
    GeoidTestFolder folder;
    folder.WriteModelList(kModels, kLevels);
    CGeoidInfo user;
    user.Id = 150;
    // The angle brackets, the ampersand and the quotes would break the XML if they were written
    // unescaped; xmllint and the reading back below both depend on this.
    user.GeoidName = "Harbour <A&B> \"2026\"";
    user.DatumName = "Harbour datum";
    user.CalcOption = 10;
    user.FileOption = 10;
    user.DataOption = 14;
    user.FileType = 0x8000;
    const std::string saved = UserModelListFilePath();
    // The Geoid folder is not made by the save: without it nothing is written.
    EXPECT_FALSE(user.SaveAsUserModel());
    std::filesystem::create_directories(std::filesystem::path(saved).parent_path());
    ASSERT_TRUE(user.SaveAsUserModel());
    // Binary, so that the CR of each line end survives for the checks below.
    std::ifstream in(saved, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t marker = text.find("<!-- GEOID_LINES = 900");
    ASSERT_NE(marker, std::string::npos);
    const std::size_t start = text.find("<!-- User created model");
    // The new block has to go in before the marker comment; the text between the two is what gets
    // examined.
    ASSERT_LT(start, marker);
    const std::string block = text.substr(start, marker - start);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 26);
    EXPECT_NE(block.find("\r\n"), std::string::npos);
    // The text form writes the mask with three decimals, the document form further down with six.
    EXPECT_NE(block.find("<Mask>-999.000</Mask>"), std::string::npos);
    EXPECT_EQ(GeoidTestFolder::Run("xmllint --noout '" + saved + "' 2>&1 && echo ok"), "ok\n");

    // The saved file is now the one found (shared folder): the name reads back.
    std::filesystem::remove(folder.path / "Geoid/GEOIDMODELS.xml");
    const CGeoidInfo back(150);
    EXPECT_EQ(back.Id, 150);
    EXPECT_EQ(back.GeoidName, user.GeoidName);
    EXPECT_EQ(back.DataOption, 14);

    // Ids outside the user ranges change nothing and still succeed.
    CGeoidInfo other;
    other.Id = 50;
    std::string unchanged = "<!-- GEOID_LINES = 900 -->";
    EXPECT_FALSE(other.InsertUserModelText(unchanged));
    EXPECT_TRUE(other.SaveAsUserModel());

    // The document form.
    CMarkup doc;
    // WriteElements adds at the document's current position, so the root must exist and be entered
    // first.
    doc.SetDoc("<GEOIDMODELS/>");
    doc.FindElem("GEOIDMODELS");
    doc.IntoElem();
    EXPECT_TRUE(user.WriteElements(doc));
    EXPECT_NE(doc.GetDoc().find("<Mask>-999.000000</Mask>"), std::string::npos);

    // An unwritable folder: false, and the file found before stays.
    const std::filesystem::path geoidFolder = std::filesystem::path(saved).parent_path();
    std::filesystem::remove(saved);
    folder.WriteModelList(kModels, kLevels);
    // A plain file in place of the folder makes the save fail whatever rights the test runs with;
    // permission bits would not stop root.
    std::filesystem::remove_all(geoidFolder);
    folder.Write("common/blocker", "x");
    std::filesystem::create_directories(geoidFolder.parent_path());
    std::ofstream(geoidFolder) << "a file where the folder should be";
    EXPECT_FALSE(user.SaveAsUserModel());
}

TEST(GeoidInfo, ModelFileExtents)
{
    GeoidTestFolder folder;
    // Writes the bytes as a model file and returns the result together with the record, since some
    // cases check fields and others just the failure.
    auto extents = [&](int option, const std::string& name, const std::string& bytes) {
        folder.Write(name, bytes);
        CGeoidInfo r;
        r.FileOption = option;
        r.GeoidFile = (folder.path / name).string();
        const bool ok = r.ReadFileExtents();
        return std::make_pair(ok, r);
    };
    // GTX big-endian (egm96) and its VERTCON-named twin.
    std::ifstream in(kEgm96, std::ios::binary);
    // The 40 header bytes are enough, as no grid value is read.
    std::string head(40, '\0');
    in.read(head.data(), 40);
    auto [ok, r] = extents(28, "VERTCON_N.gtx", head);
    EXPECT_TRUE(ok);
    EXPECT_EQ(r.ByteOrder, -1);
    EXPECT_DOUBLE_EQ(r.MaxLat, 90.0);
    // 1440 columns of 0.25 from -180: the last is at -180 + 1439 * 0.25.
    EXPECT_DOUBLE_EQ(r.MaxLon, 179.75);
    EXPECT_DOUBLE_EQ(r.Factor, -0.001);
    EXPECT_DOUBLE_EQ(r.Mask, -88.8888);
    // Reading the same record again must not apply the factor twice, which would make it 0.000001.
    r.ReadFileExtents();
    EXPECT_DOUBLE_EQ(r.Factor, -0.001);

    std::string nga(4, '\0');
    // 86400 / 4 = 21600 columns, so 360 / 21600 is one minute.
    const std::int32_t length = 86400;
    std::memcpy(nga.data(), &length, 4);
    auto [ngaOk, ngaRecord] = extents(16, "a.nga", nga);
    EXPECT_TRUE(ngaOk);
    EXPECT_NEAR(ngaRecord.LatStep, 1.0 / 60.0, 1e-12);
    // 40000 / 4 = 10000 is neither of the two accepted widths, 8640 and 21600.
    const std::int32_t bad = 40000;
    std::memcpy(nga.data(), &bad, 4);
    EXPECT_FALSE(extents(16, "b.nga", nga).first);

    std::string byn(80, '\0');
    const double scale = 1000;
    std::memcpy(byn.data() + 24, &scale, 8);
    // The low byte of a little-endian 16-bit field that has to read 4 for the header to be
    // accepted.
    byn[32] = 4;
    auto [bynOk, bynRecord] = extents(17, "a.byn", byn);
    EXPECT_TRUE(bynOk);
    EXPECT_DOUBLE_EQ(bynRecord.Factor, 0.001);
    // The mask is scaled like the values: 9999 * 0.001.
    EXPECT_DOUBLE_EQ(bynRecord.Mask, 9.999);

    std::string ife(72, '\0');
    const std::int32_t minutes = 30; // -0 degrees 30 minutes reads +0.5
    // Each bound takes 12 bytes and its minutes start at byte 4, so this sets the first one,
    // MinLat.
    std::memcpy(ife.data() + 4, &minutes, 4);
    EXPECT_DOUBLE_EQ(extents(12, "a.ife", ife).second.MinLat, 0.5);

    CGeoidInfo offsetModel = CGeoidInfo::MakeBuiltIn(900);
    // File option 42 is not one that is read from a file, so the reading fails and Count stays
    // invalid.
    EXPECT_FALSE(offsetModel.ReadFileExtents());
    EXPECT_EQ(offsetModel.Count, -999);
}
