// The projection factory: names to classes by the fixed substring order,
// parameters with and without units of their own.

#include "geodesy/operations/operation.h"
#include "geodesy/operations/projection_factory.h"
#include "geodesy/projections/albers_equal_area.h"
#include "geodesy/projections/equidistant_cylindrical.h"
#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/pseudo_mercator.h"
#include "geodesy/projections/stereographic.h"
#include "geodesy/projections/transverse_mercator_south.h"

#include "core/tests/ExternalTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <typeindex>

using namespace Kve::geo2;

namespace
{

// Leaves the unit at its default, which has the factory read a length in the CRS's linear unit; a
// test that wants a parameter with a unit of its own assigns it afterwards. The value stays text,
// as in the WKT, so parsing it is the factory's part.
wkt_parameter Parameter(const std::string& name, const std::string& value)
{
    wkt_parameter p;
    p.name = name;
    p.value = value;
    return p;
}

// Builds on WGS 84 with degrees and metres and gives null when the name maps to no class, so
// callers check before dereferencing. The datum, units and factory are locals that are gone on
// return, while tests go on to read the variant and ellipsoid of the result: a projection has to
// hold its own copies of what it needs.
std::unique_ptr<map_projection> Create(const std::string& name, const wkt_parameter_list& parameters)
{
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    const unit_of_measure degree = unit_of_measure::degree();
    const unit_of_measure metre = unit_of_measure::meter();
    const unit_of_measure unity = unit_of_measure::unity();
    projection_factory factory(wgs84, name, parameters, degree, metre, unity);
    // create() hands over a raw pointer that the caller owns; wrapping it at once frees it on
    // every way out of a test, a failed assertion included.
    return std::unique_ptr<map_projection>(factory.create());
}

// std::type_info can't be copied, so a table can't hold it by value; std::type_index wraps it and
// compares with ==.
template <class T>
std::type_index Type()
{
    return typeid(T);
}

} // namespace

// The near misses matter as much as the plain names: "Transverse Mercator South" without
// "Orientated" stays the ordinary transverse Mercator, and "Lambert_Azimuthal_Equal_Area_Zone_1"
// ends up as the one-parallel conic. Reordering the factory's substring checks can move such rows
// while the simple names still pass.
TEST(ProjectionFactory, NamesGiveTheirClasses)
{
    const wkt_parameter_list none;
    // Two parallels against one decide the plain "Lambert_Conformal_Conic": with 40 and 45 it
    // becomes the 2SP class, with 40 alone the 1SP class.
    const wkt_parameter_list two_parallels{Parameter("standard_parallel_1", "40"), Parameter("standard_parallel_2", "45")};
    const wkt_parameter_list one_parallel{Parameter("standard_parallel_1", "40")};
    const wkt_parameter_list false_origin_latitude{Parameter("latitude_of_false_origin", "10"),
                                                   Parameter("standard_parallel_1", "40")};
    const wkt_parameter_list origin_only{Parameter("latitude_of_origin", "90")};
    const wkt_parameter_list centred{Parameter("central_meridian", "3")};
    const wkt_parameter_list cm_and_scale{Parameter("central_meridian", "3"), Parameter("scale_factor", "0.99")};
    const struct
    {
        const char* name;
        // Points at one of the lists above, so those lists must be declared before the table and
        // live as long as it does.
        const wkt_parameter_list* parameters;
        std::type_index type;
    } cases[] = {
        {"Transverse_Mercator", &none, Type<transverse_mercator>()},
        {"TRANSVERSE_MERCATOR", &none, Type<transverse_mercator>()},
        {"Gauss_Kruger", &none, Type<transverse_mercator>()},
        {"Transverse Mercator (South Orientated)", &none, Type<transverse_mercator_south>()},
        {"Transverse Mercator South", &none, Type<transverse_mercator>()},
        {"Mercator_1SP", &centred, Type<mercator>()},
        {"Mercator_1SP", &none, Type<mercator>()},
        {"Rectified_Skew_Orthomorphic_Center", &none, Type<hotine_oblique_mercator>()},
        {"Rectified_Skew_Orthomorphic_Natural_Origin", &none, Type<hotine_oblique_mercator>()},
        {"Mercator_2SP", &one_parallel, Type<mercator>()},
        {"Mercator_2SP", &false_origin_latitude, Type<mercator>()},
        {"Mercator", &cm_and_scale, Type<mercator>()},
        {"Mercator_Auxiliary_Sphere", &none, Type<pseudo_mercator>()},
        {"Popular Visualisation Pseudo Mercator", &none, Type<pseudo_mercator>()},
        {"Mercator (Spherical)", &none, Type<pseudo_mercator>()},
        {"google", &none, Type<pseudo_mercator>()},
        {"OpenStreetMap", &none, Type<pseudo_mercator>()},
        {"Hotine_Oblique_Mercator", &none, Type<hotine_oblique_mercator>()},
        {"Oblique_Mercator", &none, Type<hotine_oblique_mercator>()},
        {"Swiss_Oblique_Cylindrical", &none, Type<hotine_oblique_mercator>()},
        {"Lambert_Conformal_Conic", &two_parallels, Type<lambert_conic_conformal_2sp>()},
        {"Lambert_Conformal_Conic", &one_parallel, Type<lambert_conic_conformal_1sp>()},
        {"Lambert_Conformal_Conic_2SP_Belgium", &two_parallels, Type<lambert_conic_conformal_2sp_belgium>()},
        {"Lambert Conic Conformal (1SP West Orientated)", &none, Type<lambert_conic_conformal_1sp_west>()},
        {"Lambert_Azimuthal_Equal_Area", &none, Type<lambert_azimuthal_equal_area>()},
        {"laea", &none, Type<lambert_azimuthal_equal_area>()},
        {"Lambert_Azimuthal_Equal_Area_Zone_1", &none, Type<lambert_conic_conformal_1sp>()},
        {"Polar_Stereographic", &origin_only, Type<polar_stereographic>()},
        {"Stereographic_North_Pole", &one_parallel, Type<polar_stereographic>()},
        {"Oblique_Stereographic", &none, Type<stereographic>()},
        {"Stereographic", &none, Type<stereographic>()},
        {"Equirectangular", &none, Type<equidistant_cylindrical>()},
        {"Albers", &two_parallels, Type<albers_equal_area>()},
    };
    for (const auto& c : cases)
    {
        const auto p = Create(c.name, *c.parameters);
        // Has to come before the typeid line, which needs an object to look at. It ends the whole
        // test, so rows after a name without a class are not tried.
        ASSERT_NE(p, nullptr) << c.name;
        // typeid of the dereferenced pointer gives the dynamic type, and the comparison is exact:
        // a class derived from the expected one fails, which keeps the transverse Mercator and its
        // south orientated form apart.
        EXPECT_EQ(std::type_index(typeid(*p)), c.type) << c.name;
    }
    // Some of these share words with supported names, such as "Lambert" and "Equal Area" or
    // "Equidistant", and must still give null rather than the nearest class.
    for (const char* name : {"Krovak", "Robinson", "", "Lambert Cylindrical Equal Area", "Equidistant_Conic"})
        EXPECT_EQ(Create(name, none), nullptr) << name;
}

// Checks how the factory reads names and parameters without creating a projection, so a failure
// here points to the reading and not to the choice of class.
TEST(ProjectionFactory, VariantsAndUnits)
{
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    const unit_of_measure degree = unit_of_measure::degree();
    const unit_of_measure foot = unit_of_measure::foot();
    const unit_of_measure unity = unit_of_measure::unity();
    wkt_parameter easting = Parameter("false_easting", "1000");
    // The US survey foot is 1200/3937 m, so 1000 of them make 304.80061 m, against 304.8 m for the
    // international foot given as the CRS's unit. The two differ by 0.6 mm, far above the
    // tolerance of 1e-9, so mixing up the units shows.
    easting.unit = unit_of_measure::us_survey_foot();
    const wkt_parameter_list parameters{easting, Parameter("false_northing", "1000"),
                                        Parameter("scale_factor", "not a number")};
    const projection_factory factory(wgs84, "Hotine_Oblique_Mercator_(variant_B)", parameters, degree, foot, unity);
    // Normalizing lowers the case and turns underscores into spaces but keeps the parentheses.
    EXPECT_EQ(factory.normalized_name(), "hotine oblique mercator (variant b)");
    EXPECT_EQ(factory.variant_letter(), "b");
    EXPECT_NEAR(factory.length("false_easting"), 1000 * 1200.0 / 3937.0, 1e-9) << "its own unit";
    EXPECT_NEAR(factory.length("false_northing"), 304.8, 1e-9) << "the CRS's unit";
    // A scale factor that is present but unreadable gives 0, while one that is absent gives 1, as
    // the plain factory below shows. The two cases must stay distinct.
    EXPECT_EQ(factory.scale_factor(), 0.0) << "not a number reads 0";
    // No azimuth is in the list: a missing angle reads as 0.
    EXPECT_EQ(factory.angle("azimuth"), 0.0);
    const wkt_parameter_list empty;
    const projection_factory plain(wgs84, "Polar_Stereographic", empty, degree, foot, unity);
    EXPECT_EQ(plain.variant_letter(), "");
    EXPECT_EQ(plain.scale_factor(), 1.0);
}

namespace
{

// Keeps empty fields, so n separators give n + 1 parts: "a;;b" becomes "a", "" and "b", and an
// empty text gives one empty part. The table test relies on this, since it finds columns by
// position and some may be empty.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(separator, start);
        // Without a further separator the rest of the text is the last part; npos is passed on as
        // it is, because subtracting start from it would only happen to work as a length.
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

// Every projected CRS of PROJ's database, as WKT1_GDAL and as WKT1_ESRI,
// gets a class or none; where the class's method is the CRS's, the centre
// of the area of use projects within a millimetre of PROJ.
TEST(ProjectionFactory, EveryProjectedCrsOfProjAgainstProj)
{
    const auto lines =
        RunTool(std::string("/usr/bin/python3 ") + KVE_TEST_DATA_DIR + "/projected_crs_table.py", {});
    // The shares checked at the end are relative to the number of lines, so a short list could
    // satisfy them with few systems; this sets an absolute floor first.
    ASSERT_GT(lines.size(), 5000u) << "python3-pyproj must be installed";
    std::size_t built = 0, compared = 0;
    for (const std::string& line : lines)
    {
        // Columns as used below: 0 to 2 name the system in messages, 2 being also the method name
        // given to the factory; 3 and 4 are the semi-major axis and inverse flattening; 5 and 6
        // the angular and linear unit factors; 7 the parameters as name=value pairs; 8 the method
        // code; 9 and 10 the test point's longitude and latitude in degrees; 11 and 12 PROJ's
        // result; 13 must be 0 for the row to be compared.
        const auto f = Split(line, '\t');
        ASSERT_EQ(f.size(), 14u) << line;
        const double rf = std::stod(f[4]);
        const datum_ellipsoid ellipsoid("crs", std::stod(f[3]), rf);
        const geodetic_datum datum("crs", ellipsoid, datum_meridian());
        const unit_of_measure angular("angle", "", 2, std::stod(f[5]), {});
        const unit_of_measure linear("length", "", 1, std::stod(f[6]), {});
        const unit_of_measure unity = unit_of_measure::unity();
        wkt_parameter_list parameters;
        for (const std::string& entry : Split(f[7], ';'))
        {
            // A row without parameters still yields one empty entry, which splits into a single
            // part and is dropped by the size check.
            const auto pair = Split(entry, '=');
            if (pair.size() == 2)
                parameters.push_back(Parameter(pair[0], pair[1]));
        }
        const projection_factory factory(datum, f[2], parameters, angular, linear, unity);
        const std::unique_ptr<map_projection> p(factory.create());
        if (!p)
            continue;
        ++built;
        // Compared where the class is the CRS's method, on Greenwich (the test's
        // datum), not for the Belgian Lambert form (which follows its own
        // rule of the projection classes) and not for Cassini far off its
        // meridian, where the method has no meaning.
        if (f[8].empty() || std::to_string(p->method_code()) != f[8] || std::stod(f[13]) != 0.0 || f[8] == "9803")
            continue;
        // The column is in degrees and the factory's angle in radians, hence the division. A
        // centre at 25 degrees with a central meridian of 10 lies 15 degrees off and is skipped;
        // at 18 it would be compared.
        if (f[8] == "9806" && std::abs(std::stod(f[9]) - factory.angle("central_meridian") / 0.017453292519943295) > 10)
            continue;
        ++compared;
        constexpr double deg = 0.017453292519943295;
        const vertex3d r = p->apply({std::stod(f[9]) * deg, std::stod(f[10]) * deg, 0.0});
        // PROJ gives the south orientated systems in their own westing and
        // southing axes; the WKT form of the class gives easting and northing.
        const double sign = f[8] == "9808" ? -1.0 : 1.0;
        EXPECT_NEAR(r.x, sign * std::stod(f[11]), 1e-3) << f[0] << " " << f[1] << " " << f[2];
        EXPECT_NEAR(r.y, sign * std::stod(f[12]), 1e-3) << f[0] << " " << f[1] << " " << f[2];
    }
    // Rows without a class or outside the comparison are skipped, not failed, so these two shares
    // keep the test from passing on a handful of systems. The first is integer arithmetic: 5001
    // lines ask for more than 4500 projections.
    EXPECT_GT(built, lines.size() * 9 / 10);
    EXPECT_GT(compared, lines.size() / 2);
}

namespace
{

// One system described twice: as the factory gets it, by method, parameters, extension and
// ellipsoid, and as cct gets it. The rows are filled by position, so the order of the fields is
// part of the table's format.
struct ProjCase
{
    const char* label;
    const char* method;
    wkt_parameter_list parameters;
    const char* proj4_extension;
    double a, rf;
    const char* proj;  // cct's projection of the same CRS
    // Bounds in degrees for the random points. The Mercator rows stop at 84 and 85 degrees because
    // the northing grows without limit towards the poles.
    double west, south, east, north;
};

} // namespace

// The texts PROJ writes for World Mercator and Web Mercator in GDAL's
// dialect differ only in the PROJ.4 extension; ESRI's Hotine names carry
// the rectified grid angle as "XY_Plane_Rotation". Random points of each
// area project within a millimetre of cct.
TEST(ProjectionFactory, MercatorsAndSkewOrthomorphicAgainstCct)
{
    // The shell prints the tool's path if it finds it and nothing otherwise, so no output means
    // skip. The skip returns from the test, and nothing below runs without cct.
    if (RunTool("command -v cct", {}).empty())
        GTEST_SKIP() << "cct not installed";
    const wkt_parameter_list zero_origin{Parameter("central_meridian", "0"), Parameter("scale_factor", "1"),
                                         Parameter("false_easting", "0"), Parameter("false_northing", "0")};
    // The last row's angles look different but agree: the WKT's azimuth of -36.9742035333334 is
    // 360 less than cct's alpha of 323.025796466667, and likewise for the rectified grid angle.
    // Its "Natural_Origin" name goes with +no_uoff, while the "Center" row leaves that flag out;
    // swapping them shifts the origin along the projection's axis.
    const std::vector<ProjCase> cases = {
        {"3395 GDAL", "Mercator_1SP", zero_origin, "", 6378137.0, 298.257223563,
         "+proj=merc +lon_0=0 +k=1 +x_0=0 +y_0=0 +ellps=WGS84", -180, -80, 180, 84},
        {"3857 GDAL", "Mercator_1SP", zero_origin,
         "+proj=merc +a=6378137 +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +nadgrids=@null +wktext "
         "+no_defs",
         6378137.0, 298.257223563, "+proj=webmerc +lat_0=0 +lon_0=0 +x_0=0 +y_0=0 +ellps=WGS84", -180, -85, 180, 85},
        {"29873 ESRI", "Rectified_Skew_Orthomorphic_Center",
         {Parameter("false_easting", "590476.87"), Parameter("false_northing", "442857.65"),
          Parameter("scale_factor", "0.99984"), Parameter("azimuth", "53.3158204722222"),
          Parameter("longitude_of_center", "115.0"), Parameter("latitude_of_center", "4.0"),
          Parameter("xy_plane_rotation", "53.1301023611111")},
         "", 6377298.556, 300.8017,
         "+proj=omerc +lat_0=4 +lonc=115 +alpha=53.3158204722222 +gamma=53.1301023611111 +k=0.99984 "
         "+x_0=590476.87 +y_0=442857.65 +ellps=evrstSS",
         109.5, 0.85, 119.3, 7.4},
        {"3375 ESRI", "Rectified_Skew_Orthomorphic_Natural_Origin",
         {Parameter("false_easting", "804671.0"), Parameter("false_northing", "0.0"),
          Parameter("scale_factor", "0.99984"), Parameter("azimuth", "-36.9742035333334"),
          Parameter("longitude_of_center", "102.25"), Parameter("latitude_of_center", "4.0"),
          Parameter("xy_plane_rotation", "-36.8698976388889")},
         "", 6378137.0, 298.257222101,
         "+proj=omerc +no_uoff +lat_0=4 +lonc=102.25 +alpha=323.025796466667 +gamma=323.130102361111 "
         "+k=0.99984 +x_0=804671 +y_0=0 +ellps=GRS80",
         99.6, 1.1, 104.6, 6.8},
    };
    constexpr double deg = 0.017453292519943295;
    // The fixed seed draws the same points on each run, so a failure can be repeated.
    std::mt19937 random(34212);
    for (const ProjCase& c : cases)
    {
        const datum_ellipsoid ellipsoid("crs", c.a, c.rf);
        const geodetic_datum datum("crs", ellipsoid, datum_meridian());
        const unit_of_measure degree = unit_of_measure::degree();
        const unit_of_measure metre = unit_of_measure::meter();
        const unit_of_measure unity = unit_of_measure::unity();
        projection_factory factory(datum, c.method, c.parameters, degree, metre, unity);
        // Must come before create(), because the extension takes part in choosing the class.
        factory.set_proj4_extension(c.proj4_extension);
        const std::unique_ptr<map_projection> p(factory.create());
        ASSERT_NE(p, nullptr) << c.label;
        std::uniform_real_distribution<double> lon(c.west, c.east), lat(c.south, c.north);
        std::vector<std::string> input;
        std::vector<vertex3d> expected_input;
        for (int i = 0; i < 200; ++i)
        {
            std::ostringstream line;
            // The stream's default of six significant digits would send 100.123456 as 100.123,
            // some 50 m away on the ground, and cct would project another point than the class
            // does.
            line.precision(15);
            const double x = lon(random), y = lat(random);
            line << x << ' ' << y << " 0 0";
            input.push_back(line.str());
            // The same point in radians, at the same index as its text line; the comparison below
            // pairs input, output and point by that index.
            expected_input.push_back({x * deg, y * deg, 0.0});
        }
        // cct's projections take radians, so a first step converts the degrees. Six decimals
        // resolve a micrometre, well below the millimetre allowed. All points of a case go through
        // one run of the tool.
        const auto output = RunTool(std::string("cct -d 6 +proj=pipeline +step +proj=unitconvert +xy_in=deg "
                                                "+xy_out=rad +step ") +
                                        c.proj,
                                    input);
        // A missing or extra line would shift the pairing and compare points with their
        // neighbours' results.
        ASSERT_EQ(output.size(), input.size()) << c.label;
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            const std::vector<double> e = Numbers(output[i]);
            // Guards e[0] and e[1]; if cct answers with an error text instead of coordinates, the
            // message shows it.
            ASSERT_GE(e.size(), 2u) << c.label << ": " << output[i];
            const vertex3d r = p->apply(expected_input[i]);
            EXPECT_NEAR(r.x, e[0], 1e-3) << c.label << " at " << input[i];
            EXPECT_NEAR(r.y, e[1], 1e-3) << c.label << " at " << input[i];
        }
    }
}

// The method name stays "Mercator_1SP" throughout, so the extension alone decides. It takes both
// +proj=merc and a sphere, given by equal +a and +b or by +R; a flattened ellipsoid, another
// projection or a missing +proj leaves the ordinary Mercator.
TEST(ProjectionFactory, WebMercatorOnlyFromASphericalProj4Mercator)
{
    const wkt_parameter_list zero_origin{Parameter("central_meridian", "0"), Parameter("false_easting", "0"),
                                         Parameter("false_northing", "0")};
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    const unit_of_measure degree = unit_of_measure::degree();
    const unit_of_measure metre = unit_of_measure::meter();
    const unit_of_measure unity = unit_of_measure::unity();
    const struct
    {
        const char* extension;
        std::type_index type;
    } cases[] = {
        {"", Type<mercator>()},
        {"+proj=merc +a=6378137 +b=6378137 +nadgrids=@null", Type<pseudo_mercator>()},
        {"+proj=merc +R=6378137", Type<pseudo_mercator>()},
        {"+proj=merc +R=6371000", Type<pseudo_mercator>()},
        {"+proj=merc +ellps=WGS84", Type<mercator>()},
        {"+proj=merc +a=6378137 +b=6356752.314245", Type<mercator>()},
        {"+proj=tmerc +a=6378137 +b=6378137", Type<mercator>()},
        {"+a=6378137 +b=6378137", Type<mercator>()},
    };
    for (const auto& c : cases)
    {
        // A new factory for each row, so no extension carries over from the row before.
        projection_factory factory(wgs84, "Mercator_1SP", zero_origin, degree, metre, unity);
        factory.set_proj4_extension(c.extension);
        const std::unique_ptr<map_projection> p(factory.create());
        ASSERT_NE(p, nullptr) << c.extension;
        EXPECT_EQ(std::type_index(typeid(*p)), c.type) << c.extension;
        if (c.type == Type<pseudo_mercator>())
        {
            EXPECT_EQ(p->method_name(), "Popular_Visualisation_Pseudo_Mercator") << c.extension;
        }
    }
    // A sphere of its own radius: the northing of 60 degrees follows it.
    projection_factory factory(wgs84, "Mercator_1SP", zero_origin, degree, metre, unity);
    factory.set_proj4_extension("+proj=merc +R=6371000");
    const std::unique_ptr<map_projection> p(factory.create());
    const double deg = 0.017453292519943295;
    // The spherical northing is R ln tan(45° + lat/2), so a latitude of 60 adds 30 degrees. With R
    // = 6371000 that is about 8390339 m; the datum's 6378137 would give some 9.4 km more, so a
    // radius taken from the datum can't pass.
    EXPECT_NEAR(p->apply({0.0, 60 * deg, 0.0}).y, 6371000.0 * std::log(std::tan(std::numbers::pi / 4 + 30 * deg)),
                1e-6);
}

// The variants the names and parameters choose within one class, and the
// spherical equidistant cylindrical on its auxiliary sphere.
TEST(ProjectionFactory, NamesAndParametersChooseTheVariant)
{
    const wkt_parameter_list none;
    const wkt_parameter_list origin_only{Parameter("latitude_of_origin", "-90")};
    const wkt_parameter_list one_parallel{Parameter("standard_parallel_1", "-71")};
    const wkt_parameter_list standard_parallel{Parameter("latitude_of_standard_parallel", "-71")};
    // A letter in the name beats the parameters: "Polar_Stereographic" with just an origin
    // latitude is variant 1, but "(variant B)" with the same list is 2. Without a letter, a
    // standard parallel under either of its names gives 2. For the oblique Mercators the wording
    // decides: "Hotine_Oblique_Mercator" is 1, yet "Oblique_Mercator" is 2.
    const struct
    {
        const char* name;
        const wkt_parameter_list* parameters;
        std::int32_t variant;
    } cases[] = {
        {"Hotine_Oblique_Mercator", &none, 1},
        {"Hotine_Oblique_Mercator_Azimuth_Center", &none, 2},
        {"Oblique_Mercator", &none, 2},
        {"Hotine Oblique Mercator (variant B)", &none, 2},
        {"Hotine Oblique Mercator (variant C)", &none, 3},
        {"Swiss_Oblique_Cylindrical", &none, 3},
        {"Polar_Stereographic", &origin_only, 1},
        {"Polar_Stereographic", &one_parallel, 2},
        {"Polar_Stereographic", &standard_parallel, 2},
        {"Polar Stereographic (variant B)", &origin_only, 2},
        {"Polar Stereographic (variant C)", &one_parallel, 3},
        {"Stereographic_South_Pole", &one_parallel, 2},
    };
    for (const auto& c : cases)
    {
        const auto p = Create(c.name, *c.parameters);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->get_variant(), c.variant) << c.name;
    }

    const wkt_parameter_list sphere{Parameter("radius_of_auxiliary_sphere", "6371007"),
                                    Parameter("central_meridian", "0")};
    const auto on_sphere = Create("Equidistant_Cylindrical_Spherical", sphere);
    ASSERT_NE(on_sphere, nullptr);
    EXPECT_EQ(typeid(*on_sphere), typeid(equidistant_cylindrical_spherical));
    // Exact equality holds because 6371007 is a whole number that a double represents exactly.
    // Both axes are checked, since equal axes are what make it a sphere.
    EXPECT_EQ(on_sphere->get_ellipsoid().semi_major_axis(), 6371007.0);
    EXPECT_EQ(on_sphere->get_ellipsoid().semi_minor_axis(), 6371007.0);
    const auto on_datum = Create("Equidistant_Cylindrical_Spherical", none);
    ASSERT_NE(on_datum, nullptr);
    // Without a radius parameter the semi-major axis comes from the datum, here that of WGS 84.
    EXPECT_EQ(on_datum->get_ellipsoid().semi_major_axis(), 6378137.0);
}
