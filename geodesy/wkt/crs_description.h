#pragma once
// One coordinate reference system of the visualisation side, given as WKT:
// the text as a tree, the EPSG codes the dataset recognises in it, the unit
// factors and prime meridian point transformation needs, and the geodesy
// objects built from it (a transform manager holding one coordinate
// manager). Setting the text is also how a WKT string is validated.

#include "geodesy/definitions/unit_of_measure.h"
#include "geodesy/setup/crs_identification.h"
#include "geodesy/wkt/wkt_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Kve::geo2
{
class coordinate_manager;
class epsg_dataset;
class transform_manager;
} // namespace Kve::geo2

namespace Kve::geo2::wkt
{

/// The geographic codes that count as one datum with WGS 84.
bool wgs84_equivalent(epsg_code code);

class crs_description
{
public:
    explicit crs_description(epsg_dataset& dataset);
    crs_description(epsg_dataset& dataset, std::string_view text);
    crs_description(epsg_dataset& dataset, const crs_description& other);
    crs_description(const crs_description&) = delete;
    crs_description& operator=(const crs_description&) = delete;
    ~crs_description();

    /// reset, and the error text emptied.
    void clear();
    /// The values of a new description; the owned objects go with them
    /// (ownership is unique, so nothing can be left to a former owner).
    void reset();
    /// Parses, identifies and builds; returns the valid flag.
    bool set_wkt(std::string_view text);
    bool set_epsg_code(epsg_code code);
    /// A failed build keeps the last good geodesy objects unless `drop_on_failure`.
    bool build(bool drop_on_failure);
    /// Everything but the error text.
    void copy_from(const crs_description& other);

    unit_of_measure horizontal_unit() const;
    unit_of_measure vertical_unit() const;
    unit_of_measure resolve_unit(epsg_code code, const wkt_object* node) const;
    void normalise_transforms();

    // ---- Queries ---------------------------------------------------------------
    std::string name() const;
    const wkt_object* first_node() const;
    const wkt_object* find(std::string_view keyword) const;
    std::string wkt_text() const;
    std::string horizontal_wkt_text() const;
    std::string transformation_wkt_text() const;
    bool is_identified() const;
    bool is_wgs84_equivalent() const;
    bool is_polar() const;
    bool is_southern() const;
    double prime_meridian_degrees() const;
    const wkt_object* engineering_transform() const;
    /// The TRANSFORM or TOWGS84 node that takes the system to WGS 84; null
    /// when the system needs none. `single` is false when several TRANSFORMs exist.
    const wkt_object* transform_node(bool& single) const;
    epsg_code product_code() const;
    std::int32_t model_file_count() const;
    bool same_tree(const crs_description* other) const;
    bool same_horizontal(const crs_description* other) const;
    bool same_vertical(const crs_description* other) const;
    /// The identification's best code; 0 when not identified.
    epsg_code identified_code() const;

    // ---- Edits -----------------------------------------------------------------
    bool set_code(std::int32_t value);
    void set_metadata(const wkt_object& node);
    void mark_product_authority();
    bool rename(const std::string& new_name);
    /// Throws std::invalid_argument or std::out_of_range for a value that
    /// is no number; the tree is then unchanged.
    bool towgs84_to_transform();
    bool set_transformation_text(std::string_view text);

    // ---- Fields ----------------------------------------------------------------
    epsg_dataset& dataset() const { return *m_dataset; }
    epsg_code code() const { return m_code; }
    epsg_code horizontal_code() const { return m_horizontal_code; }
    const crs_identification* identification() const { return m_identification.get(); }
    wkt_object* tree() { return m_tree.get(); }
    const wkt_object* tree() const { return m_tree.get(); }
    const wkt_object* metadata() const { return m_metadata.get(); }
    double horizontal_factor() const { return m_horizontal_factor; }
    double vertical_factor() const { return m_vertical_factor; }
    double prime_meridian() const { return m_prime_meridian; }
    bool valid() const { return m_valid; }
    void set_valid(bool value) { m_valid = value; }
    bool engineering() const { return m_engineering; }
    bool compound() const { return m_compound; }
    bool projected() const { return m_projected; }
    bool vdatum_unit() const { return m_vdatum_unit; }
    bool has_transformation() const { return m_has_transformation; }
    const std::string& error_text() const { return m_error_text; }
    transform_manager* managers() const { return m_transform_manager.get(); }
    coordinate_manager* manager() const { return m_coordinate_manager; }

private:
    /// The dataset's text of the code parsed into a list node.
    wkt_object parse_dataset_crs(epsg_code code, int name_form) const;
    const wkt_object* first_geogcs() const;
    /// The dataset's unit of the code copied into the result; false when unknown.
    bool take_dataset_unit(epsg_code code, unit_of_measure& out) const;

    epsg_dataset* m_dataset;
    epsg_code m_code = 0;
    epsg_code m_horizontal_code = 0;
    std::unique_ptr<crs_identification> m_identification;
    std::unique_ptr<wkt_object> m_tree;
    std::unique_ptr<wkt_object> m_metadata;
    double m_horizontal_factor = 1.0;
    double m_vertical_factor = 1.0;
    double m_prime_meridian = 0.0;
    bool m_valid = false;
    bool m_engineering = false;
    bool m_compound = false;
    bool m_projected = false;
    bool m_vdatum_unit = false;
    bool m_has_transformation = false;
    std::string m_error_text;
    std::unique_ptr<transform_manager> m_transform_manager;
    coordinate_manager* m_coordinate_manager = nullptr;
};

} // namespace Kve::geo2::wkt
