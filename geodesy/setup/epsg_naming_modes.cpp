// The naming conventions of the names the reader writes into texts, and the
// projection words of EPSG conversion methods.

#include "geodesy/setup/epsg_dataset.h"

#include "geodesy/wkt/geodesy_names.h"

#include <algorithm>

namespace Kve::geo2
{

namespace
{

// Holds the prefixes and style for names in the written texts, and gives each projection method
// its word in underscored or spaced form. The method words come from a fixed table first and from
// the dataset's method names second. Changing the mode affects prefixes and style, but not the
// projection words, which use the table or a set style.
struct projection_names
{
    epsg_code code;
    const char* underscored; // nullptr: from the method names table
    const char* spaced;
};

// The two columns differ in more than the separator: 1044 has no fixed
// underscored word, the polar stereographic variants share one, and 9826
// ends "_West" but " WEST".
constexpr projection_names fixed_projection_names[] = {
    {1024, "Popular_Visualisation_Pseudo_Mercator", "Popular Visualisation Pseudo Mercator"},
    {1026, "Popular_Visualisation_Pseudo_Mercator", "Popular Visualisation Pseudo Mercator"},
    {1027, "Lambert_Azimuthal_Equal_Area", "Lambert Azimuthal Equal Area"},
    {9820, "Lambert_Azimuthal_Equal_Area", "Lambert Azimuthal Equal Area"},
    {1028, "Equidistant_Cylindrical", "Equidistant Cylindrical"},
    {9842, "Equidistant_Cylindrical", "Equidistant Cylindrical"},
    {1029, "Equidistant_Cylindrical_Spherical", "Equidistant Cylindrical Spherical"},
    {9823, "Equidistant_Cylindrical_Spherical", "Equidistant Cylindrical Spherical"},
    {1044, nullptr, "Mercator Variant C"},
    // PROJ's word: it builds nothing from "Lambert_Conformal_Conic_2SP_Michigan".
    {1051, "Lambert_Conic_Conformal_2SP_Michigan", "Lambert Conic Conformal 2SP Michigan"},
    {9801, "Lambert_Conformal_Conic_1SP", "Lambert Conformal Conic 1SP"},
    {9802, "Lambert_Conformal_Conic_2SP", "Lambert Conformal Conic 2SP"},
    {9803, "Lambert_Conformal_Conic_2SP_Belgium", "Lambert Conformal Conic 2SP Belgium"},
    {9804, "Mercator_1SP", "Mercator 1SP"},
    {9805, "Mercator_2SP", "Mercator 2SP"},
    {9806, "Cassini_Soldner", "Cassini Soldner"},
    {9807, "Transverse_Mercator", "Transverse Mercator"},
    {9824, "Transverse_Mercator", "Transverse Mercator"},
    {9808, "Transverse_Mercator_South_Orientated", "Transverse Mercator South Orientated"},
    {9809, "Oblique_Stereographic", "Oblique Stereographic"},
    {9810, "Polar_Stereographic", "Polar Stereographic Variant A"},
    {9829, "Polar_Stereographic", "Polar Stereographic Variant B"},
    {9830, "Polar_Stereographic", "Polar Stereographic Variant C"},
    {9811, "New_Zealand_Map_Grid", "New Zealand Map Grid"},
    {9812, "Hotine_Oblique_Mercator", "Hotine Oblique Mercator"},
    // GDAL's names: PROJ builds no projection from a plain "Oblique_Mercator".
    {9813, "Laborde_Oblique_Mercator", "Laborde Oblique Mercator"},
    {9815, "Hotine_Oblique_Mercator_Azimuth_Center", "Hotine Oblique Mercator Azimuth Center"},
    {9818, "Polyconic", "Polyconic"},
    {9822, "Albers_Conic_Equal_Area", "Albers Conic Equal Area"},
    {9825, "Plate_Carree", "Plate Carree"},
    {9826, "Lambert_Conformal_Conic_1SP_West", "Lambert Conformal Conic 1SP WEST"},
};

const projection_names* fixed_names_of(epsg_code code)
{
    // The first match wins, so a code must appear in one row only; a second row would never be
    // reached.
    const auto found = std::find_if(std::begin(fixed_projection_names),
                                    std::end(fixed_projection_names),
                                    [code](const projection_names& row) { return row.code == code; });
    // The pointer refers to the constant table and stays valid for the whole run; callers have to
    // test it for null.
    return found == std::end(fixed_projection_names) ? nullptr : found;
}

} // namespace

void epsg_dataset::set_naming_mode(int mode)
{
    {
        const std::lock_guard lock(m_mutex);
        // Kept texts contain names built under the previous mode and would otherwise be handed out
        // again after the change.
        m_kept_texts.clear();
    }
    m_naming_mode = mode;
    if (mode == 0)
    {
        m_name_prefixes = {"", "", "", "", ""};
        m_name_style = 0;
    }
    else if (mode == 1)
    {
        // The order is fixed: geographic, projected, vertical, compound, datum. The other modes
        // fill the same five places.
        m_name_prefixes = {names::geographic_prefix, names::projected_prefix,
                           names::vertical_prefix, names::compound_prefix, names::datum_prefix};
        m_name_style = 0;
    }
    else if (mode == 2)
    {
        // ESRI's spelling marks geographic CRSs and datums alone; the three places between them
        // stay empty.
        m_name_prefixes = {"GCS_", "", "", "", "D_"};
        m_name_style = 4;
    }
}

// Looks at the fixed table alone, so an empty result means either an unknown code or a row without
// an underscored word, such as 1044.
std::string fixed_projection_method_name(epsg_code method_code)
{
    const projection_names* row = fixed_names_of(method_code);
    return row && row->underscored ? row->underscored : std::string();
}

std::string epsg_dataset::projection_name_underscored(epsg_code method_code) const
{
    // Both tests are needed: 1044 has a row but a null word, and has to go on to the method names.
    if (const projection_names* row = fixed_names_of(method_code); row && row->underscored)
        return row->underscored;
    const auto found = m_method_names.find(method_code);
    if (found == m_method_names.end())
        return {};
    // Style 4 joins the words with underscores, which projection_name_spaced relies on when it
    // turns them back into spaces.
    return normalized_name("", found->second, 4);
}

std::string epsg_dataset::projection_name_spaced(epsg_code method_code) const
{
    // The spaced word cannot be derived from the underscored one: 9810 gives "Polar Stereographic
    // Variant A" here but plain "Polar_Stereographic" there.
    if (const projection_names* row = fixed_names_of(method_code))
        return row->spaced;
    // Reached by codes without a row; if the dataset does not know the method either, the name
    // stays empty.
    std::string name = projection_name_underscored(method_code);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

} // namespace Kve::geo2
