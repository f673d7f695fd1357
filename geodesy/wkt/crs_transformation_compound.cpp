// A pair with a compound side moves positions as the pair of the two
// horizontal systems does, each point through the operation chosen for it
// there, and refused where that pair refuses it: the compound side's own
// completion to WGS 84 is one operation for all its area (NAD27 through
// the Canadian one in Kansas, 40 m off). Only the heights still go
// through the sides' completions, where the vertical system's geoid model
// moves them.

#include "geodesy/projections/combine.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_transformation.h"
#include "geodesy/wkt/dataset_rows.h"


namespace Kve::geo2::wkt
{

namespace
{

/// The side's horizontal system: a compound side's horizontal part, read
/// from its own text (a shift it names stays its own); a geographic 3D or
/// geocentric side's 2D twin; any other side as it is.
std::unique_ptr<crs_description> horizontal_part(const transformation_endpoint& side)
{
    const crs_description& d = *side.source_description;
    auto part = std::make_unique<crs_description>(d.dataset());
    if (d.compound())
    {
        const wkt_object* first = d.first_node();
        if (!first)
            return nullptr;
        for (const wkt_object& child : first->children())
            if (child.keyword() == "PROJCS" || child.keyword() == "GEOGCS")
                return part->set_wkt(child.write(false)) ? std::move(part) : nullptr;
        return nullptr;
    }
    const epsg_code code = d.code();
    if (const epsg_code twin = code != 0 ? geographic_2d_twin(d.dataset(), code) : 0; twin != 0 && twin != code)
        return part->set_epsg_code(twin) ? std::move(part) : nullptr;
    part->copy_from(d);
    return part;
}

/// -1 for a vertical system whose axis points down (a depth), else 1.
double height_direction(const crs_description& d)
{
    const wkt_object* vertical = d.compound() ? d.find("VERT_CS") : nullptr;
    const wkt_object* axis = vertical ? vertical->find_child("AXIS") : nullptr;
    return axis && axis->attribute_count() > 1 && axis->attribute_as_string(1) == "DOWN" ? -1.0 : 1.0;
}

/// The name of a transformation of the dataset from or to the compound
/// system itself that needs no grid (Tokyo + JSLD height to WGS 84, offsets
/// with a height offset for small areas of Japan); empty when it has none.
/// The library does not build them: heights by them are refused, not
/// carried as if the system had no way to others.
std::string own_transformation_not_built(epsg_dataset& dataset, epsg_code compound)
{
    static const char* const statement =
        "SELECT o.coord_op_name FROM epsg_coordoperation o WHERE o.coord_op_type = 'transformation' AND "
        "o.deprecated = 0 AND o.coord_op_method_code IS NOT NULL AND "
        "(o.source_crs_code = ?1 OR o.target_crs_code = ?1) AND NOT EXISTS (SELECT 1 FROM "
        "epsg_coordoperationparamvalue v WHERE v.coord_op_code = o.coord_op_code AND "
        "IFNULL(v.param_value_file_ref, '') <> '') ORDER BY o.coord_op_code LIMIT 1";
    std::string name;
    each_row(dataset, statement, compound, [&](sqlite3_stmt* s) {
        if (const unsigned char* text = sqlite3_column_text(s, 0))
            name = reinterpret_cast<const char*>(text);
    });
    return name;
}

} // namespace

void crs_transformation::pair_horizontal_parts()
{
    m_horizontal.reset();
    if (!m_valid || m_ready || !m_source || !m_target)
        return;
    const transformation_endpoint& s = *m_source;
    const transformation_endpoint& t = *m_target;
    if (!s.source_description || !t.source_description ||
        (!s.source_description->compound() && !t.source_description->compound()))
        return;
    // A text's own TRANSFORM to WGS 84 is its one way there, heights and all.
    if (s.source_description->has_transformation() || t.source_description->has_transformation())
        return;
    m_horizontal_source = horizontal_part(s);
    m_horizontal_target = horizontal_part(t);
    if (m_horizontal_source && m_horizontal_target)
        m_horizontal = std::make_unique<crs_transformation>(*m_dataset, nullptr, m_horizontal_source.get(),
                                                            m_horizontal_target.get(), 0);
    if (!m_horizontal || !m_horizontal->valid() || !m_horizontal->refusal_text().empty())
    {
        m_refusal = m_horizontal && !m_horizontal->refusal_text().empty() ? m_horizontal->refusal_text()
                                                                           : no_shift_known(s, t);
        m_horizontal.reset();
        return;
    }
    // The horizontal pair holds the points to its operations' areas.
    m_held_areas.clear();
    m_held_source_inverse.reset();
    const auto without_model = [](const transformation_endpoint& side) {
        return side.description.compound() && side.vertical_model == 0;
    };
    m_compound_heights = !m_vertical_through_managers && m_mode != 1 ? compound_heights::as_given
                         : without_model(s) || without_model(t)  ? compound_heights::carried
                                                                 : compound_heights::through_models;
    m_carried_height_factor = s.description.vertical_factor() * height_direction(s.description) /
                              (t.description.vertical_factor() * height_direction(t.description));
    if (m_compound_heights == compound_heights::as_given)
        return;
    for (const transformation_endpoint* side : {&s, &t})
        if (const epsg_code code = side->description.compound() ? side->description.code() : 0; code != 0)
            if (const std::string own = own_transformation_not_built(*m_dataset, code); !own.empty())
            {
                m_refusal = "The heights of " + side->description.name() + " go by its own transformations (" +
                            own + " and others), which the library does not build";
                m_horizontal.reset();
                return;
            }
}

bool crs_transformation::horizontal_pair_moved(double& x, double& y, double height)
{
    m_horizontal->transform_2d(x, y, &height);
    if (m_horizontal->status() == 0)
        return true;
    m_point_refusal = m_horizontal->refusal_text();
    m_status = 3;
    return false;
}

} // namespace Kve::geo2::wkt
