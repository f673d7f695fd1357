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

third_datum_link find_third_datum_link(epsg_dataset& dataset, epsg_code from, epsg_code to, epsg_code area)
{
    if (from == 0 || to == 0)
        return {};
    // The third datums linked to the end with fewer links (WGS 84 has
    // hundreds).
    const auto linked = [&](epsg_code end) {
        std::vector<epsg_code> middles;
        const std::string condition = "coord_op_type='transformation' AND deprecated=0";
        for (const auto& [key, other] : {std::pair{"source_crs_code", "target_crs_code"},
                                         std::pair{"target_crs_code", "source_crs_code"}})
            for (const epsg_code middle : dataset.select_codes(key, end, other, "epsg_coordoperation", condition))
                if (middle != to && middle != from && dataset.rotation_targets().count(middle) == 0 &&
                    std::find(middles.begin(), middles.end(), middle) == middles.end())
                    middles.push_back(middle);
        return middles;
    };
    const std::vector<epsg_code> from_links = linked(from), to_links = linked(to);
    const std::vector<epsg_code>& middles = from_links.size() <= to_links.size() ? from_links : to_links;
    third_datum_link best;
    double best_accuracy = std::numeric_limits<double>::infinity();
    for (const epsg_code middle : middles)
    {
        const step first = step_between(dataset, from, middle, area);
        const step second = first.code != 0 ? step_between(dataset, middle, to, area) : step{};
        if (second.code == 0)
            continue;
        const double accuracy = accuracy_of(dataset, first.code) + accuracy_of(dataset, second.code);
        if (accuracy < best_accuracy)
        {
            best_accuracy = accuracy;
            best = {middle, first.code, first.forward, second.code, second.forward};
        }
    }
    return best;
}

bool crs_transformation::chain_through_third_datum(epsg_code from, epsg_code to, epsg_code area)
{
    if (m_source->description.prime_meridian() != 0.0 || m_target->description.prime_meridian() != 0.0)
        return false;
    const third_datum_link link = find_third_datum_link(*m_dataset, from, to, area);
    if (link.middle == 0)
        return false;
    const step best_first{link.first, link.first_forward}, best_second{link.second, link.second_forward};
    const epsg_code best_middle = link.middle;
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
