#include "geodesy/definitions/GeodesyConstants.h"

namespace Kve::geo2
{

const datum_ellipsoid default_ellipsoid;
const datum_meridian default_meridian;

const std::string settings_file_name = "settings.xml";
const std::string settings_date_tag = "date";
const std::string settings_root_tag = "geo_settings";
const std::string settings_version_tag = "version";

const std::string authority_epsg = "EPSG";
const std::string authority_kve = "KVE";
const std::string coordinate_manager_authority = "EPSG";

const std::string geoid_area_layer = "GEOIDAREA";
const std::string geoid_points_layer = "GEOIDPOINTS";

// Function statics: whoever asks first, also from another file's static
// initialisation, finds them built.
std::map<std::string, std::string>& settings_paths()
{
    static std::map<std::string, std::string> map;
    return map;
}

std::map<std::string, std::string>& settings_data_folders()
{
    static std::map<std::string, std::string> map;
    return map;
}

std::map<std::string, std::string>& settings_model_paths()
{
    static std::map<std::string, std::string> map;
    return map;
}

std::map<std::string, std::string>& settings_model_folders()
{
    static std::map<std::string, std::string> map;
    return map;
}

} // namespace Kve::geo2
