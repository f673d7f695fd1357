#include "geodesy/definitions/GeodesyConstants.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;

TEST(GeodesyConstants, DefaultsAndNames)
{
    EXPECT_EQ(default_ellipsoid.name(), "WGS 84");
    EXPECT_EQ(default_ellipsoid.semi_major_axis(), 6378137.0);
    EXPECT_EQ(default_ellipsoid.inverse_flattening(), 298.257223563);
    EXPECT_NEAR(default_ellipsoid.semi_minor_axis(), 6356752.314245, 1e-6);
    EXPECT_EQ(default_ellipsoid.length_unit(), "metre");
    EXPECT_EQ(default_ellipsoid.authority(), "EPSG");
    EXPECT_EQ(default_ellipsoid.code(), 7030);
    EXPECT_EQ(default_meridian.name(), "Greenwich");
    EXPECT_EQ(default_meridian.longitude(), 0.0);
    EXPECT_EQ(default_meridian.code(), 8901);

    EXPECT_EQ(settings_file_name, "settings.xml");
    EXPECT_EQ(settings_root_tag, "geo_settings");
    EXPECT_EQ(authority_kve, "KVE");
    EXPECT_EQ(coordinate_manager_authority, "EPSG");
    EXPECT_EQ(geoid_points_layer, "GEOIDPOINTS");
    EXPECT_TRUE(settings_paths().empty());
    settings_data_folders()["geoid"] = "/data/geoid";
    EXPECT_EQ(settings_data_folders().at("geoid"), "/data/geoid");
}
