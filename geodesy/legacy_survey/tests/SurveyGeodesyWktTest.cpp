// Survey database geodesy as WKT and back: header lists written record by
// record give a WKT text whose records convert points as the originals do,
// a second round trip writes the same records, the projected CRS is
// recognised by projinfo, the vertical datum record is merged, the upgrade
// hook adds the text, and the front end's set-ups agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "geodesy/legacy_datum/CDatumTrafo.h"
#include "geodesy/legacy_datum/DatumDefinitionRecords.h"
#include "geodesy/legacy_datum/Geo2FrontEnd.h"
#include "geodesy/legacy_survey/CGeoTransformBase.h"
#include "geodesy/legacy_survey/GeodeticRecordCollector.h"
#include "geodesy/legacy_survey/SetupFromHeaderList.h"
#include "geodesy/legacy_survey/SurveyGeodesyWkt.h"
#include "geodesy/legacy_survey/ProgramGeodesy.h"
#include "geodesy/legacy_survey/tests/HeaderListBuilder.h"
#include "geodesy/legacy_survey/tests/NTv2SurveyRecords.h"
#include "geodesy/legacy_survey/tests/TransformTestSupport.h"
#include "geodesy/setup/geo2_startup.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/tests/SurveyGeodesyFixtures.h"
#include "surveydb/HeaderBlobs.h"

using namespace legacy_survey_test;

namespace
{
using transform_test::RunCommand;

const TransformationValues Seven{-89.5, -93.8, -123.1, 0.156, 0.0, -1.2, 1.2};

struct ListCase
{
    const char* name;
    int kind;
    int convention;
    bool timeDependent;
    double verticalOffset; // record 228 with a fixed offset when not 0
    bool geoidModel;       // record 228 with EGM96 on WGS 84
};

const ListCase ListCases[] = {
    {"position vector", 0, 0, false, 0, false},
    {"coordinate frame", 0, 1, false, 0, false},
    {"time dependent", 20, 1, true, 0, false},
    {"vertical offset", 0, 0, false, 2.5, false},
    {"geoid model", 0, 0, false, 0, true},
};

constexpr std::int32_t Egm96Id = 7;

/// Registries that know EGM96 (proj-data's grid) under `Egm96Id`.
std::shared_ptr<KveTest::test_registries> Egm96Registries()
{
    auto registries = std::make_shared<KveTest::test_registries>();
    auto egm96 = std::make_shared<Kve::geo2::grid_model_parameters>();
    egm96->set_code(Egm96Id, false);
    egm96->set_name("egm96_15.gtx");
    egm96->set_folder("/usr/share/proj", false);
    egm96->set_file_name("egm96_15.gtx", false);
    egm96->set_file_format(9, false);
    egm96->set_file_unit_kind(1, false);
    registries->geoids[Egm96Id] = egm96;
    return registries;
}

CHdrList MakeList(const ListCase& c)
{
    HeaderListBuilder b = Ed50Utm31();
    b.Transformation(2, 1, c.kind, Seven, c.convention, 0);
    if (c.timeDependent)
    {
        b.Rates(2, 1, {0.01, -0.02, 0.03, 0.001, 0.002, -0.003, 0.01}, c.convention);
        b.Epoch(2, 1, 1, 2010, 2020);
    }
    if (c.verticalOffset != 0 || c.geoidModel)
    {
        sVerticalDatumRecord r;
        InitVerticalDatumRecord(r, 0);
        for (sDatumDef* d : {&r.setupDefinition, &r.definition})
        {
            d->fixedVerticalOffset = c.verticalOffset;
            if (!c.geoidModel)
                continue;
            d->geoidModelId = Egm96Id;
            d->geoidDatumNumber = -2; // WGS 84
            std::strcpy(d->geoidFileName, "egm96_15.gtx");
        }
        b.list.AddRecord(228, sizeof r, &r, -1);
    }
    return b.RoundTrip();
}

std::string WktOf(CHdrList& list)
{
    std::string text;
    EXPECT_TRUE(GeodesyAsWkt(list, text));
    return text;
}

/// The records without the text record and its blobs.
Kve::geo2::db::geodetic_record_map RecordsWithoutText(const CHdrList& list)
{
    auto records = CollectGeodeticRecords(list);
    records.erase(272);
    return records;
}

sVerticalDatumRecord VerticalRecord(const CHdrList& list)
{
    sVerticalDatumRecord r;
    std::memcpy(&r, list.FindEntry(228, 1)->pData(), sizeof r);
    return r;
}

/// The text with the value of its time stamp emptied: the text carries the
/// time it was written.
std::string WithoutTimestamp(std::string text)
{
    const std::string key = "PARAMETER[\"timestamp\",\"";
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << text;
    if (at == std::string::npos)
        return text;
    const std::size_t start = at + key.size();
    const std::size_t end = text.find('"', start);
    EXPECT_EQ(end - start, 20u) << "UTC time as YYYY-MM-DDThh:mm:ssZ: " << text.substr(start, end - start);
    EXPECT_EQ(text[end - 1], 'Z');
    return text.erase(start, end - start);
}

/// The PROJCS node of a text (up to its matching bracket).
std::string ProjectedNode(const std::string& text)
{
    const std::size_t start = text.find("PROJCS[");
    if (start == std::string::npos)
        return {};
    int depth = 0;
    for (std::size_t i = start; i < text.size(); ++i)
    {
        depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
        if (text[i] == ']' && depth == 0)
            return text.substr(start, i - start + 1);
    }
    return {};
}

TEST(SurveyGeodesyWkt, RoundTripsConvertAsTheOriginals)
{
    const KveTest::connected_registries connected(Egm96Registries());
    for (const ListCase& c : ListCases)
    {
        SCOPED_TRACE(c.name);
        CHdrList original = MakeList(c);
        const std::string wkt = WktOf(original);
        ASSERT_FALSE(wkt.empty());
        EXPECT_EQ(original.CountRecords(272), 1);

        CHdrList rebuilt;
        ASSERT_TRUE(SetGeodesyFromWkt(rebuilt, false, wkt));
        const std::string again = WktOf(rebuilt);
        CHdrList second;
        ASSERT_TRUE(SetGeodesyFromWkt(second, false, again));
        EXPECT_EQ(RecordsWithoutText(second), RecordsWithoutText(rebuilt)) << "second round trip";
        EXPECT_EQ(WithoutTimestamp(WktOf(second)), WithoutTimestamp(again)) << "second round trip";
        const sDatumDef& kept = VerticalRecord(rebuilt).setupDefinition;
        EXPECT_EQ(kept.fixedVerticalOffset, c.verticalOffset);
        if (c.geoidModel)
        {
            EXPECT_EQ(kept.geoidModelId, Egm96Id);
            EXPECT_EQ(kept.geoidDatumNumber, -2);
            EXPECT_STREQ(kept.geoidFileName, "egm96_15.gtx");
        }

        CDatumTrafo from, to;
        LoadFromHeaderList(from, original, nullptr, 0, -2, 0);
        LoadFromHeaderList(to, rebuilt, nullptr, 0, -2, 0);
        ASSERT_EQ(from.GetState(), 2);
        ASSERT_EQ(to.GetState(), 2);
        std::mt19937 random(31);
        std::uniform_real_distribution<double> easting(300000, 700000), northing(4500000, 6500000),
            height(-50, 500);
        for (int i = 0; i < 1000; ++i)
        {
            double a[3] = {easting(random), northing(random), height(random)};
            double b[3] = {a[0], a[1], a[2]};
            from.TransformPoint(a, 1, 0, 0, -2, false);
            to.TransformPoint(b, 1, 0, 0, -2, false);
            ASSERT_NEAR(a[0], b[0], 1e-9) << i;
            ASSERT_NEAR(a[1], b[1], 1e-9) << i;
            ASSERT_NEAR(a[2], b[2], 1e-3) << i;
        }
    }
}

TEST(SurveyGeodesyWkt, ProjinfoIdentifiesTheProjectedCrs)
{
    CHdrList list = MakeList(ListCases[0]);
    const std::string node = ProjectedNode(WktOf(list));
    ASSERT_FALSE(node.empty());
    const std::string path =
        ::testing::TempDir() + "identify_" + std::to_string(::getpid()) + ".wkt";
    std::ofstream(path) << node;
    const std::string out = RunCommand("projinfo --identify @" + path + " 2>/dev/null");
    std::remove(path.c_str());
    EXPECT_NE(out.find("EPSG:23031"), std::string::npos) << out << node;
}

TEST(SurveyGeodesyWkt, TextRecordIsWrittenOnceAndKeepsItsReference)
{
    CHdrList list = MakeList(ListCases[0]);
    EXPECT_TRUE(EnsureGeodesyWkt(list));
    const std::vector<std::uint8_t> reference = list.FindEntry(272, 1)->data;
    EXPECT_FALSE(EnsureGeodesyWkt(list)) << "a record 272 is there";
    EXPECT_TRUE(StoreGeodesyAsWkt(list));
    EXPECT_EQ(list.CountRecords(272), 1);
    EXPECT_EQ(list.FindEntry(272, 1)->data, reference);

    std::string stored;
    std::int32_t blob = -1;
    GetWkt(list, stored, blob);
    CHdrList copy = list;
    EXPECT_TRUE(RebuildGeodesyFromStoredWkt(copy, true));
    EXPECT_EQ(copy.CountRecords(13), 2);
    EXPECT_FALSE(SetGeodesyFromWkt(copy, false, ""));
    const auto before = CollectGeodeticRecords(copy);
    EXPECT_FALSE(SetGeodesyFromWkt(copy, false, "PROJCS[nothing"));
    EXPECT_EQ(CollectGeodeticRecords(copy), before) << "an unreadable text changes nothing";
}

/// A text the header records cannot hold in full (no map projection): the
/// records are still replaced by what could be written, and the answer is true.
TEST(SurveyGeodesyWkt, TextWithoutProjectionStillReplacesTheRecords)
{
    CHdrList list = MakeList(ListCases[0]);
    ASSERT_EQ(list.CountRecords(13), 2);
    ASSERT_GT(list.CountRecords(17), 0);
    const std::string geographic =
        "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
    EXPECT_TRUE(SetGeodesyFromWkt(list, false, geographic));
    EXPECT_EQ(list.CountRecords(13), 1);
    EXPECT_EQ(list.CountRecords(17), 0) << "the old projection is gone";
    EXPECT_EQ(list.CountRecords(206), 0);
    const sHdrEntry* datum = list.FindEntry(13, 1);
    ASSERT_NE(datum, nullptr);
    double semiMajor = 0;
    std::memcpy(&semiMajor, datum->data.data() + 48, sizeof semiMajor);
    EXPECT_DOUBLE_EQ(semiMajor, 6378137.0);
}

/// A user's program folder, as the programs start in it: the EPSG dataset
/// in Setup, the NTv2 model of the NZGD49 survey and its grid in Shift,
/// the program geodesy installed; all put back after.
class InstalledProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        root = fs::path(::testing::TempDir()) / ("kve_wkt_program_" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* sub : {"Setup", "Shift", "home"})
            fs::create_directories(root / sub);
        fs::create_symlink(KVE_EPSG_DATASET, root / "Setup" / "EPSGGeodeticDataset.db");
        fs::create_symlink("/usr/share/proj/nzgd2kgrid0005.gsb", root / "Shift" / "nzgd2kgrid0005.gsb");
        for (const char* name : {"KVE_COMMON_HOME", "KVE_DATA_HOME", "KVE_CONFIG_HOME"})
        {
            const char* old = std::getenv(name);
            saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name, (root / "home" / name).c_str(), 1);
        }
        // The folder is the machine's geodesy folder (Common Files/KVE/Geo
        // of KVE_COMMON_HOME), where a user installs grids: the working
        // directory is no program folder.
        fs::create_directories(root / "home" / "KVE_COMMON_HOME" / "Common Files" / "KVE");
        fs::create_directory_symlink(root, root / "home" / "KVE_COMMON_HOME" / "Common Files" / "KVE" / "Geo");
        InstallProgramGeodesy();
    }
    void TearDown() override
    {
        SetGeo2Library(nullptr);
        while (Kve::geo2::geo2_startup_count() > 0)
            Kve::geo2::geo2_shutdown();
        Kve::geo2::settings::clear();
        for (const auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        std::filesystem::remove_all(root);
    }
    void InstallModel() const
    {
        std::ofstream(root / "Shift" / "model.wkt", std::ios::binary) << kNzgd2000ModelWkt;
    }

    std::filesystem::path root;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

const sTransformationRecord* ShiftRecord(const CHdrList& list)
{
    return reinterpret_cast<const sTransformationRecord*>(list.GetRecord(206, 1));
}

// A survey whose shift to WGS 84 is an NTv2 model, in a program folder
// holding the model: its text carries the shift, and the records set up
// from the text name the same model, so a second text is the first.
TEST_F(InstalledProgram, AnNTv2ShiftRoundTripsThroughTheText)
{
    InstallModel();
    CHdrList original = Nzgd49NTv2Records("metre", 9001, 1.0);
    const std::string text = WktOf(original);
    EXPECT_NE(text.find("PARAMETER[\"latitude_and_longitude_difference_file\",\"nzgd2kgrid0005.gsb\"]"),
              std::string::npos)
        << text;
    CHdrList rebuilt;
    rebuilt.SetVersion(700, 18);
    std::string why;
    ASSERT_TRUE(SetGeodesyFromWkt(rebuilt, false, text, &why)) << why << "\n" << text;
    ASSERT_EQ(rebuilt.CountRecords(206), 1) << text;
    EXPECT_EQ(ShiftRecord(rebuilt)->shiftKind, 12);
    EXPECT_EQ(ShiftRecord(rebuilt)->shiftId, 4321);
    EXPECT_EQ(WithoutTimestamp(WktOf(rebuilt)), WithoutTimestamp(text)) << "second round trip";
}

// The text of a survey whose NTv2 model is not installed in the program
// folder cannot hold its shift: it is said, naming the model, where the
// text went without a word. With the model installed nothing is said.
TEST_F(InstalledProgram, AnNTv2ShiftWhoseModelIsNotInstalledIsNamedWhenTheTextLosesIt)
{
    for (const bool installed : {false, true})
    {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        if (installed)
            InstallModel();
        CHdrList list = Nzgd49NTv2Records("metre", 9001, 1.0);
        std::string text, warning = "left over";
        ASSERT_TRUE(GeodesyAsWkt(list, text, &warning));
        const bool holdsShift = text.find("nzgd2kgrid0005.gsb") != std::string::npos;
        EXPECT_EQ(holdsShift, installed) << text;
        if (installed)
            EXPECT_EQ(warning, "");
        else
            EXPECT_NE(warning.find("NTv2 Shift model 4321, is not installed"), std::string::npos) << warning;
        CHdrList stored = Nzgd49NTv2Records("metre", 9001, 1.0);
        std::string upgradeWarning = "left over";
        EXPECT_TRUE(EnsureGeodesyWkt(stored, &upgradeWarning));
        EXPECT_EQ(upgradeWarning, warning);
    }
}

// A text whose datum shift the records cannot hold (an NTv2 grid of EPSG's
// that no installed model gives) is refused with the shift named, the list
// left as it was: it was taken with two datums and the header upgrade's
// zero shift between them, which the programs ran as the geocentric
// identity between two ellipsoids.
TEST_F(InstalledProgram, AShiftTheRecordsCannotHoldIsRefusedWithItsName)
{
    InstallModel();
    CHdrList original = Nzgd49NTv2Records("metre", 9001, 1.0);
    std::string text = WktOf(original);
    const std::string own = "AUTHORITY[\"KVE\",\"4321\"]";
    const std::size_t at = text.find(own);
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, own.size(), "AUTHORITY[\"EPSG\",\"1568\"]");
    CHdrList list = MakeList(ListCases[0]);
    const auto before = CollectGeodeticRecords(list);
    std::string why;
    EXPECT_FALSE(SetGeodesyFromWkt(list, false, text, &why)) << text;
    EXPECT_NE(why.find("datum shift \"NZGD49 to WGS 84\""), std::string::npos) << why;
    EXPECT_EQ(CollectGeodeticRecords(list), before);
}

// WKT 2 texts as PROJ writes them for a system of the user's own (projinfo
// of a PROJ string): no EPSG code and no system of the catalogue, which the
// reader takes without a word and from which no record comes. Such a text
// is refused, with the system named, and the list left as it was: it was
// taken, leaving the survey with no datum, and every position of an export
// was no data. The same text with the code of the system it equals is set
// up as the code's.
TEST_F(InstalledProgram, AWkt2SystemWithoutCodeOrCatalogueEntryIsRefusedWithItsName)
{
    struct Case
    {
        const char* what;
        const char* proj; // PROJ's definition, written as WKT 2 by projinfo
        const char* form;
        const char* named;
    };
    const Case cases[] = {
        {"projected, WKT 2 2019", "+proj=tmerc +lat_0=0 +lon_0=3.5 +k=0.9996 +x_0=500000 +ellps=GRS80 +units=m",
         "WKT2_2019", "PROJCRS \"unknown\""},
        {"projected, WKT 2 2015", "+proj=tmerc +lat_0=0 +lon_0=3.5 +k=0.9996 +x_0=500000 +ellps=GRS80 +units=m",
         "WKT2_2015", "PROJCRS \"unknown\""},
        {"geographic", "+proj=longlat +ellps=GRS80", "WKT2_2019", "GEOGCRS \"unknown\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string text =
            RunCommand(std::string("projinfo -q --single-line -o ") + c.form + " '" + c.proj + " +type=crs'");
        ASSERT_EQ(text.find("ID[\"EPSG\",4"), std::string::npos) << text;
        CHdrList list = MakeList(ListCases[0]);
        const auto before = CollectGeodeticRecords(list);
        std::string why;
        EXPECT_FALSE(SetGeodesyFromWkt(list, false, text, &why)) << text;
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
        EXPECT_EQ(CollectGeodeticRecords(list), before);
    }
    // (ETRS89 / UTM zone 31N and ETRS89: the dataset's systems by their
    // codes, whose texts, as PROJ's, carry no shift: WGS 84 beside ETRS89,
    // linked by none)
    for (const char* code : {"EPSG:25831", "EPSG:4258"})
    {
        SCOPED_TRACE(code);
        const std::string coded = RunCommand(std::string("projinfo -q --single-line -o WKT2_2019 ") + code);
        CHdrList list = MakeList(ListCases[0]);
        std::string why;
        ASSERT_TRUE(SetGeodesyFromWkt(list, false, coded, &why)) << why << "\n" << coded;
        EXPECT_EQ(list.CountRecords(13), 2);
        EXPECT_EQ(list.CountRecords(206), 0);
        const sHdrEntry* datum = list.FindEntry(13, 1);
        ASSERT_NE(datum, nullptr);
        EXPECT_NE(std::string(datum->data.begin(), datum->data.end()).find("GRS"), std::string::npos)
            << "ETRS89 is on GRS 1980";
    }
}

// Without the program folder's EPSG dataset no WKT 2 text can be read, one
// with an EPSG code neither: refused, saying so.
TEST(SurveyGeodesyWkt, AWkt2SystemWithoutTheDatasetIsRefusedSayingSo)
{
    const std::string coded = RunCommand("projinfo -q --single-line -o WKT2_2019 EPSG:25831");
    CHdrList list = MakeList(ListCases[0]);
    const auto before = CollectGeodeticRecords(list);
    std::string why;
    EXPECT_FALSE(SetGeodesyFromWkt(list, false, coded, &why)) << coded;
    EXPECT_NE(why.find("PROJCRS \"ETRS89 / UTM zone 31N\""), std::string::npos) << why;
    EXPECT_NE(why.find("EPSG dataset"), std::string::npos) << why;
    EXPECT_EQ(CollectGeodeticRecords(list), before);
}

TEST(SurveyGeodesyWkt, VerticalDatumRecordIsMerged)
{
    CHdrList source = MakeList(ListCases[0]); // no vertical definition: geoid id 0
    const std::string wkt = WktOf(source);
    struct Case
    {
        const char* name;
        std::int32_t firstGeoid, secondGeoid;
        std::int32_t expectedSecond;
    };
    const Case cases[] = {
        {"second keeps its geoid model", 3, 5, 5},
        {"second with the reserved id kept", 3, 1, 1},
        {"second without geoid replaced", 3, 0, 0},
    };
    for (const Case& c : cases)
    {
        CHdrList list;
        sVerticalDatumRecord r;
        InitVerticalDatumRecord(r, 0);
        r.setupDefinition.geoidModelId = c.firstGeoid;
        r.definition.geoidModelId = c.secondGeoid;
        r.definition.fixedVerticalOffset = 7;
        list.AddRecord(228, sizeof r, &r, -1);
        ASSERT_TRUE(SetGeodesyFromWkt(list, false, wkt)) << c.name;
        ASSERT_EQ(list.CountRecords(228), 1);
        const sVerticalDatumRecord merged = VerticalRecord(list);
        EXPECT_EQ(merged.setupDefinition.geoidModelId, 0) << c.name;
        EXPECT_EQ(merged.definition.geoidModelId, c.expectedSecond) << c.name;
        EXPECT_EQ(merged.definition.fixedVerticalOffset, c.secondGeoid == 0 ? 0.0 : 7.0) << c.name;
        EXPECT_EQ(merged.value1, 0);
        EXPECT_EQ(merged.value2, -999);
        EXPECT_EQ(merged.value3, 0);
    }

    CHdrList empty;
    ASSERT_TRUE(SetGeodesyFromWkt(empty, false, wkt));
    ASSERT_EQ(empty.CountRecords(228), 1);
    EXPECT_EQ(empty.FindEntry(228, 1)->nSize, 1192);
    const sVerticalDatumRecord added = VerticalRecord(empty);
    EXPECT_EQ(std::memcmp(&added.setupDefinition, &added.definition, sizeof(sDatumDef)), 0);
}

class CountingLibrary : public IGeo2Library
{
public:
    explicit CountingLibrary(int& count) : m_count(count) {}
    bool IsRunning() const override { return m_count > 0; }
    void Startup() override { ++m_count; }
    void Shutdown() override { --m_count; }

private:
    int& m_count;
};

class TestFrontEnd : public CGeoTransformBase
{
public:
    void on_initialised() override {}
};

/// The geoid model comes back through the text: heights on the vertical
/// datum are those of the original records, and they follow the model.
TEST(SurveyGeodesyWkt, GeoidModelRoundTripKeepsTheHeights)
{
    const KveTest::connected_registries connected(Egm96Registries());
    const ListCase& geoid = ListCases[4];
    ASSERT_TRUE(geoid.geoidModel);
    CHdrList original = MakeList(geoid);
    CHdrList rebuilt;
    ASSERT_TRUE(SetGeodesyFromWkt(rebuilt, false, WktOf(original)));

    TestFrontEnd from, to;
    from.init(original, true);
    to.init(rebuilt, true);
    for (TestFrontEnd* front : {&from, &to})
        ASSERT_TRUE(front->set_systems_by_index(0, 0x8212, 0, 0x8222));
    std::mt19937 random(47);
    std::uniform_real_distribution<double> longitude(-2, 8), latitude(40, 62), height(-50, 500);
    double lowest = 1e9, highest = -1e9;
    for (int i = 0; i < 1000; ++i)
    {
        const Kve::geo2::vertex3d p{longitude(random), latitude(random), height(random)};
        const double expected = from.vertical_offset_at_datum(p, 0, 0x8212);
        ASSERT_NEAR(to.vertical_offset_at_datum(p, 0, 0x8212), expected, 1e-3) << i;
        lowest = std::min(lowest, expected);
        highest = std::max(highest, expected);
    }
    EXPECT_GT(highest - lowest, 5.0) << "the model's undulation, not a fixed offset";

    // cct: ED50 to WGS 84 (the records give WGS 84 to ED50, position
    // vector), then EGM96; the offset is the ED50 height less the height on
    // EGM96.
    char helmert[256];
    std::snprintf(helmert, sizeof helmert,
                  "+inv +proj=helmert +x=%g +y=%g +z=%g +rx=%g +ry=%g +rz=%g +s=%g "
                  "+convention=position_vector",
                  Seven.dX, Seven.dY, Seven.dZ, Seven.rX, Seven.rY, Seven.rZ, Seven.ppm);
    const Kve::geo2::vertex3d points[] = {{3, 52, 0}, {-1.5, 41, 250}, {7.5, 60.5, -20}};
    std::string input;
    for (const auto& p : points)
        input += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + " 0\n";
    const std::string out = RunCommand(
        "printf '" + input +
        "' | cct -d 6 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
        "+step +proj=cart +ellps=intl +step " + std::string(helmert) +
        " +step +inv +proj=cart +ellps=WGS84 +step +proj=vgridshift +grids=egm96_15.gtx "
        "+step +proj=unitconvert +xy_in=rad +xy_out=deg");
    std::istringstream lines(out);
    for (const auto& p : points)
    {
        double x, y, z, t;
        ASSERT_TRUE(lines >> x >> y >> z >> t) << "cct and egm96_15.gtx (proj-data) must be there: " << out;
        EXPECT_NEAR(to.vertical_offset_at_datum(p, 0, 0x8212), p.z - z, 1e-3) << p.x << " " << p.y;
    }
}

TEST(SurveyGeodesyWkt, FrontEndSetUpsAgreeAndHoldersShareTheLibrary)
{
    int count = 0;
    SetGeo2Library(std::make_unique<CountingLibrary>(count));
    {
        CHdrList list = MakeList(ListCases[1]);
        auto fromList = std::make_unique<TestFrontEnd>();
        fromList->init(list, false);
        EXPECT_EQ(count, 1);
        const std::string wkt = fromList->get_wkt();
        ASSERT_FALSE(wkt.empty());

        // Through a database file written with the survey database's writer.
        char pattern[] = "/tmp/kve_front_XXXXXX";
        close(mkstemp(pattern));
        {
            CKVEFile f;
            ASSERT_TRUE(f.Open(pattern, CKVEFile::modeCreate));
            f.WriteValue(std::int32_t{1});
            CHdrList copy = list;
            copy.WriteBlock(f, false);
        }
        TestFrontEnd fromFile;
        fromFile.init(std::filesystem::path(pattern), false);
        std::remove(pattern);
        EXPECT_EQ(fromFile.get_wkt(), wkt);

        // The text comes back as it was, the projection method's code included.
        TestFrontEnd fromText;
        fromText.init(wkt, false);
        EXPECT_NE(wkt.find("PROJECTION[\"Transverse_Mercator\",AUTHORITY[\"EPSG\",\"9807\"]]"),
                  std::string::npos)
            << wkt;
        EXPECT_EQ(fromText.get_wkt(), wkt);

        // A conversion while a holder runs the library leaves it running.
        std::string text;
        GeodesyAsWkt(list, text);
        EXPECT_GT(count, 0);
        fromList.reset();
        EXPECT_GT(count, 0) << "the others still hold it";
    }
    EXPECT_EQ(count, 0) << "the last holder let go";
    SetGeo2Library(nullptr);
}
} // namespace

#include "surveydb/AllDatabaseLists.h"
#include "surveydb/DatabaseUpgradeHooks.h"

namespace
{
struct Database : AllDatabaseLists
{
    bool Save(const std::string& path)
    {
        CKVEDatabase db;
        return db.Save(path, false, 0, &header, &history, &systems, &objects, &observations,
                       &nodes);
    }
    bool Load(const std::string& path)
    {
        CKVEDatabase db;
        return db.Load(path, false, 0, &header, &history, &systems, &objects, &observations, &nodes,
                       Definitions(), 0);
    }
};

class UpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder =
            std::filesystem::temp_directory_path() / ("kve_upgrade_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "v17.db").string();
        Database d;
        d.header = MakeList(ListCases[1]);
        d.header.SetVersion(700, 17);
        ASSERT_TRUE(d.Save(path));
        InstallGeodesyWktUpgrade();
    }
    void TearDown() override
    {
        SetGeodesyWktUpgradeHook(nullptr);
        std::filesystem::remove_all(folder);
    }
    CHdrList Upgraded()
    {
        int code = -1;
        EXPECT_TRUE(CKVEDatabase::Upgrade(path, 0, code)) << code;
        Database d;
        EXPECT_TRUE(d.Load(path));
        return d.header;
    }
    std::filesystem::path folder;
    std::string path;
};

TEST_F(UpgradeTest, AddsTheTextThatRebuildsTheSameGeodesy)
{
    CHdrList upgraded = Upgraded();
    ASSERT_EQ(upgraded.CountRecords(272), 1);
    std::string text;
    std::int32_t blob = -1;
    GetWkt(upgraded, text, blob);
    ASSERT_FALSE(text.empty());
    CHdrList rebuilt;
    ASSERT_TRUE(SetGeodesyFromWkt(rebuilt, false, text));
    CDatumTrafo before, after;
    LoadFromHeaderList(before, upgraded, nullptr, 0, -2, 0);
    LoadFromHeaderList(after, rebuilt, nullptr, 0, -2, 0);
    double a[3] = {512345.5, 5712345.5, 12}, b[3] = {a[0], a[1], a[2]};
    before.TransformPoint(a, 1, 0, 0, -2, false);
    after.TransformPoint(b, 1, 0, 0, -2, false);
    EXPECT_NEAR(a[0], b[0], 1e-9);
    EXPECT_NEAR(a[1], b[1], 1e-9);
    EXPECT_NEAR(a[2], b[2], 1e-3);
}

TEST_F(UpgradeTest, AnExistingTextStaysByteForByte)
{
    Database d;
    ASSERT_TRUE(d.Load(path));
    SetWkt(d.header, "GEOGCS[\"kept as it is\"]", -1);
    d.header.SetVersion(700, 17);
    ASSERT_TRUE(d.Save(path));
    std::string before;
    std::int32_t blob = -1;
    GetWkt(d.header, before, blob);
    CHdrList upgraded = Upgraded();
    std::string after;
    std::int32_t afterBlob = -1;
    GetWkt(upgraded, after, afterBlob);
    EXPECT_EQ(after, before);
    EXPECT_EQ(afterBlob, blob);
    EXPECT_EQ(upgraded.CountRecords(272), 1);
}

class FailingLibrary : public IGeo2Library
{
public:
    void Startup() override { throw std::runtime_error("geodesy library failed to start"); }
};

TEST_F(UpgradeTest, ALibraryFailureIsLoggedAndTheUpgradeCompletes)
{
    SetGeo2Library(std::make_unique<FailingLibrary>());
    CHdrList direct = MakeList(ListCases[0]);
    EXPECT_THROW(EnsureGeodesyWkt(direct), std::runtime_error) << "the conversion lets it through";
    EXPECT_FALSE(EnsureGeodesyWktForUpgrade(direct, path));

    CHdrList upgraded = Upgraded();
    SetGeo2Library(nullptr);
    EXPECT_TRUE(CKVEDatabase::IsCurrentFormat(path));
    EXPECT_EQ(upgraded.CountRecords(272), 0) << "upgraded without the text, as before";
    EXPECT_EQ(upgraded.CountRecords(13), 2);
}
} // namespace
