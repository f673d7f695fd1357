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
#include <sstream>
#include <string>
#include <utility>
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

// The horizontal part of a pair with a compound side is the pair of its
// horizontal systems, its operation chosen at each point as PROJ chooses
// it: NAD27 in Kansas takes NAD27 to WGS 84 (4), not the one operation the
// side was completed by for all North America (about 40 m off before).
// Heights as given where a side holds none (NGVD29 in US survey feet kept
// as the number given, as PROJ keeps it).
TEST(CompoundPairsAgainstProj, HorizontalPartChosenAtEachPointAsItsHorizontalPair)
{
    egm96_registry registry("egm96_15.gtx");
    const std::vector<pair_point> points = {
        {4267, 9707, -98.0, 38.5, 120.0},       {4267, 9707, -75.7, 45.4, 35.5},
        {9707, 4267, -98.0, 38.5, 120.0},       {9707, 4267, -101.0, 35.5, -12.25},
        {7406, 4326, -98.0, 38.5, 120.0},       {4326, 7406, -98.0, 38.5, 120.0},
        {7407, 4326, 2148823.7468608753, 546308.7363752107, 120.0},
        // NTF (Paris) / Lambert zone II + NGF-IGN69: its horizontal pair
        // off Greenwich through NTF's grid (1.4 m off by one Helmert before)
        {7411, 4258, 600990.892, 2427961.512, 35.5}};
    against_proj(points, registry.get(), [](const pair_point&, double x, double y, double z, const auto& proj) {
        EXPECT_LT(epsg_rows::metres_apart(y, x, proj[2], proj[1]), 0.001);
        EXPECT_NEAR(z, proj[3], 0.001);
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

// Every compound system of the dataset that is not deprecated, by pair to
// 4979, 4326 and 9707, and from its horizontal system's geographic 2D base,
// at three points of its area with heights of 120 (in the vertical
// system's unit), against PROJ with the same grids (EGM96 installed, no
// other geoid model). The position is that of PROJ's pair of the two
// horizontal systems within a millimetre (PROJ's own answer for the
// compound pair takes a ballpark horizontal offset wherever the heights
// have no vertical transformation: counted, not followed). The height is
// PROJ's within a millimetre where the vertical system's model is EGM96 or
// where it has none, or where a side holds no heights (kept as given);
// the point is refused, with a reason, where the model is not installed.
// A refusal elsewhere needs its reason; none may answer OK with another
// value. Pairs that differ from PROJ on purpose are listed in
// data/compound_pairs_apart_from_proj.txt, each with its reason. Eight
// shards run side by side.
namespace
{

constexpr std::size_t compound_shards = 8;
constexpr std::size_t compound_stride = epsg_rows::shard_stride(compound_shards);
constexpr double sweep_height = 120.0;

struct compound_pair
{
    epsg_code source = 0, target = 0;
    /// The horizontal systems of each side: PROJ's pair of these gives the position.
    epsg_code horizontal_source = 0, horizontal_target = 0;
    /// The compound side's vertical system and area.
    epsg_code vertical = 0, area = 0;
    std::vector<std::pair<double, double>> points;
};

std::vector<compound_pair> every_compound_pair()
{
    std::vector<compound_pair> pairs;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(dataset().connection(),
                       "SELECT c.coord_ref_sys_code, c.cmpd_horizcrs_code, c.cmpd_vertcrs_code, "
                       "IFNULL(h.source_geogcrs_code, h.coord_ref_sys_code), c.area_of_use_code, "
                       "a.area_west_bound_lon, a.area_east_bound_lon, a.area_south_bound_lat, a.area_north_bound_lat "
                       "FROM epsg_coordinatereferencesystem c "
                       "JOIN epsg_coordinatereferencesystem h ON h.coord_ref_sys_code = c.cmpd_horizcrs_code "
                       "JOIN epsg_area a ON a.area_code = c.area_of_use_code "
                       "WHERE c.coord_ref_sys_kind = 'compound' AND c.deprecated = 0 ORDER BY 1",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
    {
        const epsg_code code = sqlite3_column_int64(s, 0), horizontal = sqlite3_column_int64(s, 1);
        const epsg_code vertical = sqlite3_column_int64(s, 2), base = sqlite3_column_int64(s, 3);
        const epsg_code area = sqlite3_column_int64(s, 4);
        const auto points = epsg_rows::points_in(sqlite3_column_double(s, 5), sqlite3_column_double(s, 6),
                                                 sqlite3_column_double(s, 7), sqlite3_column_double(s, 8),
                                                 {{0.5, 0.5}, {0.25, 0.75}, {0.75, 0.25}});
        for (const epsg_code target : {4979, 4326, 9707})
            pairs.push_back({code, target, horizontal, 4326, vertical, area, points});
        pairs.push_back({base, code, base, horizontal, vertical, area, points});
    }
    sqlite3_finalize(s);
    return pairs;
}

struct compound_tally
{
    int pairs = 0, points = 0, unbuilt = 0, horizontal_agreeing = 0, heights_agreeing = 0, heights_kept = 0;
    int refused_without_model = 0, refused_where_proj_answers = 0, refused_where_proj_has_none = 0;
    int proj_pair_apart_from_horizontal = 0, listed = 0;
    std::vector<std::string> wrong, listed_agreeing;
};

/// Metres between two positions on the target (angles or lengths in units of `f`).
double target_apart(bool geographic, double x, double y, double px, double py, double f)
{
    return geographic ? epsg_rows::geographic_metres_apart(x, y, px, py, f) : std::hypot(x - px, y - py) * f;
}

compound_tally check_compound_pairs(const std::vector<compound_pair>& pairs, geoid_model_registry* registry)
{
    const auto apart_list = epsg_rows::listed_pairs("compound_pairs_apart_from_proj.txt");
    std::vector<std::string> lines;
    for (const compound_pair& p : pairs)
        for (const auto& [lon, lat] : p.points)
        {
            char line[200];
            std::snprintf(line, sizeof line, "%lld %lld %lld %lld %.12f %.12f %.3f", static_cast<long long>(p.source),
                          static_cast<long long>(p.target), static_cast<long long>(p.horizontal_source),
                          static_cast<long long>(p.horizontal_target), lat, lon, sweep_height);
            lines.push_back(line);
        }
    const auto answers =
        RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_compound_pairs.py", lines);
    compound_tally result;
    // The oracle's failure fails the check: no case is dropped.
    EXPECT_EQ(answers.size(), lines.size()) << "python3-pyproj must be installed and run every point";
    if (answers.size() != lines.size())
        return result;
    std::size_t at = 0;
    for (const compound_pair& p : pairs)
    {
        ++result.pairs;
        crs_description source(dataset()), target(dataset());
        const bool built = source.set_epsg_code(p.source) && target.set_epsg_code(p.target);
        crs_transformation t(dataset(), registry, &source, &target, 0);
        const bool target_geographic = !target.projected();
        // The heights a side without them keeps; else the vertical system's model decides.
        const bool kept = p.target == 4326 || p.source == p.horizontal_source;
        const std::int32_t model = kept ? 0 : vertical_model_id(dataset(), p.vertical, p.area);
        const bool model_missing = model != 0 && model != 4; // only EGM96 is installed
        const auto listed = apart_list.find({p.source, p.target});
        std::string wrong;
        for (std::size_t i = 0; i < p.points.size(); ++i, ++at)
        {
            std::istringstream fields(answers[at]);
            std::string in_x_text, in_y_text, a_text, b_text, c_text, kind, ha_text, hb_text, hkind, f_text;
            fields >> in_x_text >> in_y_text >> a_text >> b_text >> c_text >> kind >> ha_text >> hb_text >> hkind >>
                f_text;
            const std::string where = lines[at];
            if (fields.fail())
            {
                ADD_FAILURE() << "oracle line: " << answers[at];
                continue;
            }
            const double in_x = std::stod(in_x_text), in_y = std::stod(in_y_text), a = std::stod(a_text),
                         b = std::stod(b_text), c = std::stod(c_text), ha = std::stod(ha_text),
                         hb = std::stod(hb_text), f = std::stod(f_text);
            ++result.points;
            if (std::isnan(in_x))
            {
                ++result.unbuilt;
                continue;
            }
            double x = in_x, y = in_y, z = sweep_height;
            if (built)
                t.transform_point(x, y, z);
            const bool ok = built && t.status() == 0;
            const std::string reason = !built ? source.error_text() + target.error_text() : t.refusal_text();
            if (kind != "none" && hkind != "none" &&
                target_apart(target_geographic, a, b, ha, hb, f) >= 0.001)
                ++result.proj_pair_apart_from_horizontal;
            if (model_missing)
            {
                if (ok)
                    wrong = "status OK without the vertical system's geoid model at " + where;
                else if (reason.empty())
                    wrong = "refused without a reason (model not installed) at " + where;
                else
                    ++result.refused_without_model;
                continue;
            }
            if (!ok)
            {
                if (hkind == "real" && kind != "none")
                {
                    ++result.refused_where_proj_answers;
                    if (reason.empty())
                        wrong = "refused without a reason where PROJ answers at " + where;
                }
                else
                    ++result.refused_where_proj_has_none;
                continue;
            }
            char text[400];
            if (kind == "none" || hkind == "none")
            {
                std::snprintf(text, sizeof text, "status OK where PROJ gives no answer at %s: ours (%.9f %.9f %.4f)",
                              where.c_str(), x, y, z);
                wrong = text;
                continue;
            }
            const double d = target_apart(target_geographic, x, y, ha, hb, f);
            const double dz = std::abs(z - c) * target.vertical_factor();
            if (d < 0.001)
                ++result.horizontal_agreeing;
            if (dz < 0.001)
                ++(kept ? result.heights_kept : result.heights_agreeing);
            if (d >= 0.001 || dz >= 0.001)
            {
                std::snprintf(text, sizeof text,
                              "at %s: in (%.9f %.9f) ours (%.9f %.9f %.4f) PROJ's horizontal pair (%.9f %.9f, %s) "
                              "PROJ's height %.4f (%s): %.4f m, height %.4f m",
                              where.c_str(), in_x, in_y, x, y, z, ha, hb, hkind.c_str(), c, kind.c_str(), d, dz);
                wrong = text;
            }
        }
        const std::string pair_name = std::to_string(p.source) + " " + std::to_string(p.target);
        if (wrong.empty())
        {
            if (listed != apart_list.end())
                result.listed_agreeing.push_back(pair_name);
        }
        else if (listed != apart_list.end())
            ++result.listed;
        else
            result.wrong.push_back(pair_name + ": " + wrong + " [" + t.refusal_text() + "]");
    }
    return result;
}

} // namespace

class CompoundPairsShard : public ::testing::TestWithParam<std::size_t>
{
};

TEST_P(CompoundPairsShard, EveryCompoundSystemAgreesWithProjOrIsRefusedWithAReason)
{
    egm96_registry registry("egm96_15.gtx");
    const std::vector<compound_pair> all = every_compound_pair();
    ASSERT_GT(all.size(), 1000u);
    std::vector<compound_pair> pairs;
    for (std::size_t i = GetParam(); i < all.size(); i += compound_stride)
        pairs.push_back(all[i]);
    const compound_tally t = check_compound_pairs(pairs, registry.get());
    std::printf("[ counts ] %d pairs, %d points: horizontal within 1 mm of PROJ's horizontal pair %d; heights within "
                "1 mm of PROJ %d through a model or none, %d kept as given; refused without the geoid model %d; "
                "refused where PROJ answers %d, where PROJ has only a ballpark or none %d; %d on sources PROJ does "
                "not build; PROJ's compound pair apart from its horizontal pair at %d points; %d pairs listed "
                "apart, %zu wrong\n",
                t.pairs, t.points, t.horizontal_agreeing, t.heights_agreeing, t.heights_kept,
                t.refused_without_model, t.refused_where_proj_answers, t.refused_where_proj_has_none, t.unbuilt,
                t.proj_pair_apart_from_horizontal, t.listed, t.wrong.size());
    for (const std::string& line : t.listed_agreeing)
        std::printf("[ counts ]   agrees now, drop from the list: %s\n", line.c_str());
    std::string wrong;
    for (const std::string& line : t.wrong)
        wrong += line + "\n";
    EXPECT_TRUE(t.wrong.empty()) << wrong;
    EXPECT_GT(t.horizontal_agreeing, 0);
}

INSTANTIATE_TEST_SUITE_P(CompoundPairsAgainstProj, CompoundPairsShard,
                         ::testing::Range(std::size_t{0}, compound_shards));
