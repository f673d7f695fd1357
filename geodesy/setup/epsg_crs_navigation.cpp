// The links between CRS kinds: geographic 2D on geographic 3D on geocentric,
// projected on geographic 2D, compound over a horizontal member; the
// geocentric transformations between two CRSs and the conversion of a
// projected CRS.

#include "geodesy/setup/epsg_dataset.h"
#include "geodesy/setup/connection_statements.h"

#include <sqlite3.h>

namespace Kve::geo2
{

namespace
{

// Walks the source_geogcrs_code links of the dataset between projected, geographic 2D, geographic
// 3D and geocentric systems, and finds transformations between their geocentric forms.
// geocentric_crs_code follows the links down to the base, while the 2D and 3D lookups also search
// them in reverse. geocentric_transformation_chain brings both its CRSs to geocentric codes first,
// then tries a direct transformation and last a route through ITRF2008. The pairs skipped on the
// way go into the caller's links list; a result of 0 or an empty chain means no path.
const char* const crs_table = "epsg_coordinatereferencesystem";
constexpr epsg_code itrf2008 = 5332;
// Closes each chain that touches ITRF2008; the link from 7664 to 4326 is added along with it.
constexpr epsg_code itrf2008_to_wgs84 = 7666;
constexpr epsg_code itrf2008_geographic_3d = 7664;

} // namespace

epsg_code epsg_dataset::geocentric_crs_code(epsg_code code, const std::string& kind,
                                            std::vector<crs_link>& links)
{
    // One step down: the CRS that the given one is based on.
    const auto source = [&](epsg_code crs) {
        return select_code("coord_ref_sys_code", crs, "source_geogcrs_code", crs_table, "");
    };
    if (kind == "geocentric")
        return code;
    if (kind == "geographic 3D")
        return source(code);
    if (kind == "geographic 2D")
    {
        // 4326 leads to 4979 and that to 4978, and the link noted is the pair 4326 and 4978,
        // without the 3D system between them.
        const epsg_code three_d = source(code);
        if (three_d == 0)
            return 0;
        const epsg_code geocentric = source(three_d);
        if (geocentric != 0)
            links.emplace_back(code, geocentric);
        return geocentric;
    }
    if (kind != "projected" && kind != "compound")
        return 0;
    // A compound is replaced by its horizontal member, which from here on is treated like a
    // projected CRS.
    const epsg_code horizontal =
        kind == "projected"
            ? code
            : select_code("coord_ref_sys_code", code, "cmpd_horizcrs_code", crs_table, "");
    // A projected CRS needs three steps: 32632 to 4326 to 4979 to 4978. The link starts at the 2D
    // base, not at the projected code, and a missing step ends the walk with 0.
    const epsg_code two_d = source(horizontal);
    if (two_d == 0)
        return 0;
    const epsg_code three_d = source(two_d);
    if (three_d == 0)
        return 0;
    const epsg_code geocentric = source(three_d);
    if (geocentric != 0)
        links.emplace_back(two_d, geocentric);
    return geocentric;
}

epsg_code epsg_dataset::geographic_3d_crs_code(epsg_code code, const std::string& kind,
                                               std::vector<crs_link>& links)
{
    // The geocentric system is the base here, so the search runs in reverse, for the row that
    // names it as its source. Other CRSs could name it too, hence the condition on the kind.
    if (kind == "geocentric")
        return select_code("source_geogcrs_code", code, "coord_ref_sys_code", crs_table,
                           "COORD_REF_SYS_KIND='geographic 3D' AND COORD_REF_SYS_CODE<32767");
    if (kind == "geographic 3D")
        return code;
    if (kind == "geographic 2D")
    {
        const epsg_code three_d =
            select_code("coord_ref_sys_code", code, "source_geogcrs_code", crs_table, "");
        // Only the step from 2D to 3D is recorded as a link; the other kinds leave the list as it
        // was.
        if (three_d != 0)
            links.emplace_back(code, three_d);
        return three_d;
    }
    return 0;
}

epsg_code epsg_dataset::geographic_2d_crs_code(epsg_code code, const std::string& kind)
{
    // The reverse of the source step in geocentric_crs_code: it looks for a CRS whose base is the
    // given one.
    const auto derived = [&](epsg_code crs) {
        return select_code("source_geogcrs_code", crs, "coord_ref_sys_code", crs_table, "");
    };
    if (kind == "geocentric")
    {
        // Two reverse steps are needed, from geocentric to 3D and from 3D to 2D; the second is not
        // tried when the first finds nothing.
        const epsg_code three_d = derived(code);
        return three_d == 0 ? 0 : derived(three_d);
    }
    if (kind == "geographic 2D")
        return code;
    if (kind == "geographic 3D")
        return derived(code);
    return 0;
}

std::vector<epsg_code> epsg_dataset::geocentric_transformation_chain(epsg_code first,
                                                                     epsg_code second,
                                                                     epsg_code area,
                                                                     std::vector<crs_link>& links)
{
    // geocentric_crs_code only appends, so the list is emptied once here, before both calls.
    links.clear();
    const std::string first_kind = crs_kind(first);
    const std::string second_kind = crs_kind(second);
    const auto earth_centred = [](const std::string& kind) {
        return kind == "geocentric" || kind == "geographic 3D";
    };
    // At least one end must be geocentric or geographic 3D; between two systems of other kinds no
    // chain is sought.
    if (!earth_centred(first_kind) && !earth_centred(second_kind))
        return {};
    const epsg_code from = geocentric_crs_code(first, first_kind, links);
    const epsg_code to = geocentric_crs_code(second, second_kind, links);
    std::string version;
    // The dataset may hold the operation in one direction only. The code is returned without its
    // direction, so the caller has to find out which way it applies.
    const auto either_way = [&](epsg_code a, epsg_code b) {
        const epsg_code forward = find_transformation(a, b, area, 1, version);
        return forward != 0 ? forward : find_transformation(b, a, area, 1, version);
    };
    if (const epsg_code direct = either_way(from, to); direct != 0)
    {
        std::vector<epsg_code> chain{direct};
        // The test looks at the codes the caller passed, not at the geocentric codes derived from
        // them.
        if (first == itrf2008 || second == itrf2008)
        {
            chain.push_back(itrf2008_to_wgs84);
            links.emplace_back(itrf2008_geographic_3d, 4326);
        }
        return chain;
    }
    // Without a direct operation both ends must have one with ITRF2008, in either direction; if
    // one is missing the chain is empty, though links may already hold pairs.
    const epsg_code to_hub = either_way(itrf2008, from);
    if (to_hub == 0)
        return {};
    const epsg_code from_hub = either_way(itrf2008, to);
    if (from_hub == 0)
        return {};
    links.emplace_back(itrf2008_geographic_3d, 4326);
    // The order is the leg of the first CRS, the leg of the second, then the step to WGS 84.
    return {to_hub, from_hub, itrf2008_to_wgs84};
}

epsg_code epsg_dataset::projection_conversion_code(epsg_code projected)
{
    if (!m_db)
        return 0;
    // The join makes sure the conversion has a row of its own: a code named by the CRS but absent
    // from the operations table gives 0.
    const std::string text =
        "SELECT B.coord_op_code,B.coord_op_name FROM epsg_coordinatereferencesystem A JOIN "
        "epsg_coordoperation B ON A.projection_conv_code = B.coord_op_code WHERE "
        "A.coord_ref_sys_code=?;";
    const cached_statement statement = prepare_kept(m_db, text);
    sqlite3_stmt* raw = statement.get();
    if (!statement)
        return 0;
    // A plain "?" is numbered from 1, just like "?1" in the other queries.
    sqlite3_bind_int64(raw, 1, projected);
    epsg_code code = 0;
    while (sqlite3_step(raw) == SQLITE_ROW)
        code = sqlite3_column_int(raw, 0);
    return code;
}

} // namespace Kve::geo2
