/*
 * Defines the shared names, prefixes, keyword sets and default datum objects of the geodesy code,
 * together with the small text tests that read them. The objects are initialised from top to
 * bottom, so one that copies another must stand below it. Static initialisers in other source
 * files must not read them, because the order between source files is not fixed. The tests compare
 * text exactly, case included, and only read the constants, so threads may run them side by side
 * once start-up is over.
 */
#include "geodesy/definitions/GeodesyConstants.h"

#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/operations/operation.h"

#include <algorithm>

namespace Kve::geo2
{

// Constants at namespace scope have internal linkage by default; the extern declarations in the
// included header make these visible to other source files.
const datum_ellipsoid default_ellipsoid;
const datum_meridian default_meridian;

namespace
{
// Built here, after the ellipsoid and meridian it copies.
geodetic_datum make_default_geodetic_datum()
{
    geodetic_datum datum(default_ellipsoid, default_meridian);
    // The two-argument constructor is given no authority, so the ellipsoid's is copied in a step
    // of its own.
    static_cast<geodetic_item&>(datum).set_authority(default_ellipsoid.authority());
    return datum;
}
} // namespace

// The helper sets the authority while its datum is still mutable; from here on the object is
// const.
const geodetic_datum default_geodetic_datum = make_default_geodetic_datum();

const std::string settings_file_name = "settings.xml";
const std::string settings_date_tag = "date";
const std::string settings_root_tag = "geo_settings";
const std::string settings_version_tag = "version";

const std::string authority_epsg = "EPSG";
const std::string authority_kve = "KVE";
// Same text as authority_epsg but a separate constant, so changing one does not change the other.
const std::string coordinate_manager_authority = "EPSG";

const std::string geoid_area_layer = "GEOIDAREA";
const std::string geoid_points_layer = "GEOIDPOINTS";

// XML names are case-sensitive: the lower-case "epsg", "method" and "status" below must stay as
// they are.
const std::string geoid_models_file_name = "GEOIDMODELS.xml";
const std::string geoid_models_root_tag = "GEOIDMODELS";
const std::string geoid_model_tag = "GeoidModel";
const std::string level_model_tag = "LevelModel";
const std::string model_calc_option = "CalcOption";
const std::string model_datum_name = "DatumName";
const std::string model_epsg = "epsg";
const std::string model_factor = "Factor";
const std::string model_file_datum = "FileDatum";
const std::string model_file_option = "FileOption";
const std::string model_file_type = "FileType";
const std::string model_file_unit = "FileUnit";
const std::string model_geoid_file = "GeoidFile";
const std::string model_geoid_name = "GeoidName";
const std::string model_mask = "Mask";
const std::string model_method = "method";
const std::string model_offset = "Offset";
const std::string model_short_name = "ShortName";
const std::string model_status = "status";
const std::string model_st_dev = "StDev";

const std::string wgs84_datum_name = "WGS_84";
// Accepted by is_predefined_name because of its "PG_"; the plain "WGS_84" above is not.
const std::string wgs84_predefined_datum_name = "PG_WGS_84";
const std::string nad83_name = "NAD83";
const std::string wgs84_utm_zone_1n_name = "WGS_84_UTM_zone_1N";
const std::string catalogue_empty_name;
const std::string catalogue_authority = "PEPSG";
const std::string unnamed_vertical_system = "Unnamed Vert CS";
const std::string local_grid_suffix = "_+_LocalGrid";
// In WKT the seven values are three translations, three rotations and a scale difference.
const std::string zero_datum_shift = "TOWGS84[0,0,0,0,0,0,0]";
const std::string esri_datum_prefix = "D_";
const std::string esri_geographic_prefix = "GCS_";
const std::string catalogue_prefix_pg = "PG_";
const std::string catalogue_prefix_pp = "PP_";
const std::string catalogue_prefix_pc = "PC_";
const std::string catalogue_prefix_pv = "PV_";
const std::string catalogue_prefix_pd = "PD_";
const std::string catalogue_prefix_pk = "PK_";
const std::string catalogue_prefix_pcc = "PCC_";
const std::string catalogue_prefix_pdc = "PDC_";
const std::string catalogue_prefix_pgc = "PGC_";
const std::string catalogue_prefix_plc = "PLC_";
const std::string catalogue_prefix_ppc = "PPC_";
const std::string catalogue_prefix_pvc = "PVC_";
// Entries are compared whole, underscore included, so their order does not matter and "PC_" does
// not match a name beginning "PCC_". A new prefix must be added here before replace_name_prefix
// will strip it.
const std::vector<std::string> replaceable_name_prefixes = {"PG_",  "PP_",  "PC_",  "PD_",  "PV_",
                                                            "PK_",  "PGC_", "PPC_", "PCC_", "PDC_",
                                                            "PVC_", "PLC_", "D_",   "GCS_"};

// Compared as whole names, so the plain "Hotine Oblique Mercator" does not cover its variants and
// each needs its own entry.
const std::set<std::string> supported_projection_methods = {
    "Mercator",
    "Albers Equal Area",
    "American Polyconic",
    "Lambert Azimuthal Equal Area",
    "Hotine Oblique Mercator (Variant A)",
    "Hotine Oblique Mercator (Variant B)",
    "Hotine Oblique Mercator (RSO)",
    "Hotine Oblique Mercator",
    "Oblique Mercator",
    "Lambert Conic Conformal (2SP Belgium)",
    "Lambert Conic Conformal (1SP West Orientated)",
    "Lambert Conic Conformal (2SP Michigan)",
    "Cassini-Soldner",
    "Equirectangular (Spherical Earth)",
    "New Zealand Map Grid",
    "Stereographic",
    "Tangent Plane",
    "Irish Grid",
    "Local Construction Grid",
};
// Searched for anywhere in a name, but with exact case, hence the separate "Oriented", "oriented"
// and "Orientated" spellings.
const std::set<std::string> supported_projection_method_fragments = {
    "Transverse Mercator (North Oriented)",
    "Transverse Mercator (South Oriented)",
    "Transverse Mercator (North Orientated)",
    "Transverse Mercator (South Orientated)",
    "Transverse Mercator (North Hemisphere)",
    "Transverse Mercator (South Hemisphere)",
    "Transverse Mercator (North oriented)",
    "Transverse Mercator (South oriented)",
    "Lambert Conic Conformal (One Standard Parallel)",
    "Lambert Conic Conformal (Two Standard Parallels)",
    "Dutch Datum (RD) / Stereographic",
    "OS GB 1936 / Transverse Mercator (North Oriented)",
    "OS GB 1936 / Transverse Mercator (North Orientated)",
};
const std::set<std::string> wkt1_system_keywords = {"COMPD_CS", "FITTED_CS", "GEOCCS",  "GEOGCS",
                                                    "LOCAL_CS", "PROJCS",    "VERT_CS", "VDATUM"};
const std::set<std::string> wkt2_system_keywords = {"GEODCRS", "GEODETICCRS", "PROJCRS",
                                                    "PROJECTEDCRS", "COMPOUNDCRS"};

// Removes at most one known prefix, then puts the new one in front. With "D_", "PG_WGS_84" becomes
// "D_WGS_84"; "WGS_84" gives the same result, because its head "WGS_" is not in the list and
// stays.
std::string replace_name_prefix(std::string_view name, std::string_view prefix)
{
    const auto underscore = name.find('_');
    if (underscore != std::string_view::npos)
    {
        const std::string_view head = name.substr(0, underscore + 1);
        if (std::find(replaceable_name_prefixes.begin(), replaceable_name_prefixes.end(), head) !=
            replaceable_name_prefixes.end())
            name.remove_prefix(head.size());
    }
    return std::string(prefix) + std::string(name);
}

bool is_predefined_name(std::string_view name)
{
    // A bare prefix such as "PG_" has no name after it and is refused.
    if (name.size() < 4)
        return false;
    // Narrower than the list of replaceable prefixes: "PD_" and the four-character ones such as
    // "PCC_" give false here.
    const std::string_view head = name.substr(0, 3);
    return head == "PG_" || head == "PP_" || head == "PC_" || head == "PV_" || head == "PK_";
}

bool is_supported_projection_method(std::string_view name)
{
    // The set's default ordering cannot look up a string_view, so a temporary string is made.
    if (supported_projection_methods.count(std::string(name)) > 0)
        return true;
    return std::any_of(
        supported_projection_method_fragments.begin(), supported_projection_method_fragments.end(),
        [&](const std::string& fragment) { return name.find(fragment) != std::string_view::npos; });
}

bool is_wkt1_text(std::string_view text)
{
    // Without a "[" find returns npos and substr keeps the whole text, so a bare keyword is
    // accepted too.
    text = text.substr(0, text.find('['));
    // Unlike std::isspace, this ignores the locale and is defined for negative char values.
    const auto blank = [](char c)
    { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    // The empty test must come first: front() on an empty view is undefined. Blank text ends up
    // empty and gives false.
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return wkt1_system_keywords.count(std::string(text)) > 0;
}

// Expects the bare keyword: nothing is trimmed or cut at a bracket, so "PROJCRS[" gives false.
bool is_wkt2_keyword(std::string_view keyword)
{
    return wkt2_system_keywords.count(std::string(keyword)) > 0;
}

// Returns the same mutex on every call, created on the first one. It is not recursive: a thread
// that already holds it must not lock it again.
std::mutex& crs_transformation_lock()
{
    static std::mutex lock;
    return lock;
}

} // namespace Kve::geo2
