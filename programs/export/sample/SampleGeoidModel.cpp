#include "programs/export/sample/SampleGeoidModel.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/ProductFolders.h"
#include "core/ReplaceFile.h"
#include "geodesy/definitions/geodetic_datum.h"
#include "geodesy/definitions/grid_model_item.h"
#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/definitions/vertical_datum.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/geoid_model_info.h"
#include "geodesy/setup/model_key.h"
#include "geodesy/wkt/wkt_writer.h"

namespace fs = std::filesystem;
namespace geo2 = Kve::geo2;

namespace {

const fs::path kGrid = "/usr/share/proj/egm96_15.gtx";
constexpr const char* kDatum = "WGS 84";

// The description as the library writes a vertical datum's models: the
// grid's model on WGS 84 and the EGM96 height it leads to.
std::string Egm96Description(std::int32_t key) {
  geo2::coordinate_manager manager;
  geo2::geodetic_datum wgs84;
  geo2::make_wgs84_datum(wgs84);
  manager.add_datum_and_select(wgs84);
  geo2::grid_model_parameters grid("EGM96", key);
  grid.set_file_name(kGrid.filename().string(), false);
  grid.set_file_format_text("gtx", false);
  grid.set_interpolation(0, false);  // bilinear, as PROJ reads the grid
  grid.set_accuracy(0.5, false);
  if (!manager.add_geoid_model(kDatum, grid, kDatum, geo2::model_variants::gvid_geoid_height_model))
    throw std::runtime_error("the EGM96 geoid model cannot be set up");
  geo2::vertical_datum* vertical = manager.find_vertical_datum(kDatum);
  if (!vertical) throw std::runtime_error("the EGM96 height datum cannot be set up");
  vertical->set_name("EGM96 height");
  vertical->datum_identity().set_name("EGM96 geoid");
  vertical->set_unit(geo2::unit_of_measure::meter());
  vertical->third_reference.set_name("WGS 84 to EGM96 height");
  return geo2::wkt::wkt_writer().vertical_transformation_to_text(*vertical, manager);
}

// The shared geoid folder: the registry searches it for descriptions and
// the older layer for the grid a description names.
fs::path SharedGeoidFolder() {
  std::string geo;
  if (!Kve::GetProductFolder(25, geo, true, false) || geo.empty())
    throw std::runtime_error("the shared geodesy folder is unknown");
  return fs::path(geo) / GetDefaultGeoidFolderName();
}

}  // namespace

std::string SampleGeoidGridName() { return kGrid.filename().string(); }

fs::path RegisterSampleGeoid(std::int32_t key) {
  std::error_code error;
  if (!fs::is_regular_file(kGrid, error))
    throw std::runtime_error(kGrid.string() + " is missing (Debian's proj-data)");
  const fs::path folder = SharedGeoidFolder();
  fs::create_directories(folder, error);
  if (error) throw std::runtime_error(folder.string() + ": " + error.message());
  // The project gets a copy of its own: a link would let whatever writes
  // the project's grid (a user replacing a damaged one) write into the
  // system's package. A link an earlier run left goes; a grid of the
  // project's own stays.
  const fs::path grid = folder / kGrid.filename();
  if (fs::is_symlink(grid, error)) fs::remove(grid, error);
  if (!fs::exists(fs::symlink_status(grid, error))) {
    const fs::path part = grid.string() + ".part";
    fs::copy_file(kGrid, part, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(part, grid, error);
    if (error) {
      std::error_code ignored;
      fs::remove(part, ignored);
      throw std::runtime_error(grid.string() + ": " + error.message());
    }
  }
  const std::string text = Egm96Description(key);
  const fs::path description = folder / (kGrid.stem().string() + ".wkt");
  std::string why;
  if (text.empty() || !Kve::ReplaceFileContents(description.string(), text, why))
    throw std::runtime_error(description.string() + ": the EGM96 description cannot be written" +
                             (why.empty() ? "" : ": " + why));
  // The registry reads the file back as the key and grid it names.
  std::ifstream in(description, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  geo2::geoid_model_info info;
  if (!info.read_wkt(written) || !geo2::key_equals(info.key, key) || info.model_file != kGrid.filename().string())
    throw std::runtime_error(description.string() + ": the EGM96 description does not read back");
  return description;
}
