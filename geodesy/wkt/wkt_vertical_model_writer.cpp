// Vertical models: geoid and height-correction grids, fixed vertical
// offsets, and the TRANSFORM that relates a vertical datum to its
// horizontal CRS through them.

#include "geodesy/definitions/geoid.h"
#include "geodesy/definitions/geoid_model.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"
#include "geodesy/wkt/wkt_writer_support.h"

#include <boost/algorithm/string/case_conv.hpp>

namespace Kve::geo2::wkt
{

namespace
{

/// A value in metres expressed in the unit.
double metres_in(double metres, const unit_of_measure& unit)
{
    // The factor is metres per unit: with 0.3048 for the foot, 3.048 m becomes 10. A factor of
    // zero or less cannot be divided by meaningfully, and the value then stays in metres.
    return unit.factor() > 0.0 ? metres / unit.factor() : metres;
}

/// Grids whose file unit is metres or survey units lie on projected coordinates.
bool is_projected_grid(const geoid* grid)
{
    // A null grid, as when a datum has only fixed offsets, counts as not projected.
    return grid != nullptr && (grid->file_unit_kind() == 3 || grid->file_unit_kind() == 4);
}

} // namespace

bool wkt_writer::write_geoid_model(const geoid_model& model, wkt_object& node) const
{
    // Must come first, because the geoid pointer is dereferenced right below.
    if (!model.is_valid())
        return false;
    const geoid& grid = *model.get_geoid();
    wkt_object method = named_node(keywords::PARAM_MT, model.variant() == model_variants::gvid_height_correction_model
                                        ? keywords::Height_Correction_Model
                                        : keywords::Geoid_Height_Model);
    // The model's own vertical unit, or metres when it has none. Accuracy is converted to it and
    // the UNIT node names it, so the two must use the same variable.
    const unit_of_measure value_unit = unit_or_default(model.vertical_unit(), unit_of_measure::meter());
    add_text_parameter(keywords::geoid_model_name, grid.name(), method);
    add_text_parameter(keywords::geoid_model_file, grid.file_name(), method);
    add_text_parameter(keywords::model_datum_name, model.datum_name(), method);
    // The format text is upper-cased here, so its spelling in the output does not depend on the
    // case the grid holds.
    add_text_parameter(keywords::file_format, boost::algorithm::to_upper_copy(grid.file_format_text()), method);
    add_text_parameter(keywords::file_type, keywords::binary, method);
    add_unit_only_parameter(keywords::file_unit, grid.horizontal_unit(), method);
    add_text_parameter(keywords::interpolation_method, grid.interpolation_text(), method);
    // Mask and accuracy are optional and each has its own flag; without the flag the parameter is
    // left out rather than written with a default number.
    if (grid.is_set(20))
        add_number_parameter(keywords::data_mask, grid.data_mask(), method);
    if (grid.is_set(26))
        add_accuracy(metres_in(grid.accuracy(), value_unit), value_unit, method);
    add_text_parameter(keywords::kve_id, std::to_string(grid.get_code()), method);
    write_unit(value_unit, method);
    // The model's own method authority comes first; the one of the grid is tried only when that
    // wrote nothing.
    if (!write_authority(model.method_authority(), method))
        write_authority(grid.method_authority(), method);
    node.add_child(std::move(method));
    return true;
}

bool wkt_writer::write_vertical_offset(const fixed_vertical_offset& model, wkt_object& node) const
{
    if (!model.is_valid())
        return false;
    const unit_of_measure value_unit = unit_or_default(model.vertical_unit(), unit_of_measure::meter());
    wkt_object method = named_node(keywords::PARAM_MT, keywords::Vertical_Offset);
    // The offset is held in metres. For a model in feet, 3.048 m is written as 10 together with
    // the foot as unit.
    add_unit_parameter(keywords::vertical_offset, metres_in(model.offset(), value_unit), value_unit, method);
    if (model.is_set(26))
        add_accuracy(metres_in(model.accuracy(), value_unit), value_unit, method);
    write_unit(value_unit, method);
    if (!write_authority(model.method_authority(), method))
        write_authority(authority(keywords::EPSG, 9616), method);
    node.add_child(std::move(method));
    return true;
}

// Collects one method node per usable model, then wraps them with the horizontal and the vertical
// CRS. node is touched only at the end, so a false return leaves it unchanged. A datum without
// models, or with a model of another kind, gives false.
bool wkt_writer::write_vertical_transformation(const vertical_datum& vertical, coordinate_manager& manager,
                                               wkt_object& node) const
{
    const std::vector<vertical_model*>& models = vertical.models();
    if (models.empty())
        return false;
    wkt_object steps;
    std::string model_datum;
    const geoid* last_grid = nullptr;
    for (const vertical_model* model : models)
    {
        // A null entry gets kind 0 and ends in a false return whichever branch that leads to,
        // since the casts below give null for it. That is why model can be used without a test
        // after the branches.
        const std::int32_t kind = model ? model->variant() : 0;
        if (kind == model_variants::gvid_geoid_model || kind == model_variants::gvid_geoid_height_model ||
            kind == model_variants::gvid_height_correction_model)
        {
            const auto* geoid = dynamic_cast<const geoid_model*>(model);
            if (geoid == nullptr)
                return false;
            // The result is not checked: a model that is not valid adds no step and the loop goes
            // on, so steps can still be empty afterwards.
            write_geoid_model(*geoid, steps);
            last_grid = geoid->get_geoid();
        }
        else if (kind == model_variants::gvid_fixed_height_offset)
        {
            const auto* offset = dynamic_cast<const fixed_vertical_offset*>(model);
            if (offset == nullptr)
                return false;
            write_vertical_offset(*offset, steps);
        }
        else
            return false;
        // The first non-empty datum name is kept, while last_grid follows the latest geoid model.
        // In a chain the two may therefore come from different models.
        if (model_datum.empty())
            model_datum = model->datum_name();
    }

    wkt_object transform;
    transform.set_keyword(keywords::TRANSFORM);
    transform.add_attribute(vertical.third_reference.name_ref());
    // A single step stands directly in the TRANSFORM; two or more are wrapped in CONCAT_MT in
    // model order. With no steps, the TRANSFORM holds only the CRS nodes.
    if (steps.children().size() == 1)
        transform.add_child(std::move(steps));
    else if (!steps.children().empty())
    {
        wkt_object concatenated;
        concatenated.set_keyword(keywords::CONCAT_MT);
        concatenated.add_child(std::move(steps));
        transform.add_child(std::move(concatenated));
    }

    // When no model names a datum, no horizontal CRS is written at all.
    if (!model_datum.empty())
    {
        if (geodetic_datum* datum = manager.find_datum(model_datum))
        {
            projection* projected = manager.projection_for(model_datum);
            // The tests run left to right, so a projected CRS is attempted only for a projected
            // grid whose datum has a projection. If any part fails, the geographic CRS of the same
            // datum is written instead.
            const bool on_grid = is_projected_grid(last_grid) && projected != nullptr &&
                                 write_projected_crs(&manager, *projected, *datum, nullptr, transform, true);
            if (!on_grid)
                write_geographic_crs(*datum, transform, true);
        }
        else if (geodetic_datum* first = manager.get_datum(0))
            write_geographic_crs(*first, transform, true);
    }
    // The vertical CRS follows the horizontal one, and the authority comes last. Name and
    // authority of the TRANSFORM both come from the datum's third_reference, so they describe the
    // same entry.
    write_vertical_crs(vertical, transform, true);
    write_authority(vertical.third_reference.authority_ref(), transform);
    node.add_child(std::move(transform));
    return true;
}

std::string wkt_writer::geoid_model_to_text(const geoid_model& model) const
{
    return node_text([&](wkt_object& tree) { return write_geoid_model(model, tree); });
}

std::string wkt_writer::vertical_offset_to_text(const fixed_vertical_offset& model) const
{
    return node_text([&](wkt_object& tree) { return write_vertical_offset(model, tree); });
}

std::string wkt_writer::vertical_transformation_to_text(const vertical_datum& vertical,
                                                        coordinate_manager& manager) const
{
    return node_text([&](wkt_object& tree) { return write_vertical_transformation(vertical, manager, tree); });
}

} // namespace Kve::geo2::wkt
