#pragma once
// Process-wide constants of the geodesy definitions, the settings reader and
// the model loaders: built before the program's own code runs and never
// changed afterwards. The settings store itself is geodesy/operations/settings.h.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_meridian.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Kve::geo2
{

class geodetic_datum;

/// WGS 84, for the geodesy items and the older datum transformation front end.
extern const datum_ellipsoid default_ellipsoid;
/// Greenwich.
extern const datum_meridian default_meridian;
/// Copies of the two above, named and authorised after the ellipsoid, with
/// no attached operation: what the older front end answers when it has no
/// datum of the index asked for.
extern const geodetic_datum default_geodetic_datum;

/// The file and element names of the geodesy settings.
extern const std::string settings_file_name;   // "settings.xml"
extern const std::string settings_date_tag;    // "date"
extern const std::string settings_root_tag;    // "geo_settings"
extern const std::string settings_version_tag; // "version"

/// Code spaces: EPSG's and the maker's own definitions.
extern const std::string authority_epsg; // "EPSG"
extern const std::string authority_kve;  // "KVE"
/// The code space the coordinate manager is set up with from a geodetic header list.
extern const std::string coordinate_manager_authority; // "EPSG"

/// CAD layers that hold geoid data.
extern const std::string geoid_area_layer;   // "GEOIDAREA"
extern const std::string geoid_points_layer; // "GEOIDPOINTS"

/// The geoid model list: file, root element, the elements of a geoid and a
/// level model, and the names of a model element's values.
extern const std::string geoid_models_file_name; // "GEOIDMODELS.xml"
extern const std::string geoid_models_root_tag;  // "GEOIDMODELS"
extern const std::string geoid_model_tag;        // "GeoidModel"
extern const std::string level_model_tag;        // "LevelModel"
extern const std::string model_calc_option;      // "CalcOption"
extern const std::string model_datum_name;       // "DatumName"
extern const std::string model_epsg;             // "epsg"
extern const std::string model_factor;           // "Factor"
extern const std::string model_file_datum;       // "FileDatum"
extern const std::string model_file_option;      // "FileOption"
extern const std::string model_file_type;        // "FileType"
extern const std::string model_file_unit;        // "FileUnit"
extern const std::string model_geoid_file;       // "GeoidFile"
extern const std::string model_geoid_name;       // "GeoidName"
extern const std::string model_mask;             // "Mask"
extern const std::string model_method;           // "method"
extern const std::string model_offset;           // "Offset"
extern const std::string model_short_name;       // "ShortName"
extern const std::string model_status;           // "status"
extern const std::string model_st_dev;           // "StDev"

/// Names of the coordinate-system catalogue.
extern const std::string wgs84_datum_name;            // "WGS_84", looked up first
extern const std::string wgs84_predefined_datum_name; // "PG_WGS_84"
extern const std::string nad83_name;                  // "NAD83"
extern const std::string wgs84_utm_zone_1n_name;      // "WGS_84_UTM_zone_1N"
extern const std::string catalogue_empty_name;        // ""
/// Authority of the catalogue's own codes, used when a system has no EPSG authority.
extern const std::string catalogue_authority;     // "PEPSG"
extern const std::string unnamed_vertical_system; // "Unnamed Vert CS"
extern const std::string local_grid_suffix;       // "_+_LocalGrid"
/// Template of a datum-shift node, parsed and then filled in.
extern const std::string zero_datum_shift; // "TOWGS84[0,0,0,0,0,0,0]"
/// Put before datum and geographic system names written in ESRI style.
extern const std::string esri_datum_prefix;      // "D_"
extern const std::string esri_geographic_prefix; // "GCS_"
/// Prefixes of the catalogue's predefined names.
extern const std::string catalogue_prefix_pg;  // "PG_"
extern const std::string catalogue_prefix_pp;  // "PP_"
extern const std::string catalogue_prefix_pc;  // "PC_"
extern const std::string catalogue_prefix_pv;  // "PV_"
extern const std::string catalogue_prefix_pd;  // "PD_"
extern const std::string catalogue_prefix_pk;  // "PK_"
extern const std::string catalogue_prefix_pcc; // "PCC_"
extern const std::string catalogue_prefix_pdc; // "PDC_"
extern const std::string catalogue_prefix_pgc; // "PGC_"
extern const std::string catalogue_prefix_plc; // "PLC_"
extern const std::string catalogue_prefix_ppc; // "PPC_"
extern const std::string catalogue_prefix_pvc; // "PVC_"
/// The fourteen prefixes a name loses before it gets another one: the
/// twelve catalogue prefixes and the two ESRI-style ones.
extern const std::vector<std::string> replaceable_name_prefixes;

/// Projection methods the catalogue supports: by equal name, or by a name
/// that contains one of the fragments.
extern const std::set<std::string> supported_projection_methods;          // 19 names
extern const std::set<std::string> supported_projection_method_fragments; // 13 fragments
/// Keywords of the coordinate systems of WKT 1 and WKT 2.
extern const std::set<std::string> wkt1_system_keywords;
extern const std::set<std::string> wkt2_system_keywords;

/// The name with its prefix (its text up to its first "_", when that is
/// one of `replaceable_name_prefixes`) replaced by `prefix`.
std::string replace_name_prefix(std::string_view name, std::string_view prefix);
/// At least four characters, beginning "PG_", "PP_", "PC_", "PV_" or "PK_".
bool is_predefined_name(std::string_view name);
bool is_supported_projection_method(std::string_view name);
/// The text's keyword (before its first "[", white space trimmed) is a WKT 1 system keyword.
bool is_wkt1_text(std::string_view text);
bool is_wkt2_keyword(std::string_view keyword);

/// Held around every point operation of every CRS transformation and
/// around every read or change of the CRS catalogue's tables.
std::mutex& crs_transformation_lock();

} // namespace Kve::geo2
