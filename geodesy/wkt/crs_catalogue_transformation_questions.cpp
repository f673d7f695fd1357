// Two questions about the transformation between two WKT texts, asked
// without keeping the transformation.

#include "geodesy/wkt/crs_catalogue.h"

#include "geodesy/wkt/crs_description.h"
#include "geodesy/wkt/crs_transformation.h"

namespace Kve::geo2::wkt
{

namespace
{

// The type of otherwise is taken from what the answer returns. That should be a plain value: the
// descriptions and the transformation are locals and end with the call, so a reference into them
// would dangle.
template <class Answer>
auto ask_transformation(epsg_dataset& dataset, geoid_model_registry* registry, std::string_view source,
                        std::string_view target, const Answer& answer, decltype(answer(
                            std::declval<const crs_transformation&>())) otherwise)
{
    const crs_description s(dataset, source);
    const crs_description t(dataset, target);
    // The transformation gets the addresses of both descriptions, so they are declared first and
    // destroyed after it.
    const crs_transformation x(dataset, registry, &s, &t, 0);
    return x.valid() ? answer(x) : otherwise;
}

} // namespace

// False also comes back when no valid transformation can be built, so it does not prove that the
// two systems are the same.
bool needs_transformation(epsg_dataset& dataset, geoid_model_registry* registry, std::string_view source,
                          std::string_view target, bool use_horizontal_codes)
{
    return ask_transformation(
        dataset, registry, source, target,
        [&](const crs_transformation& x) { return !x.is_same_system(use_horizontal_codes); }, false);
}

// An invalid transformation gives 1.0, which leaves heights unchanged when used as a factor.
double vertical_unit_ratio(epsg_dataset& dataset, geoid_model_registry* registry, std::string_view source,
                           std::string_view target)
{
    return ask_transformation(
        dataset, registry, source, target,
        [](const crs_transformation& x) { return x.vertical_scale(); }, 1.0);
}

} // namespace Kve::geo2::wkt
