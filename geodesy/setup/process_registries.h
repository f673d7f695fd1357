#pragma once
// The objects the geodesy library keeps once per process, each made by the
// first call of its getter and never replaced: the EPSG dataset, the model
// description lists and registries, the predefined definitions, the
// environment and the vertical datum catalogue. A getter never returns null;
// it throws what the creation throws, and the next call tries again.

#include "geodesy/setup/geo2_environment.h"
#include "geodesy/setup/vertical_datum_catalogue.h"

#include <memory>

namespace Kve::geo2
{

epsg_dataset* get_epsg_dataset();
geoid_model_list* get_geoid_model_list();
geoid_model_list* get_geoid_table_list();
geoid_model_registry* get_geoid_model_registry();
shift_model_list* get_shift_model_list();
shift_model_registry* get_shift_model_registry();
predefined_info_list* get_predefined_info_list();
geo2_environment* get_geo2_environment();
vertical_datum_catalogue* get_vertical_datum_catalogue();

std::unique_ptr<epsg_dataset> make_epsg_dataset();
std::unique_ptr<geoid_model_list> make_geoid_model_list();
std::unique_ptr<geoid_model_list> make_geoid_table_list();
std::unique_ptr<geoid_model_registry> make_geoid_model_registry();
std::unique_ptr<shift_model_list> make_shift_model_list();
std::unique_ptr<shift_model_registry> make_shift_model_registry();
std::unique_ptr<predefined_info_list> make_predefined_info_list();
std::unique_ptr<geo2_environment> make_geo2_environment();
std::unique_ptr<vertical_datum_catalogue> make_vertical_datum_catalogue();

/// The settings' path of the dataset with "\" turned into "/", then each
/// "//" into "/" in one pass.
std::string epsg_dataset_path(std::string path);

} // namespace Kve::geo2
