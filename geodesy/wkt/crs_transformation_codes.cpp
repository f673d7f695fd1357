// The fixed EPSG code tables the transformation set-up and the WGS 84
// completion share.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/wkt/crs_transformation.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Kve::geo2::wkt
{

namespace
{

// Answers set-up questions about EPSG codes from fixed tables: whether a system counts as WGS 84,
// which one or two operations lead there from certain datums, and which model id goes with a
// vertical system. The dataset is asked only where the answer depends on the area. No state is
// kept between calls, and where a code is returned, 0 means the tables have no answer.
constexpr epsg_code user_area = epsg_dataset::user_area_code;

// Zero passes this test, so it is the tables, which do not hold 0, that turn an unset code away.
bool low_code(epsg_code code)
{
    return (static_cast<std::uint64_t>(code) >> 32) == 0;
}

template <std::size_t N> bool holds(const std::array<epsg_code, N>& table, epsg_code code)
{
    return low_code(code) && std::find(table.begin(), table.end(), code) != table.end();
}

// SIRGAS-Chile's realisations after 2002 are aligned to ITRF as 2002 is:
// without their own shift, a link through PSAD56 or SAD69 would move them
// by metres.
constexpr std::array<epsg_code, 86> wgs84_equivalent_codes{
    4326, 4269, 4258, 6318, 4759, 6783, 6322, 6325, 4140, 4617, 4130, 4176, 4764, 4172,
    4190, 4694, 5340, 4667, 4283, 4762, 5264, 5354, 5246, 4617, 4558, 4640, 5489, 6135,
    5360, 4686, 4046, 5365, 4761, 5393, 4180, 4258, 5593, 4173, 4151, 4171, 4624, 4747,
    4659, 5324, 4755, 3889, 4670, 6706, 4758, 4612, 4737, 4166, 4674, 4661, 4669, 4702,
    4470, 4483, 6365, 4023, 4749, 4167, 4269, 5371, 5546, 5373, 4763, 5013, 4627, 4075,
    4765, 4148, 4170, 4081, 4463, 4619, 3824, 5252, 5381, 4189, 4055, 4163, 8949, 9148, 9153, 20041};

/// NAD27 by area: the first area the requested one lies in picks the code.
epsg_code nad27_by_area(epsg_dataset& dataset, epsg_code area)
{
    // Returning ahead of the loop means no row can override 1241 for this area.
    if (area == 1349)
        return 1241;
    // Row order matters: an area whose overlap exceeds 0.75 with both 2374 and 1332 gets 1241, not
    // 1455.
    static constexpr std::array<std::pair<epsg_code, epsg_code>, 6> rows{
        {{2374, 1241}, {2373, 1243}, {1332, 1455}, {1333, 1456}, {1331, 1457}, {1061, 1313}}};
    for (const auto& [other, code] : rows)
        if (dataset.area_overlap(area, other) > 0.75)
            return code;
    return 1241;
}

} // namespace

// The codes accepted by is_nad83_realisation and is_csrs are in this table too. 4152 is not, which
// is why it needs its own case in preferred_transformation.
bool wgs84_equivalent(epsg_code code)
{
    return holds(wgs84_equivalent_codes, code);
}

bool is_harn(epsg_code code)
{
    return low_code(code) && code == 4152;
}

bool is_nad83_realisation(epsg_code code)
{
    return holds(std::array<epsg_code, 5>{6318, 4759, 6783, 6322, 6325}, code);
}

bool is_csrs(epsg_code code)
{
    return holds(std::array<epsg_code, 2>{4140, 4617}, code);
}

bool is_british_national_grid(epsg_code code)
{
    return holds(std::array<epsg_code, 2>{27700, 7405}, code);
}

// Gives the operation to use first and, through second, the one to follow it. From 4277 to 4326
// the result is 7709 with second 1149; a source without a case gives 0 and 0.
epsg_code preferred_transformation(epsg_dataset& dataset, epsg_code from, epsg_code to,
                                   epsg_code area, epsg_code& second)
{
    second = 0;
    if (!low_code(from) || !wgs84_equivalent(to))
        return 0;
    epsg_code first = 0;
    switch (from)
    {
    case 4267: first = nad27_by_area(dataset, area); second = 1188; break;
    case 4139: first = 1461; second = 1188; break;
    case 4135: first = 1454; second = 1188; break;
    case 4152:
    {
        std::string version;
        // The search runs from 4269 to 4152, against the direction of travel, and only the code is
        // returned, so the caller has to work out the direction itself. When nothing is found,
        // second stays 0 as well.
        first = dataset.find_transformation_with_overlap(4269, 4152, area, 1, version, 0.75);
        if (first != 0)
            second = 1188;
        break;
    }
    case 4202: first = 1803; second = 1150; break;
    case 4203: first = 1804; second = 1150; break;
    case 4277: first = 7709; second = 1149; break;
    default: break;
    }
    return first;
}

std::int32_t vertical_model_id(epsg_dataset& dataset, epsg_code vertical, epsg_code area)
{
    if (!low_code(vertical))
        return 0;
    static constexpr std::array<std::pair<epsg_code, std::int32_t>, 19> rows{
        {{3855, 15}, {5773, 4}, {5798, 14}, {5709, 2}, {5783, 9}, {5613, 28}, {5718, 27},
         {5799, 26}, {5711, 12}, {5713, 84}, {6647, 87}, {5730, 5}, {5621, 18}, {5720, 61},
         {5721, 62}, {5703, 92}, {6358, 92}, {6357, 92}, {6360, 92}}};
    // Here the area decides: an overlap with 2792 of exactly 0.75 or less yields 0, no model.
    if (vertical == 5701)
        return dataset.area_overlap(area, 2792) > 0.75 ? 30 : 0;
    for (const auto& [code, id] : rows)
        if (code == vertical)
            return id;
    return 0;
}

} // namespace Kve::geo2::wkt
