// The texts GDAL (WKT 1), PROJ (WKT 1) and Esri write for the systems on a
// prime meridian other than Greenwich's, read and asked for by pair towards
// WGS 84. A text the dataset identifies as its system takes that system's
// operations: it answers as the code does (which the pair sweep holds
// against PROJ), though PROJ, not identifying Esri's geographic texts,
// goes through their Greenwich twin. Any other text is a guess: each point
// lands where PROJ reading the same text puts it, within a millimetre, or
// is refused where PROJ has only its ballpark. Esri names such a datum
// without its meridian ("D_Gunung_Segara" on Jakarta): the text is the
// system on that meridian, whose transformations PROJ takes, not those of
// its Greenwich twin.

#include "core/tests/ExternalTool.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

struct tool_text
{
    epsg_code code = 0;
    std::string writer, text;
};

/// The projected and geographic 2D systems (not deprecated) whose datum,
/// or whose base's datum, is on another meridian than Greenwich.
std::vector<epsg_rows::system_row> systems_off_greenwich()
{
    return epsg_rows::system_rows(
        dataset(), "c.deprecated = 0 AND c.coord_ref_sys_kind IN ('projected', 'geographic 2D') AND "
                   "(SELECT d.prime_meridian_code FROM epsg_datum d JOIN epsg_coordinatereferencesystem g "
                   "ON g.datum_code = d.datum_code WHERE g.coord_ref_sys_code = "
                   "IFNULL(c.source_geogcrs_code, c.coord_ref_sys_code)) <> 8901");
}

std::vector<tool_text> texts_of(const std::vector<epsg_rows::system_row>& systems)
{
    std::vector<std::string> codes;
    for (const auto& row : systems)
        codes.push_back(std::to_string(row.code));
    std::vector<tool_text> texts;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/other_tool_texts.py", codes))
    {
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 != std::string::npos)
            texts.push_back({std::stoll(line.substr(0, tab1)), line.substr(tab1 + 1, tab2 - tab1 - 1),
                             line.substr(tab2 + 1)});
    }
    return texts;
}

/// PROJ's answer at one point: the point on the source, PROJ's position
/// on WGS 84 and the kind of operation it took ("real", "ballpark", "none").
struct proj_answer
{
    double x = 0, y = 0;           // the point on the source
    double lon = 0, lat = 0;       // where it was taken, degrees on the source's base
    double proj_lon = 0, proj_lat = 0;
    std::string kind;
};

/// How one text fared at its points.
struct verdict
{
    epsg_rows::worst_point worst;
    bool refused = false;   // where the oracle answers with an operation
    bool answered = false;  // status OK where the oracle has no answer
    bool ballpark = false;  // refused where PROJ has only its ballpark
    std::string refusal;
};

/// The text identified as its code takes that system's operations: by pair
/// it answers as the code does, refusing where the code refuses.
verdict as_its_code(crs_transformation& by_text, crs_transformation& by_code, bool text_valid, bool code_valid,
                    const std::vector<proj_answer>& points)
{
    verdict v;
    for (const proj_answer& p : points)
    {
        // A height above the ellipsoid moves with the position through the shift.
        double x1 = p.x, y1 = p.y, z1 = 250.0, x2 = p.x, y2 = p.y, z2 = 250.0;
        if (text_valid)
            by_text.transform_arrays(1, &x1, &y1, &z1);
        if (code_valid)
            by_code.transform_arrays(1, &x2, &y2, &z2);
        const bool ok1 = text_valid && by_text.status() == 0, ok2 = code_valid && by_code.status() == 0;
        v.refused = v.refused || (ok2 && !ok1);
        v.answered = v.answered || (ok1 && !ok2);
        if (ok1 && ok2)
        {
            v.worst.take(p.lat, p.lon, y1, x1, y2, x2);
            v.worst.metres = std::max(v.worst.metres, std::fabs(z1 - z2));
        }
    }
    v.refusal = by_text.refusal_text();
    return v;
}

/// A text not identified as its code: PROJ reading the same text is the oracle.
verdict as_proj_reads_it(crs_transformation& by_text, bool text_valid, const std::vector<proj_answer>& points)
{
    verdict v;
    for (const proj_answer& p : points)
    {
        double x = p.x, y = p.y, z = 0.0;
        if (text_valid)
            by_text.transform_arrays(1, &x, &y, &z);
        const bool ok = text_valid && by_text.status() == 0;
        if (p.kind == "none")
            v.answered = v.answered || ok;
        else if (!ok)
            (p.kind.rfind("real", 0) == 0 ? v.refused : v.ballpark) = true;
        else
            v.worst.take(p.lat, p.lon, y, x, p.proj_lat, p.proj_lon);
    }
    v.refusal = by_text.refusal_text();
    return v;
}

struct tally
{
    int as_code = 0, as_proj = 0, refused_ballpark = 0, unbuilt = 0, wrong = 0, refused = 0;
};

} // namespace

TEST(MeridianTextsByPair, EachToolsTextMovesToWgs84AsItsSystemOrAsProjReadsIt)
{
    const std::vector<epsg_rows::system_row> systems = systems_off_greenwich();
    ASSERT_GT(systems.size(), 50u);
    std::map<epsg_code, std::vector<std::pair<double, double>>> points;
    for (const auto& row : systems)
        points[row.code] = epsg_rows::points_in(row.west, row.east, row.south, row.north,
                                                {{0.2, 0.2}, {0.5, 0.2}, {0.8, 0.2}, {0.2, 0.5}, {0.5, 0.5},
                                                 {0.8, 0.5}, {0.2, 0.8}, {0.5, 0.8}, {0.8, 0.8}});
    const std::vector<tool_text> texts = texts_of(systems);
    ASSERT_GT(texts.size(), systems.size() * 2) << "python3-gdal and python3-pyproj must be installed";
    std::vector<std::string> lines;
    for (const tool_text& t : texts)
        for (const auto& [lon, lat] : points[t.code])
        {
            char head[96];
            std::snprintf(head, sizeof head, "%zu\t%lld\t%.12f\t%.12f\t", lines.size(),
                          static_cast<long long>(t.code), lat, lon);
            lines.push_back(head + t.text);
        }
    const std::vector<std::string> answers =
        RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_text_pairs.py", lines);
    ASSERT_EQ(answers.size(), lines.size()) << "an oracle error fails the test";

    crs_description wgs84(dataset());
    ASSERT_TRUE(wgs84.set_epsg_code(4326));
    std::map<std::string, tally> by_writer;
    std::string failures;
    std::size_t at = 0;
    for (const tool_text& t : texts)
    {
        std::vector<proj_answer> oracle;
        for (const auto& [lon, lat] : points[t.code])
        {
            std::istringstream fields(answers[at++]);
            std::string id, x, y, lon2, lat2, kind;
            fields >> id >> x >> y >> lon2 >> lat2 >> kind;
            ASSERT_FALSE(fields.fail()) << answers[at - 1];
            if (!std::isnan(std::stod(x))) // else a method PROJ does not build
                oracle.push_back({std::stod(x), std::stod(y), lon, lat, std::stod(lon2), std::stod(lat2), kind});
        }
        crs_description read(dataset(), t.text), code(dataset());
        const bool code_valid = code.set_epsg_code(t.code);
        crs_transformation by_text(dataset(), nullptr, &read, &wgs84, 0);
        crs_transformation by_code(dataset(), nullptr, &code, &wgs84, 0);
        const bool text_valid = read.valid() && by_text.valid();
        // Where PROJ's method parts from EPSG's for the system (PROJ's
        // Laborde series), its text is held to the system's own answer.
        static const auto apart = epsg_rows::listed_pairs("pairs_apart_from_proj.txt");
        const auto listed = apart.find({t.code, 4326});
        const bool proj_method = listed != apart.end() && listed->second == "proj-method";
        const bool identified = (read.is_identified() && read.identified_code() == t.code) || proj_method;
        tally& counts = by_writer[t.writer];
        // A method the library does not build is refused, from the text as from the code.
        if (!code_valid && !read.valid())
        {
            ++counts.unbuilt;
            continue;
        }
        const verdict v = identified ? as_its_code(by_text, by_code, text_valid, code_valid && by_code.valid(), oracle)
                                     : as_proj_reads_it(by_text, text_valid, oracle);
        const bool wrong = v.answered || v.worst.metres >= 0.001;
        if (!wrong && !v.refused)
        {
            ++(identified ? counts.as_code : v.ballpark ? counts.refused_ballpark : counts.as_proj);
            continue;
        }
        ++(wrong ? counts.wrong : counts.refused);
        failures += std::to_string(t.code) + " " + t.writer + (identified ? " (as its code)" : " (as PROJ reads it)") +
                    ": " + (v.refused ? "refused where the oracle answers: " + v.refusal + "; " : "") +
                    (v.answered ? "status OK where the oracle has no answer; " : "") +
                    std::to_string(v.worst.metres) + " m " + v.worst.detail + "\n  " + t.text + "\n";
    }
    for (const auto& [writer, counts] : by_writer)
        std::printf("%s texts off Greenwich by pair: identified %d as their code, otherwise %d as PROJ reads them "
                    "within 1 mm and %d refused where PROJ has only its ballpark; %d of a method not built; %d "
                    "wrong, %d refused where the oracle answers\n",
                    writer.c_str(), counts.as_code, counts.as_proj, counts.refused_ballpark, counts.unbuilt,
                    counts.wrong, counts.refused);
    EXPECT_TRUE(failures.empty()) << failures;
}

// Esri's text of Segara (Jakarta) / NEIEZ names its datum "D_Gunung_Segara"
// on the Jakarta meridian: its base is Segara (Jakarta), 4820, as PROJ reads
// it, not Segara on Greenwich, 4613.
TEST(MeridianTextsByPair, EsriDatumWithoutItsMeridianIsTheSystemOnThatMeridian)
{
    const char* const esri =
        "PROJCS[\"Gunung_Segara_Jakarta_NEIEZ\",GEOGCS[\"GCS_Gunung_Segara_Jakarta\",DATUM[\"D_Gunung_Segara\","
        "SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],PRIMEM[\"Jakarta\",106.807719444444],"
        "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",3900000.0],"
        "PARAMETER[\"False_Northing\",900000.0],PARAMETER[\"Central_Meridian\",3.19228055555556],"
        "PARAMETER[\"Standard_Parallel_1\",4.45405154589748],UNIT[\"Meter\",1.0]]";
    crs_description read(dataset(), esri);
    ASSERT_TRUE(read.valid());
    EXPECT_EQ(read.identification()->geographic_crs, 4820);
    // Esri's text of NTF (Paris) in grads, its meridian in degrees.
    crs_description ntf(dataset(), "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\","
                                   "6378249.2,293.4660212936265]],PRIMEM[\"Paris\",2.33722917],"
                                   "UNIT[\"Grad\",0.01570796326794897]]");
    ASSERT_TRUE(ntf.valid());
    EXPECT_EQ(ntf.identification()->geographic_crs, 4807);
}
