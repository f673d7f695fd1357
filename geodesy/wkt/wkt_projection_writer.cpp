// PROJECTION and its PARAMETERs: the WKT names of the projection
// parameters, which depend on the projection's class, and their values in
// the projection's angular or linear unit.

#include "geodesy/projections/hotine_oblique_mercator.h"
#include "geodesy/projections/laborde_oblique_mercator.h"
#include "geodesy/projections/lambert_azimuthal_equal_area.h"
#include "geodesy/projections/lambert_conic_conformal.h"
#include "geodesy/projections/mercator.h"
#include "geodesy/projections/polar_stereographic.h"
#include "geodesy/projections/transverse_mercator_south.h"
#include "geodesy/wkt/precision.h"
#include "geodesy/wkt/wkt_keywords.h"
#include "geodesy/wkt/wkt_writer.h"

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Kve::geo2::wkt
{

namespace
{

/// The ids in the order PARAMETERs are written: parallels, origin, angles,
/// scale, false origin, then the rest.
constexpr std::int32_t parameter_order[] = {
    projection_standard_parallel_1,   projection_standard_parallel_2,
    projection_latitude_of_origin,    projection_longitude_of_origin,
    projection_azimuth,               projection_rectified_grid_angle,
    projection_zone_width,            projection_scale_factor,
    projection_false_easting,         projection_false_northing,
    projection_radius_of_auxiliary_sphere, projection_vertical_offset,
    projection_accuracy,
};

// Chooses the unit that `write_projection_parameter` divides the value by and, in style 1, writes
// below the parameter.
enum class unit_class
{
    none,
    angular,
    linear,
    scale
};

// How one parameter id is written for one projection class. A default-made form, with its null
// name, means that the class does not write this parameter.
struct parameter_form
{
    // Not owned: it points at a literal or a keyword table entry, which must outlive the form.
    const char* name = nullptr;
    unit_class unit = unit_class::none;
    // The sign is turned after the conversion to the unit, for classes whose axes run west or
    // south.
    bool negated = false;
};

/// Exact class: a derived projection is not its base.
template <class T> bool is_class(const projection_item& projection)
{
    return typeid(projection) == typeid(T);
}

bool is_mercator_variant(const projection_item& projection, std::int32_t variant)
{
    // The class is tested first because a variant number means something only within its own
    // class.
    return is_class<mercator>(projection) && projection.get_variant() == variant;
}

/// A Hotine projection read under ESRI's method names: readers of that
/// dialect know its rectified grid angle only as "XY_Plane_Rotation".
bool has_esri_skew_method(const projection_item& projection)
{
    std::string method = projection.method_name();
    // The cast to unsigned char is needed: `tolower` is undefined for negative values, which a
    // plain char may hold for non-ASCII letters.
    for (char& c : method)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that accepts any ending after the method name.
    return method.rfind("rectified_skew_orthomorphic", 0) == 0;
}

// Works on its own copy, so the caller's name keeps its case. Meant for comparisons only; method
// names are written with their case kept.
std::string lower_case(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// Variant B under a name other than ESRI's pole names: PROJ and GDAL know
/// its parallel only as "latitude_of_standard_parallel" (ESRI's
/// Stereographic_North_Pole and _South_Pole take "standard_parallel_1").
bool is_polar_variant_b(const projection_item& projection)
{
    // All three must hold. The underscore in the prefix matters: "Stereographic_North_Pole" is
    // excluded, while "Polar_Stereographic" does not begin with it and stays.
    return is_class<polar_stereographic>(projection) &&
           projection.get_variant() == polar_stereographic::variant_b &&
           lower_case(projection.method_name()).rfind("stereographic_", 0) != 0;
}

/// The method as written: GDAL's "Polar_Stereographic" reads its latitude of
/// origin as the standard parallel, so variant B goes under the name that
/// says it is variant B.
std::string written_method_name(const projection_item& projection)
{
    // Only the exact name, in any case, is replaced; a variant B under another name keeps that
    // name but still gets the parallel name chosen in `plain_form_of`.
    if (is_polar_variant_b(projection) && lower_case(projection.method_name()) == "polar_stereographic")
        return "Polar_Stereographic_variant_B";
    if (is_class<lambert_conic_conformal_2sp_michigan>(projection))
        return keywords::lambert_conic_conformal_2sp_michigan;
    // Older texts named Hotine's variant B so; PROJ builds nothing from it.
    if (is_class<hotine_oblique_mercator>(projection) && lower_case(projection.method_name()) == "oblique_mercator")
        return "Hotine_Oblique_Mercator_Azimuth_Center";
    return projection.method_name();
}

// Maps a parameter id to its common WKT name, unit class and sign. `value` is consulted only for
// the scale factor, and must be the raw value, not one converted to a unit.
parameter_form plain_form_of(const projection_item& projection, std::int32_t id, double value)
{
    const bool hotine = is_class<hotine_oblique_mercator>(projection);
    // Laborde's centre goes under the names GDAL and PROJ write for it.
    const bool centred = hotine || is_class<laborde_oblique_mercator>(projection);
    const bool south = is_class<transverse_mercator_south>(projection);
    const bool lcc_west = is_class<lambert_conic_conformal_1sp_west>(projection);
    // `is_class` does not see a derived class as its base, so the west variant has to be added by
    // hand. A new one-parallel cone class would need the same.
    const bool lcc_1sp = is_class<lambert_conic_conformal_1sp>(projection) || lcc_west;
    switch (id)
    {
    case projection_latitude_of_origin:
        // The centred classes are decided first, then Mercator variant C; every other class falls
        // through to the last name.
        return {centred                                          ? "latitude_of_center"
                : is_mercator_variant(projection, mercator_variant_c) ? "latitude_of_false_origin"
                                                                 : "latitude_of_origin",
                unit_class::angular};
    case projection_longitude_of_origin:
        return {centred ? "longitude_of_center" : "central_meridian", unit_class::angular};
    // The west orientated cone turns only the easting, the south orientated Mercator both: a false
    // easting of 500000 is written as -500000 for either, a false northing changes sign for the
    // latter alone.
    case projection_false_easting: return {"false_easting", unit_class::linear, lcc_west || south};
    case projection_false_northing: return {"false_northing", unit_class::linear, south};
    case projection_scale_factor:
        // Of the Mercator variants only A carries a scale factor in the text; for the others a set
        // value is dropped here.
        if (is_class<mercator>(projection) && projection.get_variant() != mercator_variant_a)
            return {};
        // A unit scale says nothing for these two: it is their default.
        if ((is_class<lambert_azimuthal_equal_area>(projection) ||
             is_class<lambert_conic_conformal_2sp>(projection)) &&
            std::fabs(value - 1.0) <= 2.220446049250313e-16)
            return {};
        return {"scale_factor", unit_class::scale};
    case projection_standard_parallel_1:
        // The reverse of the scale factor rule: Mercator variant A and the one-parallel cones are
        // defined by their scale, so no parallel is written for them.
        if (is_mercator_variant(projection, mercator_variant_a) || lcc_1sp)
            return {};
        if (is_polar_variant_b(projection))
            return {"latitude_of_standard_parallel", unit_class::angular};
        return {"standard_parallel_1", unit_class::angular};
    case projection_standard_parallel_2: return {"standard_parallel_2", unit_class::angular};
    case projection_azimuth: return {"azimuth", unit_class::angular};
    case projection_rectified_grid_angle:
        // The ESRI word needs both the Hotine class and the method name; a rectified grid angle of
        // any other class keeps the common name.
        return {hotine && has_esri_skew_method(projection) ? "XY_Plane_Rotation" : "rectified_grid_angle",
                unit_class::angular};
    case projection_zone_width: return {"zone_width", unit_class::angular};
    case projection_radius_of_auxiliary_sphere:
        return {"radius_of_auxiliary_sphere", unit_class::linear};
    case projection_vertical_offset: return {"vertical_offset", unit_class::linear};
    case projection_accuracy: return {"accuracy", unit_class::linear};
    default: return {};
    }
}

/// The Michigan cone's parameters go under EPSG's names, the only ones PROJ
/// reads for it.
parameter_form form_of(const projection_item& projection, std::int32_t id, double value)
{
    // The null test must come before the comparison, since a string_view cannot be made from a
    // null pointer. The comparison is by content, not by address, and a name absent from the table
    // stays as it is.
    parameter_form form = plain_form_of(projection, id, value);
    if (form.name != nullptr && is_class<lambert_conic_conformal_2sp_michigan>(projection))
        for (const auto& [epsg, word] : keywords::michigan_parameter_words)
            if (std::string_view(form.name) == word)
                form.name = epsg;
    return form;
}

/// The projection's angular unit, or degrees when it has no usable one.
unit_of_measure angular_unit_of(const projection_item& projection)
{
    const unit_of_measure& unit = projection.angular_unit();
    // The test also catches zero and negative factors. Because the unit is returned by value, the
    // degree fallback and the projection's own unit are handled alike by the caller.
    if (unit.factor() <= 1.5696105811844188e-11 || unit.name_ref().empty())
        return unit_of_measure::degree();
    return unit;
}

// Divides by the unit's factor: 3048 with a factor of 0.3048 becomes 10000. A factor of 0 leaves
// the value unchanged, avoiding a division by zero.
double in_unit(double value, const unit_of_measure& unit)
{
    const double factor = unit.factor();
    return factor == 1.0 || factor == 0.0 ? value : value / factor;
}

} // namespace

// Returns false, with `node` untouched, when the class has no name for this id. `value` comes in
// unconverted and is brought into the projection's unit here.
bool wkt_writer::write_projection_parameter(const projection_item& projection, std::int32_t id,
                                            double value, wkt_object& node) const
{
    // Must run before the conversion below, because the form of a scale factor depends on the raw
    // value.
    const parameter_form form = form_of(projection, id, value);
    if (form.name == nullptr)
        return false;
    unit_of_measure unit(1.0, 0);
    switch (form.unit)
    {
    case unit_class::angular:
        unit = angular_unit_of(projection);
        value = in_unit(value, unit);
        break;
    case unit_class::linear:
        // Unlike the angular unit there is no fallback: the projection's linear unit is used as it
        // is.
        unit = projection.linear_unit();
        value = in_unit(value, unit);
        break;
    case unit_class::scale: unit = unit_of_measure::unity(); break;
    case unit_class::none: break;
    }
    if (form.negated)
        value = -value;

    wkt_object parameter;
    parameter.set_keyword(keywords::PARAMETER);
    parameter.add_attribute(form.name);
    // The number of decimals depends on the unit as well as on the writer's setting, so the unit
    // must be settled by now.
    parameter.add_value(wkt::format_number(value, unit_based_precision(unit, get_decimals())));
    // Only style 1 repeats the unit inside each parameter; otherwise the reader has to take it
    // from elsewhere in the text.
    if (style() == 1)
        write_unit(unit, parameter);
    node.add_child(std::move(parameter));
    return true;
}

// Appends siblings to `node`, not one enclosing node. Without `with_method` only the parameters
// are written. False is returned for a null projection alone; one with no parameters set still
// gives true.
bool wkt_writer::write_projection(const projection_item* projection, wkt_object& node,
                                  bool with_method) const
{
    if (projection == nullptr)
        return false;
    if (with_method)
    {
        // In style 1 the projection's own name and authority go into a separate node ahead of the
        // method, which carries the method's authority instead.
        if (style() == 1)
        {
            wkt_object name;
            name.set_keyword(keywords::PROJECTION_NAME);
            name.add_attribute(projection->name());
            write_authority(projection->authority_ref(), name);
            node.add_child(std::move(name));
        }
        wkt_object method;
        method.set_keyword(keywords::PROJECTION);
        method.add_attribute(written_method_name(*projection));
        write_authority(projection->method_authority(), method);
        node.add_child(std::move(method));
    }
    std::vector<std::pair<std::int32_t, double>> pairs;
    collect_projection_parameters(*projection, pairs);
    // The result is ignored on purpose of the flow: an id without a name for this class simply
    // adds nothing, and the loop goes on.
    for (const auto& [id, value] : pairs)
        write_projection_parameter(*projection, id, value, node);
    return true;
}

// Lists all 13 ids of `parameter_order`, whether set or not. `skip_unnamed` decides only about the
// leading `projection_name` entry; an id without a WKT name stays in the list with an empty text.
bool list_projection_parameters(const projection_item& projection,
                                std::vector<std::pair<std::int32_t, std::string>>& list,
                                bool skip_unnamed)
{
    list.clear();
    if (!skip_unnamed)
        list.emplace_back(projection_name, "name");
    for (std::int32_t id : parameter_order)
    {
        const parameter_form form = form_of(projection, id, projection.get_value(id));
        // A null name becomes an empty text, as a std::string must not be built from a null
        // pointer.
        list.emplace_back(id, form.name ? form.name : "");
    }
    return !list.empty();
}

// Keeps the ids that are set, in writing order, and returns whether there are any. Ids without a
// name are kept too: a parallel set on a Mercator variant A appears in the pairs, and
// `write_projection_parameter` then drops it.
bool collect_projection_parameters(const projection_item& projection,
                                   std::vector<std::pair<std::int32_t, double>>& pairs)
{
    pairs.clear();
    std::vector<std::pair<std::int32_t, std::string>> list;
    // Passing true keeps `projection_name` out, so only the ids of `parameter_order` are asked for
    // a numeric value.
    list_projection_parameters(projection, list, true);
    for (const auto& entry : list)
        if (projection.is_set(entry.first))
            pairs.emplace_back(entry.first, projection.get_value(entry.first));
    return !pairs.empty();
}

std::string wkt_writer::projection_to_text(const projection_item* projection, bool with_method) const
{
    // The list form is needed because `write_projection` can append several siblings, whereas a
    // single parameter below is one node.
    return list_text([&](wkt_object& tree) { return write_projection(projection, tree, with_method); });
}

std::string wkt_writer::projection_parameter_to_text(const projection_item& projection, std::int32_t id,
                                                     double value) const
{
    return node_text([&](wkt_object& tree) { return write_projection_parameter(projection, id, value, tree); });
}

} // namespace Kve::geo2::wkt
