/*
 * Maps datum transformations to a pair of legacy integers, type and model, and maps types to
 * display names. The pair is reached by two routes: from an EPSG method code, where the file name
 * settles two cases, or from the class and method variant of a transformation object. Each route
 * spells out its own pairs, so a change to one has to be matched in the other. The as_type flag
 * picks which half of the pair is returned.
 */
#include "geodesy/setup/legacy_transformation_codes.h"

#include "geodesy/definitions/norway_offshore_transformation.h"
#include "geodesy/definitions/transformation_geographic.h"
#include "geodesy/definitions/transformation_grid.h"
#include "geodesy/definitions/transformation_matrix_epoch.h"
#include "geodesy/definitions/transformation_polynomial.h"

#include <boost/algorithm/string/predicate.hpp>

namespace Kve::geo2
{
namespace
{

// Either half may be -1 by itself: {12, -1} is a type that has no model id.
struct code_pair
{
    std::int32_t type;
    std::int32_t model;
};

constexpr code_pair none{-1, -1};

std::int32_t pick(code_pair codes, bool as_type)
{
    return as_type ? codes.type : codes.model;
}

// Finds the word anywhere in the name, ignoring case, so "OSTN02_grid.gsb" matches "ostn02".
bool names(const std::string& file_name, const char* word)
{
    return boost::algorithm::icontains(file_name, word);
}

} // namespace

std::int32_t legacy_transformation_type(std::int32_t method_code, const std::string& file_name,
                                        bool as_type)
{
    // Method codes not listed below leave this as it is, so they answer -1 for both halves.
    code_pair codes = none;
    switch (method_code)
    {
    case 0:
    case 1031:
    case 1032:
    case 1033:
        codes = {0, 0};
        break;
    case 1034:
    case 1061:
        codes = {10, 100};
        break;
    case 1041:
    case 9648:
        codes = {7, 54};
        break;
    case 1053:
    case 1056:
        codes = {20, 60};
        break;
    case 1450:
        codes = {1, 1};
        break;
    case 8653:
        codes = {1, 101};
        break;
    case 1612:
        codes = {1, 201};
        break;
    case 7952:
        codes = {6, 53};
        break;
    case 7953:
        codes = {16, 55};
        break;
    case 9281:
        codes = {19, 159};
        break;
    case 9282:
        codes = {9, 59};
        break;
    case 9605:
        codes = {11, 61};
        break;
    case 9613:
        // A name with "hpgn" in it gives type 3; any other, an empty one included, gives type 2.
        // Asking for the model gives -1 in both cases.
        codes = {names(file_name, "hpgn") ? 3 : 2, -1};
        break;
    case 9615:
        codes = {12, -1};
        break;
    case 9633:
        // A name without "ostn02", even an empty one, falls to {16, 55}. Codes 7952 and 7953 give
        // the same two pairs without looking at the name.
        codes = names(file_name, "ostn02") ? code_pair{6, 53} : code_pair{16, 55};
        break;
    default:
        break;
    }
    return pick(codes, as_type);
}

std::int32_t legacy_code_of_matrix(const transformation_matrix& t, bool as_type)
{
    switch (t.method_variant())
    {
    case 0:
    case 1:
    case 2:
        return pick({0, 0}, as_type);
    case 3:
        return pick({10, 100}, as_type);
    case 11:
        return pick({19, 159}, as_type);
    default:
        return -1;
    }
}

std::int32_t legacy_code_of_matrix_epoch(const transformation_matrix_epoch& t, bool as_type)
{
    switch (t.method_variant())
    {
    case 0:
        return pick({0, 0}, as_type);
    case 1:
    case 2:
        return pick({20, 60}, as_type);
    // This pair has no counterpart among the method codes above; only an epoch matrix passed to
    // this function yields it.
    case 3:
        return pick({30, 160}, as_type);
    default:
        return -1;
    }
}

std::int32_t legacy_code_of_polynomial(const transformation_polynomial& t, bool as_type)
{
    return t.method_variant() == 11 ? pick({7, 54}, as_type) : -1;
}

// The variant already tells apart what the other route settles by file name: 1 and 2 give types 2
// and 3 as for method 9613, and 11 and 12 give the two pairs of method 9633.
std::int32_t legacy_code_of_grid(const transformation_grid& t, bool as_type)
{
    switch (t.method_variant())
    {
    case 1:
        return pick({2, -1}, as_type);
    case 2:
        return pick({3, -1}, as_type);
    case 3:
        return pick({12, -1}, as_type);
    case 11:
        return pick({6, 53}, as_type);
    case 12:
        return pick({16, 55}, as_type);
    case 13:
        return pick({9, 59}, as_type);
    default:
        return -1;
    }
}

std::int32_t legacy_code_of_geographic(const transformation_geographic& t, bool as_type)
{
    const std::int32_t variant = t.method_variant();
    return variant == 2 || variant == 3 ? pick({11, 61}, as_type) : -1;
}

// The three variants share type 1 and differ in the model id alone, so a caller that must tell
// them apart has to ask with as_type false.
std::int32_t legacy_code_of_norway_offshore(const norway_offshore_transformation& t, bool as_type)
{
    switch (t.method_variant())
    {
    case 0:
        return pick({1, 1}, as_type);
    case 1:
        return pick({1, 101}, as_type);
    case 2:
        return pick({1, 201}, as_type);
    default:
        return -1;
    }
}

std::int32_t legacy_code_of_transformation(const transformation* t, bool as_type)
{
    // The epoch matrix is also a matrix: the order of the tests is the
    // legacy one, so an epoch matrix answers as a plain matrix.
    if (!t)
        return -1;
    // The first class that matches decides: if its variant has no legacy pair the answer is -1,
    // and the later classes are not tried.
    if (const auto* m = dynamic_cast<const transformation_matrix*>(t))
        return legacy_code_of_matrix(*m, as_type);
    if (const auto* e = dynamic_cast<const transformation_matrix_epoch*>(t))
        return legacy_code_of_matrix_epoch(*e, as_type);
    if (const auto* g = dynamic_cast<const transformation_geographic*>(t))
        return legacy_code_of_geographic(*g, as_type);
    if (const auto* g = dynamic_cast<const transformation_grid*>(t))
        return legacy_code_of_grid(*g, as_type);
    if (const auto* p = dynamic_cast<const transformation_polynomial*>(t))
        return legacy_code_of_polynomial(*p, as_type);
    if (const auto* n = dynamic_cast<const norway_offshore_transformation*>(t))
        return legacy_code_of_norway_offshore(*n, as_type);
    return -1;
}

// Takes the type half of a pair, not the model id: 6 has a name, while its model id 53 gives
// "UNSUPPORTED". Some types named here, such as 4, 13 and 8900, are not produced by the functions
// above.
std::string legacy_transformation_name(std::int32_t type)
{
    switch (type)
    {
    case 0:
        return "7-Parameter Transformation";
    case 1:
        return "WGS84 to ED50 via ED87";
    case 2:
        return "NAD27 to NAD83 using NADCON ";
    case 3:
        return "NAD83 HARN shift using NADCON";
    case 4:
        return "ETRS89 to RD (RDNAPTRANS 2000)";
    case 5:
        return "ETRS89 to RD (RDNAPTRANS 2004)";
    case 6:
        return "ETRS89 to OSGB36 Grid (OSTN02)";
    case 7:
        return "ETRS89 to Irish Grid (OSi/OSNI)";
    case 8:
        return "ETRS89 to RD (RDNAPTRANS 2008)";
    case 9:
        return "ETRS89 to RD (RDNAPTRANS 2018)";
    case 10:
        return "10-Parameter Transformation";
    case 11:
        return "Abridged Molodensky Transform";
    case 12:
        return "Interpolation in NTv2 Grid File";
    case 13:
        return "Interpolation in LLH Grid File";
    case 14:
        return "NTF to RGF93 using GR3D (IGN)";
    case 15:
        return "Interpolation in ENH Grid File";
    case 16:
        return "ETRS89 to OSGB36 Grid (OSTN15)";
    case 19:
        return "ETRS89 to Pseudo-RD (2018)";
    case 20:
        return "Time-Dependent 7-Parameter";
    case 30:
        return "Time-Dependent 10-Parameter";
    case 8900:
        return "Prime Meridian Longitude Offset";
    default:
        return "UNSUPPORTED";
    }
}

} // namespace Kve::geo2
