/*
 * Guards the shared defaults, fixed names and name rules that the geodesy code relies on. The
 * first tests compare constants with literal values, so a changed spelling shows up at once. The
 * last one covers the functions that rewrite prefixes, classify names and recognise WKT text by
 * its leading keyword. It also checks that the transformation lock is one shared mutex.
 */
#include "geodesy/definitions/GeodesyConstants.h"

#include <gtest/gtest.h>

using namespace Kve::geo2;

TEST(GeodesyConstants, DefaultsAndNames)
{
    EXPECT_EQ(default_ellipsoid.name(), "WGS 84");
    EXPECT_EQ(default_ellipsoid.semi_major_axis(), 6378137.0);
    EXPECT_EQ(default_ellipsoid.inverse_flattening(), 298.257223563);
    // The polar axis is derived from the two defining values above, hence a tolerance here and
    // exact comparison there.
    EXPECT_NEAR(default_ellipsoid.semi_minor_axis(), 6356752.314245, 1e-6);
    EXPECT_EQ(default_ellipsoid.unit().name(), "meter");
    EXPECT_EQ(default_ellipsoid.authority().name(), "EPSG");
    EXPECT_EQ(default_ellipsoid.code(), 7030);
    EXPECT_EQ(default_meridian.name(), "Greenwich");
    EXPECT_EQ(default_meridian.longitude(), 0.0);
    EXPECT_EQ(default_meridian.code(), 8901);

    EXPECT_EQ(settings_file_name, "settings.xml");
    EXPECT_EQ(settings_root_tag, "geo_settings");
    EXPECT_EQ(authority_kve, "KVE");
    EXPECT_EQ(coordinate_manager_authority, "EPSG");
    EXPECT_EQ(geoid_points_layer, "GEOIDPOINTS");
}

TEST(GeodesyConstants, NameConstantsTable)
{
    // Pairs the address of each constant with its expected text, so no string is copied and the
    // loop reads the constant itself.
    const std::pair<const std::string*, const char*> texts[] = {
        {&geoid_models_file_name, "GEOIDMODELS.xml"},
        {&geoid_models_root_tag, "GEOIDMODELS"},
        {&geoid_model_tag, "GeoidModel"},
        {&level_model_tag, "LevelModel"},
        {&model_calc_option, "CalcOption"},
        {&model_datum_name, "DatumName"},
        {&model_epsg, "epsg"},
        {&model_factor, "Factor"},
        {&model_file_datum, "FileDatum"},
        {&model_file_option, "FileOption"},
        {&model_file_type, "FileType"},
        {&model_file_unit, "FileUnit"},
        {&model_geoid_file, "GeoidFile"},
        {&model_geoid_name, "GeoidName"},
        {&model_mask, "Mask"},
        {&model_method, "method"},
        {&model_offset, "Offset"},
        {&model_short_name, "ShortName"},
        {&model_status, "status"},
        {&model_st_dev, "StDev"},
        {&wgs84_datum_name, "WGS_84"},
        {&wgs84_predefined_datum_name, "PG_WGS_84"},
        {&nad83_name, "NAD83"},
        {&wgs84_utm_zone_1n_name, "WGS_84_UTM_zone_1N"},
        {&catalogue_empty_name, ""},
        {&catalogue_authority, "PEPSG"},
        {&unnamed_vertical_system, "Unnamed Vert CS"},
        {&local_grid_suffix, "_+_LocalGrid"},
        {&zero_datum_shift, "TOWGS84[0,0,0,0,0,0,0]"},
        {&esri_datum_prefix, "D_"},
        {&esri_geographic_prefix, "GCS_"},
        {&catalogue_prefix_pg, "PG_"},
        {&catalogue_prefix_pp, "PP_"},
        {&catalogue_prefix_pc, "PC_"},
        {&catalogue_prefix_pv, "PV_"},
        {&catalogue_prefix_pd, "PD_"},
        {&catalogue_prefix_pk, "PK_"},
        {&catalogue_prefix_pcc, "PCC_"},
        {&catalogue_prefix_pdc, "PDC_"},
        {&catalogue_prefix_pgc, "PGC_"},
        {&catalogue_prefix_plc, "PLC_"},
        {&catalogue_prefix_ppc, "PPC_"},
        {&catalogue_prefix_pvc, "PVC_"},
        {&geoid_area_layer, "GEOIDAREA"},
        {&geoid_points_layer, "GEOIDPOINTS"},
        {&authority_kve, "KVE"},
    };
    for (const auto& [constant, value] : texts)
        EXPECT_EQ(*constant, value);

    // Only the sizes are pinned. Adding or removing an entry in one of these lists means updating
    // its number here.
    EXPECT_EQ(replaceable_name_prefixes.size(), 14u);
    EXPECT_EQ(supported_projection_methods.size(), 19u);
    EXPECT_EQ(supported_projection_method_fragments.size(), 13u);
    // Sets compare by content, so the order of the keywords is irrelevant, but an extra or missing
    // one fails the test.
    EXPECT_EQ(wkt1_system_keywords,
              (std::set<std::string>{"COMPD_CS", "FITTED_CS", "GEOCCS", "GEOGCS", "LOCAL_CS",
                                     "PROJCS", "VERT_CS", "VDATUM"}));
    EXPECT_EQ(wkt2_system_keywords, (std::set<std::string>{"GEODCRS", "GEODETICCRS", "PROJCRS",
                                                           "PROJECTEDCRS", "COMPOUNDCRS"}));
}

TEST(GeodesyConstants, NameRulesAndSets)
{
    // A known prefix is replaced and an unknown one is kept behind the new prefix. GCS_WGS_1984
    // becomes PP_WGS_1984, while PX_A becomes PP_PX_A because PX_ is not in the list. An
    // underscore alone does not make a prefix, as WGS_84 shows.
    const std::pair<const char*, const char*> renames[] = {
        {"PG_WGS_84", "PP_WGS_84"},          {"GCS_WGS_1984", "PP_WGS_1984"},
        {"PLC_Site_A", "PP_Site_A"},         {"WGS_84", "PP_WGS_84"},
        {"NoUnderscore", "PP_NoUnderscore"}, {"PX_A", "PP_PX_A"},
    };
    for (const auto& [name, renamed] : renames)
        EXPECT_EQ(replace_name_prefix(name, "PP_"), renamed) << name;
    // With an empty replacement the function simply strips the known prefix.
    EXPECT_EQ(replace_name_prefix("D_WGS_1984", ""), "WGS_1984");

    // A predefined name needs at least one character after its prefix, so PG_ alone fails. Case
    // matters, and PD_ does not qualify although it is a catalogue prefix.
    EXPECT_TRUE(is_predefined_name("PG_A"));
    EXPECT_TRUE(is_predefined_name("PK_AB"));
    EXPECT_FALSE(is_predefined_name("PG_"));
    EXPECT_FALSE(is_predefined_name("PD_WGS"));
    EXPECT_FALSE(is_predefined_name("pg_WGS"));

    // Two rules apply. A name such as Mercator must match in full, so the variant suffix rules it
    // out, while a listed fragment may appear anywhere in a longer text.
    EXPECT_TRUE(is_supported_projection_method("Mercator"));
    EXPECT_FALSE(is_supported_projection_method("Mercator (variant A)"));
    EXPECT_TRUE(is_supported_projection_method("EPSG Transverse Mercator (South Orientated) x"));
    EXPECT_FALSE(is_supported_projection_method("Transverse Mercator"));

    // Blanks before the keyword and before the bracket are skipped, and a bare keyword is enough.
    // Keywords are case-sensitive and must match whole: GEOGCRS is not taken for GEOGCS.
    EXPECT_TRUE(is_wkt1_text("  GEOGCS [\"x\"]"));
    EXPECT_TRUE(is_wkt1_text("VERT_CS"));
    EXPECT_FALSE(is_wkt1_text("geogcs[\"x\"]"));
    EXPECT_FALSE(is_wkt1_text("GEOGCRS[\"x\"]"));
    EXPECT_TRUE(is_wkt2_keyword("PROJCRS"));
    EXPECT_FALSE(is_wkt2_keyword("PROJCS"));

    // Fetching the reference must not lock the mutex itself. std::mutex is not recursive, and the
    // calls on the next line are made while this thread already holds it.
    std::lock_guard<std::mutex> hold(crs_transformation_lock());
    EXPECT_EQ(&crs_transformation_lock(), &crs_transformation_lock());
}
