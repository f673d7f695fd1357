// Identification of a WKT coordinate system in the EPSG dataset, part by
// part: the text's own EPSG authority, then the name indexes, then the
// datum, and for a projection the comparison of its parameters with every
// projected CRS of the dataset on the same base.

#include "geodesy/setup/crs_identification.h"
#include "geodesy/wkt/wkt_object.h"

#include <cmath>
#include <numbers>

namespace Kve::geo2
{

namespace
{

using wkt::wkt_object;

// Finds the EPSG codes of a WKT text's parts and collects them in one crs_identification.
// identify_crs parses the text, picks the CRS node and lets a crs_identifier fill the result step
// by step, each step reading what earlier ones left there. The geographic part therefore comes
// before the projected part, which needs the base CRS to compare parameters, and the compound part
// comes after both. Units, area and projection method follow once it is settled whether the
// horizontal part is identified. A code of 0 means "not found" throughout.
const char* const crs_table = "epsg_coordinatereferencesystem";

const wkt_object* crs_node_of(const wkt_object& root)
{
    // A root with one of these keywords is the CRS itself; with any other keyword its first child
    // is taken, and a root without children gives null.
    for (const char* keyword : {"GEOCCS", "GEOGCS", "PROJCS", "COMPD_CS", "FITTED_CS"})
        if (root.keyword() == keyword)
            return &root;
    return root.child_count() > 0 ? root.get_child(0) : nullptr;
}

const wkt_object* first(const wkt_object* node, const char* keyword)
{
    // Passing null through lets callers ask for a nested node without testing the parent first.
    return node ? node->find(keyword) : nullptr;
}

} // namespace

namespace
{

/// The parts of one identification run that several steps share.
class crs_identifier
{
public:
    // Both references are kept, so the dataset and the result must outlive the identifier, which
    // identify_crs creates for a single run.
    crs_identifier(epsg_dataset& dataset, crs_identification& found)
        : dataset_(dataset), found_(found)
    {
    }

    void geographic_part(const wkt_object* g);
    void geocentric_part(const wkt_object* c);
    void projected_part(const wkt_object* p);
    void compound_and_vertical_parts(const wkt_object* crs, const wkt_object* g,
                                     const wkt_object* p, const wkt_object* k,
                                     const wkt_object* v);
    void vertical_unit(const wkt_object* v);
    void linear_unit(const wkt_object* g, const wkt_object* p);
    void projection_method(const wkt_object* crs);

private:
    epsg_code crs_value(epsg_code crs, const char* column)
    {
        return dataset_.select_code("coord_ref_sys_code", crs, column, crs_table, "");
    }
    /// The datum below the node by authority, name or expanded name.
    epsg_code datum_of(const wkt_object* node);
    epsg_code unit_of_coordinate_system(epsg_code crs);
    epsg_code method_of_projected_crs(epsg_code projected)
    {
        // Two steps lead to the method: the projected CRS names its conversion, and the
        // conversion's row names the method.
        return dataset_.select_code("coord_op_code", crs_value(projected, "projection_conv_code"),
                                    "coord_op_method_code", "epsg_coordoperation", "");
    }
    /// The projected CRS on the geographic base whose parameters equal the text's.
    epsg_code matching_projected_crs(const wkt_object* p);
    /// The system on the text's prime meridian that the dataset rotates to
    /// `greenwich`; `greenwich` itself where the text is on its meridian.
    epsg_code twin_on_meridian_of(epsg_code greenwich, const wkt_object* g);

    epsg_dataset& dataset_;
    crs_identification& found_;
    // The dataset's navigation methods append the links they pass to this list; no step of the
    // identification reads it.
    std::vector<epsg_dataset::crs_link> scratch_links_;
};

epsg_code crs_identifier::datum_of(const wkt_object* node)
{
    const wkt_object* datum = first(node, "DATUM");
    if (!datum)
        return 0;
    // The text's own EPSG code wins over its name. Names are tried as written first, then
    // expanded, so that an exact match is not lost to the expansion.
    epsg_code code = epsg_dataset::node_epsg_code(datum);
    if (code == 0)
        code = dataset_.code_by_name(dataset_.geodetic_datum_codes(), datum->name());
    if (code == 0)
    {
        std::string name = datum->name();
        dataset_.expand_datum_name(name);
        code = dataset_.code_by_name(dataset_.geodetic_datum_codes(), name);
        // Datasets since EPSG 10 name the datum ensembles "... ensemble".
        if (code == 0)
            code = dataset_.code_by_name(dataset_.geodetic_datum_codes(), name + " ensemble");
    }
    return code;
}

epsg_code crs_identifier::twin_on_meridian_of(epsg_code greenwich, const wkt_object* g)
{
    // Esri names a datum without its meridian ("D_Gunung_Segara" on
    // Jakarta): the name finds the Greenwich datum, whose transformations
    // are not those of the system the text describes.
    const wkt_object* primem = first(g, "PRIMEM");
    const auto twin = dataset_.rotation_sources().find(greenwich);
    // The attribute count must be tested before the longitude is read. A text without a usable
    // PRIMEM, one on longitude 0, or a system without a rotated twin keeps the Greenwich code.
    if (!primem || primem->attribute_count() < 2 || primem->attribute_as_double(1) == 0.0 ||
        twin == dataset_.rotation_sources().end())
        return greenwich;
    datum_meridian meridian;
    // The meridian is not taken from the CRS directly: the twin's row gives its datum, and the
    // datum's row gives the meridian.
    const epsg_code meridian_code = dataset_.select_code("datum_code", crs_value(twin->second, "datum_code"),
                                                         "prime_meridian_code", "epsg_datum", "");
    if (!dataset_.get_meridian(meridian_code, "", meridian))
        return greenwich;
    const double degrees = std::numbers::pi / 180.0;
    const double text_meridian = primem->attribute_as_double(1);
    // Tools write the meridian in degrees or in the system's angular unit (NTF's grads).
    const wkt_object* unit = g->find_child("UNIT");
    // Without a usable UNIT the second factor is the same as the first, so the loop just tests
    // degrees twice.
    const double unit_factor = unit && unit->attribute_count() >= 2 ? unit->attribute_as_double(1) : degrees;
    constexpr double tolerance = 1e-9; // radians, some 6 mm
    // The Paris meridian shows why both are tried: 2.33722917 read as degrees and 2.5969213 read
    // as grads (factor 0.015707963) both give 0.04079234 radians, so either spelling finds the
    // twin. If neither reading agrees, the Greenwich system stays.
    for (const double factor : {degrees, unit_factor})
        if (std::fabs(text_meridian * factor - meridian.longitude()) < tolerance)
            return twin->second;
    return greenwich;
}

void crs_identifier::geographic_part(const wkt_object* g)
{
    if (!g)
        return;
    // The tries run from the strongest evidence to the weakest: the node's EPSG code, its name as
    // a geographic CRS, its name as a geocentric CRS, and last its datum.
    found_.geographic_crs = epsg_dataset::node_epsg_code(g);
    if (found_.geographic_crs == 0)
        found_.geographic_crs = dataset_.code_by_name(dataset_.geographic_crs_codes(), g->name());
    if (found_.geographic_crs == 0)
    {
        // Some texts give GEOGCS the name of a geocentric system. The geographic code is then that
        // of the 3D system built on it, not of a 2D one.
        found_.geocentric_crs = dataset_.code_by_name(dataset_.geocentric_crs_codes(), g->name());
        if (found_.geocentric_crs != 0)
            found_.geographic_crs =
                dataset_.geographic_3d_crs_code(found_.geocentric_crs, "geocentric", scratch_links_);
    }
    if (found_.geographic_crs == 0)
    {
        found_.geodetic_datum_code = datum_of(g);
        found_.geographic_crs =
            dataset_.select_code("datum_code", found_.geodetic_datum_code, "coord_ref_sys_code",
                                 crs_table, "COORD_REF_SYS_KIND='geographic 2D' AND DEPRECATED=0");
        // Some datums have a twin system in longitude, latitude order (RGR92
        // and "RGR92 (lon-lat)"): the text's system is the one in EPSG's
        // latitude, longitude order.
        if (found_.geographic_crs == 0)
            found_.geographic_crs = dataset_.select_code(
                "datum_code", found_.geodetic_datum_code, "coord_ref_sys_code", crs_table,
                "COORD_REF_SYS_KIND='geographic 2D' AND DEPRECATED=0 AND COORD_SYS_CODE=6422");
        found_.geographic_crs = twin_on_meridian_of(found_.geographic_crs, g);
        // The twin has a datum of its own, so the datum code is read again from the CRS finally
        // chosen; otherwise the two could disagree.
        if (found_.geographic_crs != 0)
            found_.geodetic_datum_code = crs_value(found_.geographic_crs, "datum_code");
    }
    if (found_.geographic_crs != 0 && found_.geocentric_crs == 0)
    {
        // The geographic code may belong to a 2D or a 3D system. Read as 2D it needs two steps
        // down, as 4326 to 4979 to 4978; starting from 4979 those two steps lead past the
        // geocentric system and give 0, and the second call takes the single step.
        found_.geocentric_crs =
            dataset_.geocentric_crs_code(found_.geographic_crs, "geographic 2D", scratch_links_);
        if (found_.geocentric_crs == 0)
            found_.geocentric_crs =
                dataset_.geocentric_crs_code(found_.geographic_crs, "geographic 3D", scratch_links_);
    }
}

void crs_identifier::geocentric_part(const wkt_object* c)
{
    if (!c)
        return;
    found_.geocentric_crs = epsg_dataset::node_epsg_code(c);
    if (found_.geocentric_crs == 0)
        found_.geocentric_crs = dataset_.code_by_name(dataset_.geocentric_crs_codes(), c->name());
    if (found_.geocentric_crs == 0)
    {
        // The datum is consulted only when neither code nor name identifies the node, so
        // geodetic_datum_code is not filled in the other cases.
        found_.geodetic_datum_code = datum_of(c);
        found_.geocentric_crs =
            dataset_.select_code("datum_code", found_.geodetic_datum_code, "coord_ref_sys_code",
                                 crs_table, "COORD_REF_SYS_KIND='geocentric'");
    }
    // The geographic code is derived from the geocentric one and is that of the 3D system; it
    // replaces any earlier value, even by 0.
    if (found_.geocentric_crs != 0)
        found_.geographic_crs =
            dataset_.geographic_3d_crs_code(found_.geocentric_crs, "geocentric", scratch_links_);
}

epsg_code crs_identifier::matching_projected_crs(const wkt_object* p)
{
    // The text's projection is turned into a reference object, and each candidate's conversion
    // into another built by the same calls, so the two can be compared as WKT. Without a
    // PROJECTION node or a known method there are no candidates and the result is 0.
    std::vector<epsg_code> methods;
    wkt_object reference;
    if (const wkt_object* projection = first(p, "PROJECTION"))
    {
        methods = dataset_.projection_method_codes(projection->name());
        parameter_map table;
        for (const wkt_object& child : p->children())
        {
            if (child.keyword() == "PARAMETER")
            {
                // Parameter names are normalized and renamed before they serve as keys, so
                // different spellings can meet under one key; of two parameters with the same key
                // the later one stays.
                std::string key = epsg_dataset::normalized_name("", child.name(), 2);
                rename_rotation_parameter(key);
                table[key] = child.attribute_as_double(1);
            }
            else if (child.keyword() == "UNIT")
            {
                // This also records the linear unit in the result, whether or not a match is
                // found, and linear_unit() later leaves it alone.
                found_.linear_unit = dataset_.node_unit_code(&child);
                // The unit takes part in the comparison as its code stored in a double; an
                // unrecognized unit counts as metre, 9001.
                table["UNIT"] =
                    found_.linear_unit != 0 ? static_cast<double>(found_.linear_unit) : 9001.0;
            }
        }
        // The candidates below go through the same adjustment with the same methods, so both sides
        // follow one convention when they are compared.
        epsg_dataset::adjust_projection_parameters(methods, table);
        dataset_.projcs_from_parameters(table, &reference);
    }
    auto candidates = methods.empty()
                          ? std::vector<std::pair<epsg_code, epsg_code>>()
                          : dataset_.projected_crs_for_geographic(found_.geographic_crs, methods);
    // A base on another prime meridian may have its projected systems filed under the system it
    // rotates to, so those are added as candidates too.
    if (const auto rotated = dataset_.rotation_targets().find(found_.geographic_crs);
        rotated != dataset_.rotation_targets().end() && !methods.empty())
    {
        const auto more = dataset_.projected_crs_for_geographic(rotated->second, methods);
        candidates.insert(candidates.end(), more.begin(), more.end());
    }
    epsg_code chosen = 0;
    std::string chosen_name;
    for (const auto& [crs, conversion] : candidates)
    {
        parameter_map table = dataset_.conversion_parameters(conversion);
        epsg_dataset::adjust_projection_parameters(methods, table);
        wkt_object candidate;
        dataset_.projcs_from_parameters(table, &candidate);
        if (!reference.equivalent(candidate, true))
            continue;
        const std::string name = dataset_.crs_name(crs);
        const bool utm = name.find("UTM") != std::string::npos;
        const bool chosen_utm = chosen_name.find("UTM") != std::string::npos;
        // Several CRSs can share the same parameters. A name with "UTM" beats one without,
        // whatever the lengths; between two of the same sort the shorter name wins, and on equal
        // length the earlier candidate stays. A name without "UTM" never replaces one with it.
        if (chosen == 0 || (utm && !chosen_utm) ||
            (utm == chosen_utm && name.size() < chosen_name.size()))
        {
            chosen = crs;
            chosen_name = name;
        }
    }
    return chosen;
}

void crs_identifier::projected_part(const wkt_object* p)
{
    if (!p)
        return;
    found_.projected_crs = epsg_dataset::node_epsg_code(p);
    if (found_.projected_crs == 0)
        found_.projected_crs = dataset_.code_by_name(dataset_.projected_crs_codes(), p->name());
    // Comparing parameters needs a base to look under, so it is tried only when the geographic
    // part was identified and code and name have failed.
    if (found_.geographic_crs != 0 && found_.projected_crs == 0)
    {
        found_.projected_crs = matching_projected_crs(p);
        if (found_.projected_crs != 0)
            found_.projection_method = method_of_projected_crs(found_.projected_crs);
    }
    // The reverse case: the projected CRS was recognized but its base was not, so the base is read
    // from the dataset's row.
    if (found_.geographic_crs == 0 && found_.projected_crs != 0)
        found_.geographic_crs = crs_value(found_.projected_crs, "source_geogcrs_code");
}

void crs_identifier::compound_and_vertical_parts(const wkt_object* crs, const wkt_object* g,
                                                 const wkt_object* p, const wkt_object* k,
                                                 const wkt_object* v)
{
    // A COMPD_CS node settles everything through its own row. If the compound is not found by code
    // or name, its vertical member is not looked up separately, and the text cannot become
    // complete either way.
    if (k)
    {
        found_.compound_crs = epsg_dataset::node_epsg_code(k);
        if (found_.compound_crs == 0)
            found_.compound_crs =
                dataset_.code_by_name(dataset_.compound_crs_codes(), k->name());
        if (found_.compound_crs != 0)
        {
            found_.vertical_crs = crs_value(found_.compound_crs, "cmpd_vertcrs_code");
            const epsg_code horizontal = crs_value(found_.compound_crs, "cmpd_horizcrs_code");
            const std::string kind = dataset_.crs_kind(horizontal);
            // The horizontal member only fills gaps: codes already found from the text's own nodes
            // are kept.
            if (kind == "geographic 2D" && found_.geographic_crs == 0)
                found_.geographic_crs = horizontal;
            else if (kind == "projected" && found_.projected_crs == 0)
            {
                found_.projected_crs = horizontal;
                if (found_.geographic_crs == 0)
                    found_.geographic_crs = crs_value(horizontal, "source_geogcrs_code");
            }
        }
        found_.vertical_identified = v && found_.vertical_crs != 0;
        return;
    }
    if (!v)
        return;
    // From here on the vertical node stands without a COMPD_CS: its code, then its exact name,
    // then its datum with axis direction and unit, and at last a name search through
    // vertical_crs_code_from_name.
    found_.vertical_crs = epsg_dataset::node_epsg_code(v);
    if (found_.vertical_crs == 0)
        found_.vertical_crs = dataset_.code_by_name(dataset_.vertical_crs_codes(), v->name());
    if (found_.vertical_crs == 0)
    {
        if (const wkt_object* datum = first(crs, "VERT_DATUM"))
        {
            found_.vertical_datum_code = epsg_dataset::node_epsg_code(datum);
            if (found_.vertical_datum_code == 0)
                found_.vertical_datum_code = dataset_.vertical_datum_code_from_name(datum->name());
            if (found_.vertical_datum_code != 0)
            {
                // The unit is stored before the search, so it remains in the result even when no
                // CRS is found for the datum.
                found_.vertical_unit = dataset_.node_unit_code(v);
                found_.vertical_crs =
                    dataset_.vertical_crs_for_datum(found_.vertical_datum_code,
                                                    epsg_dataset::axis_orientation(v),
                                                    found_.vertical_unit);
            }
        }
    }
    if (found_.vertical_crs == 0)
        found_.vertical_crs = dataset_.vertical_crs_code_from_name(v->name());
    // The flag is needed here to decide whether a compound may be looked for; identify_crs sets it
    // again with a stricter test for projected texts.
    found_.horizontal_identified =
        (g && found_.geographic_crs != 0) || (p && found_.projected_crs != 0);
    if (found_.vertical_crs != 0 && found_.horizontal_identified)
    {
        // A projected CRS counts as the horizontal member before its geographic base does.
        const epsg_code horizontal =
            found_.projected_crs != 0 ? found_.projected_crs : found_.geographic_crs;
        found_.compound_crs = dataset_.compound_crs_for(horizontal, found_.vertical_crs);
        const auto rotated = dataset_.rotation_targets().find(found_.geographic_crs);
        if (found_.compound_crs == 0 && rotated != dataset_.rotation_targets().end())
            found_.compound_crs = dataset_.compound_crs_for(rotated->second, found_.vertical_crs);
    }
    found_.vertical_identified = found_.vertical_crs != 0;
}

epsg_code crs_identifier::unit_of_coordinate_system(epsg_code crs)
{
    const epsg_code system = crs_value(crs, "coord_sys_code");
    if (system == 0)
        return 0;
    epsg_code unit = 0;
    std::string messages;
    // axes_to_wkt is called only for its unit output; the axis text and the messages are dropped.
    // A name ending in "UoM: m." yields the code found for "m".
    dataset_.axes_to_wkt(dataset_.coordinate_system_name(system), unit, messages);
    return unit;
}

void crs_identifier::vertical_unit(const wkt_object* v)
{
    // A unit already found in the datum search is kept. Otherwise the text's own unit comes before
    // that of the vertical CRS in the dataset.
    if (!v || found_.vertical_unit != 0)
        return;
    found_.vertical_unit = dataset_.node_unit_code(v);
    if (found_.vertical_unit == 0 && found_.vertical_crs != 0)
        found_.vertical_unit = unit_of_coordinate_system(found_.vertical_crs);
}

void crs_identifier::linear_unit(const wkt_object* g, const wkt_object* p)
{
    if (found_.linear_unit != 0)
        return;
    // For a projected text the unit must come from the PROJCS node itself, as the GEOGCS inside it
    // carries the angular unit.
    const wkt_object* node = p ? p : g;
    if (const wkt_object* unit = node ? node->find_child("UNIT") : nullptr)
        found_.linear_unit = dataset_.node_unit_code(unit);
    // This relies on horizontal_identified being final, which is why identify_crs calls the method
    // only after setting the flag.
    if (found_.linear_unit == 0 && found_.horizontal_identified)
        found_.linear_unit = unit_of_coordinate_system(
            found_.projected_crs != 0 ? found_.projected_crs : found_.geographic_crs);
}

void crs_identifier::projection_method(const wkt_object* crs)
{
    const wkt_object* projection = first(crs, "PROJECTION");
    if (found_.projection_method != 0 || !projection)
        return;
    // An identified CRS gives the exact method from its conversion. Otherwise the projection's
    // name may stand for several methods, and the first of them is taken.
    if (found_.projected_crs != 0 && found_.horizontal_identified)
        found_.projection_method = method_of_projected_crs(found_.projected_crs);
    else if (const auto methods = dataset_.projection_method_codes(projection->name());
             !methods.empty())
        found_.projection_method = methods.front();
}

} // namespace

bool epsg_dataset::identify_crs(const std::string& text, crs_identification& found)
{
    // The result is cleared first, since the steps below treat any non-zero code as already found.
    found = crs_identification{};
    const wkt_object root(text);
    const wkt_object* crs = crs_node_of(root);
    if (!crs)
        return false;
    const wkt_object* g = first(crs, "GEOGCS");
    const wkt_object* p = first(crs, "PROJCS");
    const wkt_object* k = first(crs, "COMPD_CS");
    const wkt_object* v = first(crs, "VERT_CS");

    crs_identifier identifier(*this, found);
    identifier.geographic_part(g);
    identifier.geocentric_part(first(crs, "GEOCCS"));
    identifier.projected_part(p);
    identifier.compound_and_vertical_parts(crs, g, p, k, v);
    identifier.vertical_unit(v);

    // A projected text counts as identified only if it has a GEOGCS node and both the base and the
    // projected code are known. With neither PROJCS nor GEOGCS the flag keeps its earlier value.
    if (p)
        found.horizontal_identified = g && found.geographic_crs != 0 && found.projected_crs != 0;
    else if (g)
        found.horizontal_identified = found.geographic_crs != 0;
    // A compound text also needs its vertical member and a code for the compound itself; other
    // texts need only the horizontal part, so an unknown vertical part does not make them
    // incomplete.
    found.complete = k ? found.horizontal_identified && found.vertical_identified &&
                             found.compound_crs != 0
                       : found.horizontal_identified;

    identifier.linear_unit(g, p);
    // The area comes from the most inclusive CRS found: compound before projected before
    // geographic.
    if (found.complete)
        found.area_code = crs_area_code(found.compound_crs     ? found.compound_crs
                                        : found.projected_crs ? found.projected_crs
                                                              : found.geographic_crs);
    identifier.projection_method(crs);
    // A fitted system is not the CRS it is built on, so it is never complete, though the codes
    // found for its base stay in the result.
    if (first(crs, "FITTED_CS"))
    {
        found.complete = false;
        found.fitted = true;
    }
    return found.complete;
}

bool epsg_dataset::identify_wkt(const std::string& text, epsg_code& code)
{
    crs_identification found;
    // The return value is ignored on purpose: an incomplete identification can still hold a usable
    // best code. The code is written in both cases and is 0 when nothing was found.
    identify_crs(text, found);
    code = found.best_code();
    return code != 0;
}

} // namespace Kve::geo2
