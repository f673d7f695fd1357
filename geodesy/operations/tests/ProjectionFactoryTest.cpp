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

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>

using namespace Kve::geo2;

namespace
{

wkt_parameter Parameter(const std::string& name, const std::string& value)
{
    wkt_parameter p;
    p.name = name;
    p.value = value;
    return p;
}

std::unique_ptr<map_projection> Create(const std::string& name, const wkt_parameter_list& parameters)
{
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    const unit_of_measure degree = unit_of_measure::degree();
    const unit_of_measure metre = unit_of_measure::meter();
    const unit_of_measure unity = unit_of_measure::unity();
    projection_factory factory(wgs84, name, parameters, degree, metre, unity);
    return std::unique_ptr<map_projection>(factory.create());
}

template <class T>
std::type_index Type()
{
    return typeid(T);
}

} // namespace

TEST(ProjectionFactory, NamesGiveTheirClasses)
{
    const wkt_parameter_list none;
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
        const wkt_parameter_list* parameters;
        std::type_index type;
    } cases[] = {
        {"Transverse_Mercator", &none, Type<transverse_mercator>()},
        {"TRANSVERSE_MERCATOR", &none, Type<transverse_mercator>()},
        {"Gauss_Kruger", &none, Type<transverse_mercator>()},
        {"Transverse Mercator (South Orientated)", &none, Type<transverse_mercator_south>()},
        {"Transverse Mercator South", &none, Type<transverse_mercator>()},
        {"Mercator_1SP", &centred, Type<mercator>()},
        {"Mercator_1SP", &none, Type<pseudo_mercator>()},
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
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(std::type_index(typeid(*p)), c.type) << c.name;
    }
    for (const char* name : {"Krovak", "Robinson", "", "Lambert Cylindrical Equal Area", "Equidistant_Conic"})
        EXPECT_EQ(Create(name, none), nullptr) << name;
}

TEST(ProjectionFactory, VariantsAndUnits)
{
    geodetic_datum wgs84;
    make_wgs84_datum(wgs84);
    const unit_of_measure degree = unit_of_measure::degree();
    const unit_of_measure foot = unit_of_measure::foot();
    const unit_of_measure unity = unit_of_measure::unity();
    wkt_parameter easting = Parameter("false_easting", "1000");
    easting.unit = unit_of_measure::us_survey_foot();
    const wkt_parameter_list parameters{easting, Parameter("false_northing", "1000"),
                                        Parameter("scale_factor", "not a number")};
    const projection_factory factory(wgs84, "Hotine_Oblique_Mercator_(variant_B)", parameters, degree, foot, unity);
    EXPECT_EQ(factory.normalized_name(), "hotine oblique mercator (variant b)");
    EXPECT_EQ(factory.variant_letter(), "b");
    EXPECT_NEAR(factory.length("false_easting"), 1000 * 1200.0 / 3937.0, 1e-9) << "its own unit";
    EXPECT_NEAR(factory.length("false_northing"), 304.8, 1e-9) << "the CRS's unit";
    EXPECT_EQ(factory.scale_factor(), 0.0) << "not a number reads 0";
    EXPECT_EQ(factory.angle("azimuth"), 0.0);
    const wkt_parameter_list empty;
    const projection_factory plain(wgs84, "Polar_Stereographic", empty, degree, foot, unity);
    EXPECT_EQ(plain.variant_letter(), "");
    EXPECT_EQ(plain.scale_factor(), 1.0);
}
