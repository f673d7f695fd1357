// A whole coordinate set-up as WKT: its CRSs, the TRANSFORMs between its
// datums and its vertical datum, or one CRS with TOWGS84; and the
// METADATA record written after it.

#include "geodesy/definitions/transformation_definition.h"
#include "geodesy/definitions/transformation_matrix.h"
#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/operations/coordinate_transform.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

#include <ctime>
#include <memory>
#include <stdexcept>

namespace Kve::geo2::wkt
{

namespace
{

/// The local time in the ISO basic form, e.g. 20240105T141503.
std::string local_timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &parts) == nullptr)
        throw std::runtime_error("could not convert calendar time to local time");
    char text[32];
    if (std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &parts) == 0)
        throw std::runtime_error("could not convert calendar time to local time");
    return text;
}

} // namespace

bool wkt_writer::write_coordinate_manager(coordinate_manager& manager, wkt_object& node,
                                          bool towgs84_form) const
{
    if (!manager.is_prepared())
        manager.prepare();
    if (!manager.is_prepared())
        return false;
    const geodetic_datum* current = manager.get_survey_datum();
    if (current == nullptr)
        return false;
    const std::int32_t current_index = manager.current_datum_index();
    // The composed Helmert link follows the chain to the reference datum.
    // A set-up whose operations cannot be built (a grid without a loader)
    // has no chain: it is written in the linked form instead.
    if (towgs84_form)
    {
        try
        {
            manager.ensure_operations();
        }
        catch (const std::exception&)
        {
            towgs84_form = false;
        }
    }
    std::unique_ptr<transformation_matrix> to_reference(towgs84_form ? manager.survey_to_wgs84_matrix()
                                                                     : nullptr);
    // A WGS 84 the set-up added itself (a manager made from a code holds no
    // shift) is linked by no shift of the system's: its null link written as
    // TOWGS84[0,0,0,0,0,0,0] would be read as a shift of none. No TOWGS84.
    const geodetic_datum* wgs84 = towgs84_form ? manager.wgs84_datum() : nullptr;
    // Likewise a frame the set-up takes as WGS 84 by its name (ITRF90): its
    // way to WGS 84 is its realisation's (ITRF90 through WGS 84 (Transit),
    // 0.7 m), which zeros would lose; PROJ writes none either.
    const bool added_link =
        to_reference && wgs84 != nullptr && !is_datum_shift(to_reference.get()) &&
        ((wgs84 != current && wgs84->status() == 11) ||
         (wgs84 == current && manager.reference_kind() == reference_kinds::named_itrf));

    wkt_object written;
    wkt_object* metadata_parent = &written;
    if (towgs84_form && to_reference)
    {
        if (!write_datum_crs(manager, *current, added_link ? nullptr : to_reference.get(), written, false))
            return false;
        metadata_parent = written.get_child(0);
    }
    else
    {
        write_datum_crs_at(manager, current_index, written);
        for (std::int32_t i = 0; i < manager.datum_count(); ++i)
            if (i != current_index)
                write_datum_crs_at(manager, i, written);
        for (std::int32_t i = 0; i < manager.definition_count(); ++i)
            if (const transformation_definition* definition = manager.get_transformation_definition(i))
                write_transformation_definition(manager, *definition, written);
        if (const vertical_datum* vertical = manager.survey_vertical_datum())
            write_vertical_transformation(*vertical, manager, written);
    }

    if (!m_metadata.name.empty())
    {
        const std::string manager_name = manager.get_name(component::manager, false);
        m_metadata.name = manager_name.empty() ? current->name_ref() : manager_name;
        write_metadata(m_metadata, *metadata_parent);
    }
    node.add_child(std::move(written));
    return true;
}

bool wkt_writer::write_coordinate_transform(coordinate_transform& transform, wkt_object& node) const
{
    coordinate_manager* manager = transform.managers().get_manager(0);
    return manager != nullptr && write_coordinate_manager(*manager, node, false);
}

bool wkt_writer::write_metadata(const crs_metadata& value, wkt_object& node) const
{
    if (value.version == 0.0)
        return false;
    wkt_object metadata;
    metadata.set_keyword(keywords::METADATA);
    metadata.add_attribute(value.name);
    add_number_parameter(keywords::meta_version, value.version, metadata);
    if (!value.source.empty())
    {
        add_text_parameter(keywords::meta_source, value.source, metadata);
        add_number_parameter(keywords::meta_code, static_cast<std::uint32_t>(value.code), metadata);
    }
    add_text_parameter(keywords::meta_timestamp, value.timestamp.empty() ? local_timestamp() : value.timestamp,
                       metadata);
    if (value.epoch != 0.0)
        add_unit_parameter(keywords::meta_t, value.epoch, unit_of_measure::year(), metadata);
    const area_of_use<double>& area = value.area;
    if (!area.name_ref().empty() && area.east() >= area.west() && area.north() >= area.south())
        write_area(area, metadata);
    if (!value.comment.empty())
        add_text_parameter(keywords::meta_comment, value.comment, metadata);
    node.add_child(std::move(metadata));
    return true;
}

std::string wkt_writer::coordinate_manager_to_text(coordinate_manager& manager, bool towgs84_form) const
{
    return list_text([&](wkt_object& tree) { return write_coordinate_manager(manager, tree, towgs84_form); });
}

std::string wkt_writer::coordinate_transform_to_text(coordinate_transform& transform) const
{
    return list_text([&](wkt_object& tree) { return write_coordinate_transform(transform, tree); });
}

std::string wkt_writer::metadata_to_text(const crs_metadata& value) const
{
    return node_text([&](wkt_object& tree) { return write_metadata(value, tree); });
}

} // namespace Kve::geo2::wkt
