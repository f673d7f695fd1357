#pragma once
// Process-wide constants of the geodesy definitions, the settings reader and
// the model loaders: built before the program's own code runs and never
// changed afterwards, except the settings maps, which the geodesy settings
// reader fills.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_meridian.h"

#include <map>
#include <string>

namespace Kve::geo2
{

/// WGS 84, for the geodesy items and the older datum transformation front end.
extern const datum_ellipsoid default_ellipsoid;
/// Greenwich.
extern const datum_meridian default_meridian;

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

/// Paths and data folders of the geodesy settings, empty until the settings
/// reader fills them. One thread sets them up at start.
std::map<std::string, std::string>& settings_paths();
std::map<std::string, std::string>& settings_data_folders();
std::map<std::string, std::string>& settings_model_paths();
std::map<std::string, std::string>& settings_model_folders();

} // namespace Kve::geo2
