// Compound systems by pair: heights go through the vertical system's geoid
// model where it is installed, as PROJ moves them with the same grid, and
// the points fail, the model named, where it is not: never the ellipsoidal
// height under the vertical system's name.

#include "core/tests/ExternalTool.h"
#include "geodesy/operations/settings.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/geoid_model_info.h"
#include "geodesy/setup/model_registries.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Kve::geo2;
using namespace Kve::geo2::wkt;
using epsg_rows::dataset;

namespace
{

/// EGM96 (the model of EPSG:5773) as a described model of the registry, its
/// file egm96_15.gtx.
std::string egm96_description(const std::string& file)
{
    return R"x(TRANSFORM["EGM96 to MSL",PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM96 (World)"],)x"
           R"x(PARAMETER["geoid_model_file",")x" + file + R"x("],PARAMETER["file_format","GTX"],)x"
           R"x(PARAMETER["interpolation_method","bilinear"],PARAMETER["transformation_accuracy",0.5],)x"
           R"x(UNIT["metre",1,AUTHORITY["EPSG","9001"]]],GEOGCS["WGS 84",DATUM["WGS_1984",)x"
           R"x(SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],)x"
           R"x(AUTHORITY["EPSG","4326"]],VERT_CS["EGM96 height",VERT_DATUM["EGM96 geoid",2005],)x"
           R"x(AUTHORITY["EPSG","5773"]],AUTHORITY["KVE","4"]])x";
}

/// A registry that describes EGM96 only, in `file` of the proj-data folder.
class egm96_registry
{
public:
    explicit egm96_registry(const std::string& file)
        : m_folders(settings::directories()),
          m_models([file] {
              auto info = std::make_shared<geoid_model_info>();
              info->read_wkt(egm96_description(file));
              return geoid_model_list::item_list{info};
          }),
          m_table([] { return geoid_model_list::item_list{}; }), m_registry(&m_models, &m_table)
    {
        settings::set_directory(directory_kinds::geoid, "/usr/share/proj/");
        settings::set_directory(directory_kinds::shift, "/usr/share/proj/");
        m_registry.load();
    }
    ~egm96_registry() { settings::set_directories(m_folders); }
    egm96_registry(const egm96_registry&) = delete;
    egm96_registry& operator=(const egm96_registry&) = delete;

    geoid_model_registry* get() { return &m_registry; }

private:
    settings::directory_list m_folders;
    geoid_model_list m_models;
    geoid_model_list m_table;
    geoid_model_registry m_registry;
};

std::unique_ptr<crs_description> described(epsg_code code)
{
    auto d = std::make_unique<crs_description>(dataset());
    EXPECT_TRUE(d->set_epsg_code(code)) << code;
    return d;
}

struct pair_point
{
    epsg_code source, target;
    double x, y, z;
};

/// PROJ's answers by pair, one (x, y, z) per point.
std::vector<std::vector<double>> proj_answers(const std::vector<pair_point>& points)
{
    std::vector<std::string> lines;
    for (const pair_point& p : points)
    {
        char line[160];
        std::snprintf(line, sizeof line, "%zu\tEPSG:%lld\tEPSG:%lld\t%.12f\t%.12f\t%.6f", lines.size(),
                      static_cast<long long>(p.source), static_cast<long long>(p.target), p.x, p.y, p.z);
        lines.push_back(line);
    }
    std::vector<std::vector<double>> answers;
    for (const std::string& line :
         RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_pair_points.py", lines))
        answers.push_back(Numbers(line));
    return answers;
}


/// Each point through the pair (with the registry's geoid models), handed
/// to `check` with PROJ's answer (id, x, y, z); the pair must answer.
template <class Check>
void against_proj(const std::vector<pair_point>& points, geoid_model_registry* registry, Check check)
{
    const auto answers = proj_answers(points);
    ASSERT_EQ(answers.size(), points.size()) << "an oracle error fails the test";
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const pair_point& p = points[i];
        SCOPED_TRACE(std::to_string(p.source) + " -> " + std::to_string(p.target) + " at " + std::to_string(p.x) +
                     " " + std::to_string(p.y) + " " + std::to_string(p.z));
        ASSERT_EQ(answers[i].size(), 4u);
        const auto source = described(p.source), target = described(p.target);
        crs_transformation t(dataset(), registry, source.get(), target.get(), 0);
        double x = p.x, y = p.y, z = p.z;
        t.transform_point(x, y, z);
        ASSERT_EQ(t.status(), 0) << t.refusal_text();
        check(p, x, y, z, answers[i]);
    }
}

} // namespace

TEST(CompoundPairsAgainstProj, GeoidAppliedWhereInstalledAsProjAppliesIt)
{
    egm96_registry registry("egm96_15.gtx");
    const std::vector<pair_point> points = {
        {4979, 9707, 92.81, -4.75, 100.0}, {4979, 9707, 10.0, 50.0, 100.0}, {4979, 9707, -70.5, -33.4, -12.5},
        {9707, 4979, 92.81, -4.75, 151.376}, {9707, 4979, 10.0, 50.0, 51.97}};
    against_proj(points, registry.get(), [](const pair_point&, double x, double y, double z, const auto& proj) {
        EXPECT_NEAR(x, proj[1], 1e-9);
        EXPECT_NEAR(y, proj[2], 1e-9);
        EXPECT_NEAR(z, proj[3], 0.001);
    });
}

// A side without heights of its own (geographic 2D, projected) gives and
// takes the height as it stands: PROJ applies no geoid model between it and
// a compound system, on one datum or two, where before the library moved
// 4326 -> 9707 by the geoid (100 m became 51.97 m at (10, 50)).
TEST(CompoundPairsAgainstProj, ASideWithoutHeightsKeepsTheHeightAsProjDoes)
{
    egm96_registry registry("egm96_15.gtx");
    const std::vector<pair_point> points = {
        {4326, 9707, 10.0, 50.0, 100.0},     {4326, 9707, 92.81, -4.75, 2000.0}, {9707, 4326, 92.81, -4.75, 151.376},
        {4258, 9707, 10.0, 50.0, 120.0},     {9707, 4258, 10.0, 50.0, -35.5},    {4283, 9707, 134.0, -25.0, 120.0},
        {32632, 9707, 500000.0, 5540000.0, 100.0}};
    against_proj(points, registry.get(), [](const pair_point& p, double x, double y, double z, const auto& proj) {
        EXPECT_LT(epsg_rows::metres_apart(y, x, proj[2], proj[1]), 0.001);
        EXPECT_NEAR(z, proj[3], 0.001);
        EXPECT_NEAR(z, p.z, 0.001);
    });
}

// Without the model, with its description but not its file, and for every
// compound system of the dataset with no registry at all: the points fail
// with status 3 and the reason names the model or its vertical system.
TEST(CompoundPairsAgainstProj, GeoidNotInstalledFailsThePointsNamingTheModel)
{
    const auto source = described(4979), target = described(9707);
    {
        crs_transformation t(dataset(), nullptr, source.get(), target.get(), 0);
        double x = 10.0, y = 50.0, z = 100.0;
        t.transform_point(x, y, z);
        EXPECT_EQ(t.status(), 3);
        EXPECT_NE(t.refusal_text().find("EGM96 height"), std::string::npos) << t.refusal_text();
    }
    {
        egm96_registry registry("egm96_not_installed.gtx");
        crs_transformation t(dataset(), registry.get(), source.get(), target.get(), 0);
        double x = 10.0, y = 50.0, z = 100.0;
        t.transform_point(x, y, z);
        EXPECT_EQ(t.status(), 3);
        EXPECT_NE(t.refusal_text().find("egm96_not_installed.gtx"), std::string::npos) << t.refusal_text();
    }

    // A vertical system whose model the dataset gives for some areas only
    // (ODN height: Great Britain) keeps its heights elsewhere.
    int compounds = 0, refused = 0, without_model = 0;
    std::string failures;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset().connection(),
                       "SELECT c.coord_ref_sys_code, c.cmpd_vertcrs_code, v.coord_ref_sys_name "
                       "FROM epsg_coordinatereferencesystem c "
                       "JOIN epsg_coordinatereferencesystem v ON v.coord_ref_sys_code = c.cmpd_vertcrs_code "
                       "WHERE c.coord_ref_sys_kind = 'compound' AND c.deprecated = 0 ORDER BY 1",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
    {
        const epsg_code code = sqlite3_column_int64(s, 0);
        const epsg_code vertical = sqlite3_column_int64(s, 1);
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        crs_description compound(dataset());
        if (!compound.set_epsg_code(code))
            continue;
        ++compounds;
        crs_transformation t(dataset(), nullptr, source.get(), &compound, 0);
        double x = 10.0, y = 50.0, z = 100.0;
        t.transform_point(x, y, z);
        if (t.status() == 3 && t.refusal_text().find(name) != std::string::npos)
            ++refused;
        else if (vertical_model_id(dataset(), vertical, 0) == 0)
            ++without_model;
        else if (failures.size() < 4000)
            failures += std::to_string(code) + " (" + name + "): status " + std::to_string(t.status()) + " [" +
                        t.refusal_text() + "] height " + std::to_string(z) + "\n";
    }
    sqlite3_finalize(s);
    std::printf("%d compound systems: %d with a geoid model refused without it, %d whose vertical system has "
                "no model\n",
                compounds, refused, without_model);
    EXPECT_GT(refused, 100);
    EXPECT_EQ(failures, "");
}
