// Two datums the dataset links by no transformation of their own may be
// linked through a third (FD54 to WGS 84 through ED50): the direct path
// then chains the two transformations, as PROJ does. Without any such
// link the points are refused rather than passed through a null shift.

#include "geodesy/projections/combine.h"
#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_transformation.h"

#include <algorithm>
#include <limits>

namespace Kve::geo2::wkt
{

namespace
{

constexpr int parametric_selector = 0;

struct step
{
    epsg_code code = 0;
    bool forward = true;
};

/// The dataset's parametric transformation from one system to another
/// (either way round); none when there is none.
step step_between(epsg_dataset& dataset, epsg_code from, epsg_code to, epsg_code area)
{
    std::string version;
    if (const epsg_code code = dataset.find_transformation(from, to, area, parametric_selector, version))
        return {code, true};
    if (const epsg_code code = dataset.find_transformation(to, from, area, parametric_selector, version))
        return {code, false};
    return {};
}

double accuracy_of(epsg_dataset& dataset, epsg_code code)
{
    const std::string text =
        dataset.select_text("coord_op_code", code, "coord_op_accuracy", "epsg_coordoperation", "");
    try
    {
        const double value = text.empty() ? 0.0 : std::stod(text);
        return value > 0.0 ? value : 999.0; // unknown ranks last, as in the search
    }
    catch (const std::exception&)
    {
        return 999.0;
    }
}

} // namespace

bool crs_transformation::chain_through_third_datum(epsg_code from, epsg_code to, epsg_code area)
{
    if (from == 0 || to == 0 || m_source->description.prime_meridian() != 0.0 ||
        m_target->description.prime_meridian() != 0.0)
        return false;
    // The third datums linked to the end with fewer links (WGS 84 has
    // hundreds).
    const auto linked = [&](epsg_code end) {
        std::vector<epsg_code> middles;
        const std::string condition = "coord_op_type='transformation' AND deprecated=0";
        for (const auto& [key, other] : {std::pair{"source_crs_code", "target_crs_code"},
                                         std::pair{"target_crs_code", "source_crs_code"}})
            for (const epsg_code middle : m_dataset->select_codes(key, end, other, "epsg_coordoperation", condition))
                if (middle != to && middle != from && m_dataset->rotation_targets().count(middle) == 0 &&
                    std::find(middles.begin(), middles.end(), middle) == middles.end())
                    middles.push_back(middle);
        return middles;
    };
    const std::vector<epsg_code> from_links = linked(from), to_links = linked(to);
    const std::vector<epsg_code>& middles = from_links.size() <= to_links.size() ? from_links : to_links;
    step best_first, best_second;
    epsg_code best_middle = 0;
    double best = std::numeric_limits<double>::infinity();
    for (const epsg_code middle : middles)
    {
        const step first = step_between(*m_dataset, from, middle, area);
        const step second = first.code != 0 ? step_between(*m_dataset, middle, to, area) : step{};
        if (second.code == 0)
            continue;
        const double accuracy = accuracy_of(*m_dataset, first.code) + accuracy_of(*m_dataset, second.code);
        if (accuracy < best)
        {
            best = accuracy;
            best_first = first;
            best_second = second;
            best_middle = middle;
        }
    }
    if (best_middle == 0)
        return false;
    const std::string texts[2] = {
        epsg_transformation_text(*m_dataset, best_first.code, best_first.forward ? from : best_middle),
        epsg_transformation_text(*m_dataset, best_second.code, best_second.forward ? best_middle : to)};
    combine chain;
    for (int i = 0; i < 2; ++i)
    {
        const wkt_object tree(texts[i]);
        const wkt_object* node = tree.find("TRANSFORM");
        bool grid_used = false;
        if (!node || !datum_part_from_node(*node, i == 0 ? best_first.forward : best_second.forward, grid_used) ||
            grid_used || m_time_dependent_node)
        {
            // A step that does not build, or whose epoch the chain could not carry.
            m_datum_part.reset();
            m_time_dependent_node.reset();
            return false;
        }
        chain.append_owned(m_datum_part.release());
    }
    m_datum_part = std::make_unique<combine>(std::move(chain));
    m_transformation_tree = std::make_unique<wkt_object>(texts[0] + "," + texts[1]);
    return true;
}

} // namespace Kve::geo2::wkt
