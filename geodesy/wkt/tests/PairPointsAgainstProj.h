#pragma once
// Points taken by pair against PROJ's answer by pair at the same points
// (pyproj_geocentric_pairs.py), with the coordinates' epoch where one is
// given: each within 1 mm in position, and in height where the target holds
// ellipsoidal heights, or refused where PROJ has only a ballpark, no answer
// or only an operation whose area does not hold the point. A pair that
// parts from PROJ for a known reason is listed in a file of the test data
// ("<source> <target> <reason>"); a listed pair that agrees now is reported,
// and a listed pair's worst distance is kept with its reason.

#include "core/tests/ExternalTool.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/tests/EpsgOperationRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace pair_points
{

using Kve::geo2::epsg_code;

struct pair_point
{
    epsg_code source, target;
    /// On the source's own datum: longitude, latitude and ellipsoidal
    /// height, or easting and northing of a projected source.
    double lon, lat, height;
    /// The coordinates' epoch PROJ is given (0: none); with `set_epoch`
    /// the library is given it too.
    double epoch = 0.0;
    bool set_epoch = false;
    /// A projected source's point as longitude and latitude, for the areas
    /// of PROJ's operations.
    double area_lon = NAN, area_lat = NAN;
};

struct tally
{
    /// The pairs listed apart from PROJ, a file of the test data.
    std::string list_file;
    int pairs = 0, points = 0, agreeing = 0, refused_real = 0, refused_ballpark = 0, refused_outside = 0, wrong = 0;
    int listed = 0;
    /// Points off with status OK in listed pairs (of `wrong`), and in the
    /// pair being checked.
    int wrong_listed = 0, pair_wrong = 0;
    /// Metres the position of a point off with status OK is from PROJ's at
    /// most, in listed pairs, and in the pair being checked; and the
    /// pair's height.
    double listed_position_apart = 0.0, pair_position_apart = 0.0, pair_height_apart = 0.0;
    /// Each point refused where PROJ answers: PROJ's operation there, and
    /// the library's reason.
    std::vector<std::pair<std::string, std::string>> refused;
    /// Those points, each with its reason, where they are not failures.
    std::vector<std::string> held;
    /// Each listed pair that parts from PROJ: its reason, its worst
    /// distance in position and height, and how many points refused where
    /// PROJ answers.
    std::vector<std::string> listed_apart;
    int pair_refused_real = 0;
    /// One line a failing pair: its first failing point.
    std::string failures, listed_agreeing;
    std::string pair_failure;

    void fail(const std::string& line)
    {
        if (pair_failure.empty())
            pair_failure = line;
    }
    /// The pair's first failure, unless the list gives the pair's reason.
    void end_pair(epsg_code source, epsg_code target)
    {
        const auto& apart = listed_in(list_file);
        const auto reason = apart.find({source, target});
        const bool is_listed = reason != apart.end();
        if (is_listed && pair_failure.empty())
            listed_agreeing += std::to_string(source) + " " + std::to_string(target) + "\n";
        else if (is_listed)
        {
            ++listed;
            wrong_listed += pair_wrong;
            listed_position_apart = std::max(listed_position_apart, pair_position_apart);
            char line[200];
            std::snprintf(line, sizeof line, "%lld %lld %s: worst %.4f m, height %.4f m, %d points refused",
                          static_cast<long long>(source), static_cast<long long>(target), reason->second.c_str(),
                          pair_position_apart, pair_height_apart, pair_refused_real);
            listed_apart.push_back(line);
        }
        else if (!pair_failure.empty() && failures.size() < 20000)
            failures += pair_failure + "\n";
        pair_failure.clear();
        pair_wrong = 0;
        pair_refused_real = 0;
        pair_position_apart = 0.0;
        pair_height_apart = 0.0;
    }

    static const std::map<std::pair<epsg_code, epsg_code>, std::string>& listed_in(const std::string& file)
    {
        static std::map<std::string, std::map<std::pair<epsg_code, epsg_code>, std::string>> lists;
        auto found = lists.find(file);
        if (found == lists.end())
            found = lists.emplace(file, epsg_rows::listed_pairs(file)).first;
        return found->second;
    }
};

/// The target holds ellipsoidal heights (geographic 3D or geocentric): its
/// height is compared.
inline bool has_ellipsoidal_heights(epsg_code system)
{
    const std::string kind = epsg_rows::dataset().select_text("coord_ref_sys_code", system, "coord_ref_sys_kind",
                                                              "epsg_coordinatereferencesystem", "");
    return kind == "geographic 3D" || kind == "geocentric";
}

inline bool is_projected(epsg_code system)
{
    return epsg_rows::dataset().select_text("coord_ref_sys_code", system, "coord_ref_sys_kind",
                                            "epsg_coordinatereferencesystem", "") == "projected";
}

/// Ours against PROJ's answer at every point. A geocentric system is its
/// geographic 3D twin to the library: longitude, latitude and ellipsoidal
/// height on its datum. Heights are compared on every target, or with
/// `every_height` false only where both ends hold ellipsoidal heights (a
/// geographic 2D source's height is carried). With `refusals_fail` false a
/// point refused where PROJ answers is counted and kept with its reason
/// in `held`, not a failure.
inline tally check(const std::vector<pair_point>& points, const std::string& list_file, bool every_height = true,
                   bool refusals_fail = true)
{
    using namespace Kve::geo2::wkt;
    std::vector<std::string> lines;
    for (const pair_point& p : points)
    {
        char line[200];
        std::snprintf(line, sizeof line, "%zu\t%lld\t%lld\t%.12f\t%.12f\t%.4f", lines.size(),
                      static_cast<long long>(p.source), static_cast<long long>(p.target), p.lon, p.lat, p.height);
        lines.push_back(line);
        if (p.epoch != 0.0 || !std::isnan(p.area_lon))
            lines.back() += "\t" + std::to_string(p.epoch);
        if (!std::isnan(p.area_lon))
        {
            std::snprintf(line, sizeof line, "\t%.9f\t%.9f", p.area_lon, p.area_lat);
            lines.back() += line;
        }
    }
    const auto answers =
        RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR "/pyproj_geocentric_pairs.py", lines);
    tally result;
    result.list_file = list_file;
    EXPECT_EQ(answers.size(), points.size()) << "an oracle error fails the test";
    if (answers.size() != points.size())
        return result;
    for (std::size_t i = 0; i < points.size();)
    {
        // The points of one pair share its transformation.
        const pair_point& first = points[i];
        crs_description source(epsg_rows::dataset()), target(epsg_rows::dataset());
        const bool built = source.set_epsg_code(first.source) && target.set_epsg_code(first.target);
        const bool heights =
            every_height || (has_ellipsoidal_heights(first.source) && has_ellipsoidal_heights(first.target)), planar = is_projected(first.target);
        crs_transformation t(epsg_rows::dataset(), nullptr, &source, &target, 0);
        if (first.set_epoch && t.valid())
            t.set_epoch(first.epoch);
        ++result.pairs;
        for (; i < points.size() && points[i].source == first.source && points[i].target == first.target &&
               points[i].set_epoch == first.set_epoch && points[i].epoch == first.epoch;
             ++i)
        {
            const pair_point& p = points[i];
            std::istringstream fields(answers[i]);
            std::string id, kind, operation, numbers[3];
            fields >> id >> numbers[0] >> numbers[1] >> numbers[2] >> kind;
            // (strtod, not the stream, reads PROJ's "nan")
            const double proj[3] = {std::strtod(numbers[0].c_str(), nullptr), std::strtod(numbers[1].c_str(), nullptr),
                                    std::strtod(numbers[2].c_str(), nullptr)};
            std::getline(fields >> std::ws, operation);
            if (kind.empty())
            {
                ADD_FAILURE() << "oracle line: " << answers[i];
                continue;
            }
            ++result.points;
            double x = p.lon, y = p.lat, z = p.height;
            if (built && t.valid())
                t.transform_point(x, y, z);
            const bool ok = built && t.valid() && t.status() == 0;
            char where[200];
            std::snprintf(where, sizeof where, "%lld -> %lld at (%.9f %.9f %.4f) epoch %.2f",
                          static_cast<long long>(p.source), static_cast<long long>(p.target), p.lon, p.lat, p.height,
                          p.epoch);
            if (!ok && t.refusal_text().empty())
                result.fail(std::string(where) + ": refused with no reason");
            if (kind == "none" || !ok)
            {
                if (kind == "real")
                {
                    ++result.refused_real;
                    ++result.pair_refused_real;
                    result.refused.emplace_back(operation, t.refusal_text());
                    if (!refusals_fail)
                        result.held.push_back(std::string(where) + ": " + t.refusal_text());
                    else
                        result.fail(std::string(where) + ": refused where PROJ answers (" + operation + ") [" +
                                t.refusal_text() + "]");
                }
                else if (ok)
                {
                    ++result.wrong;
                    ++result.pair_wrong;
                    result.fail(std::string(where) + ": status OK where PROJ has no answer");
                }
                else if (kind == "outside")
                    ++result.refused_outside;
                else
                    ++result.refused_ballpark;
                continue;
            }
            // A longitude is given as PROJ gives it, not a turn away
            // (180.000005 for -179.999995).
            if (!planar && std::abs(x - proj[0]) > 180.0)
                result.fail(std::string(where) + ": longitude " + std::to_string(x) + " where PROJ gives " +
                            std::to_string(proj[0]));
            const double apart = planar ? std::hypot(x - proj[0], y - proj[1])
                                        : epsg_rows::metres_apart(y, x, proj[1], proj[0]);
            const double height_apart = heights ? std::abs(z - proj[2]) : 0.0;
            if (apart < 0.001 && height_apart < 0.001)
            {
                ++result.agreeing;
                continue;
            }
            ++result.wrong;
            ++result.pair_wrong;
            result.pair_position_apart = std::max(result.pair_position_apart, apart);
            result.pair_height_apart = std::max(result.pair_height_apart, height_apart);
            char text[600];
            std::snprintf(text, sizeof text,
                          "%s: ours (%.9f %.9f %.4f) [%s] PROJ (%s, %s, %.9f %.9f %.4f): %.4f m, height %.4f m",
                          where, x, y, z, t.transformation_text().substr(0, 80).c_str(), kind.c_str(),
                          operation.c_str(), proj[0], proj[1], proj[2], apart, height_apart);
            result.fail(text);
        }
        result.end_pair(first.source, first.target);
    }
    return result;
}

inline void print(const char* what, const tally& t)
{
    std::printf("%s: %d pairs, %d points: %d within 1 mm, %d refused where PROJ answers, %d refused where PROJ has "
                "only a ballpark or none, %d refused where no operation PROJ has holds the point (PROJ takes one "
                "anyway), %d off with status OK; %d pairs listed apart\n",
                what, t.pairs, t.points, t.agreeing, t.refused_real, t.refused_ballpark, t.refused_outside, t.wrong,
                t.listed);
    for (const std::string& line : t.listed_apart)
        std::printf("[ apart ] %s\n", line.c_str());
    if (!t.listed_agreeing.empty())
        std::printf("agree now, drop from the list:\n%s", t.listed_agreeing.c_str());
}

} // namespace pair_points
