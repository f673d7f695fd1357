#pragma once
// The ellipsoid item of the geodesy definitions: an ellipsoid with a name,
// authority, status, length unit (by default "meter") and area of use, as
// datums, operations, the WKT reader and the EPSG dataset reader hold it.
// Twelve EPSG ellipsoids are predefined.

#include "geodesy/definitions/ellipsoid.h"
#include "geodesy/definitions/geodetic_item.h"

#include <string>
#include <vector>

namespace Kve::geo2
{

/// How a name/parameter test compares: 0 parameters (1e-4), 1 name only,
/// 2 parameters within the tolerance, 3 (and anything else) name and then
/// parameters within the tolerance.
using ellipsoid_match = std::int32_t;

class datum_ellipsoid : public ellipsoid, public geodetic_item
{
public:
    /// "WGS 84", EPSG 7030.
    datum_ellipsoid();
    datum_ellipsoid(const std::string& name, double a, double inverse_flattening);
    datum_ellipsoid(const std::string& name, const ellipsoid& value);
    datum_ellipsoid(const datum_ellipsoid&) = default;
    datum_ellipsoid& operator=(const datum_ellipsoid&) = default;

    static datum_ellipsoid construct_with_name(const std::string& name, double a,
                                               double inverse_flattening)
    {
        return datum_ellipsoid(name, a, inverse_flattening);
    }
    static datum_ellipsoid construct_from_ellipsoid(const std::string& name, const ellipsoid& value)
    {
        return datum_ellipsoid(name, value);
    }
    /// a = b = -1 under the name.
    static datum_ellipsoid construct_undefined(const std::string& name);

    static datum_ellipsoid construct_wgs84();
    static datum_ellipsoid grs_1980();
    static datum_ellipsoid airy_1830();
    static datum_ellipsoid airy_modified_1849();
    static datum_ellipsoid bessel_1841();
    static datum_ellipsoid clarke_1866();
    static datum_ellipsoid clarke_1880_ign();
    static datum_ellipsoid clarke_1880_rgs();
    static datum_ellipsoid clarke_1880_arc();
    static datum_ellipsoid everest_1830_1967();
    static datum_ellipsoid international_1924();
    static datum_ellipsoid krassowsky_1940();
    /// The twelve above, in this order.
    static std::vector<datum_ellipsoid> predefined();

    /// The predefined ellipsoid of the code, else the undefined one unnamed.
    static datum_ellipsoid construct_from_code(std::int32_t code);
    /// The ellipsoid a datum or ellipsoid name stands for, else the
    /// undefined one under that name.
    static datum_ellipsoid construct_from_name(const std::string& name);

    /// The axes alone are compared (1e-4).
    bool operator==(const datum_ellipsoid& other) const { return ellipsoid::operator==(other); }
    bool operator!=(const datum_ellipsoid& other) const { return !(*this == other); }

    bool matches_token(const std::string& token, const ellipsoid& reference, ellipsoid_match mode,
                       double tolerance) const;
    bool matches_all_tokens(const std::vector<std::string>& tokens, const ellipsoid& reference,
                            ellipsoid_match mode, double tolerance) const;
    bool is_wgs84(ellipsoid_match mode, double tolerance) const;
    bool is_grs80(ellipsoid_match mode, double tolerance) const;
    bool is_itrf(ellipsoid_match mode, double tolerance) const;

    /// A parameter as text by its id (2 code space, 3 code, 4 name, 6 a, 7 b,
    /// 8 f, 9 1/f, 10 e, 11 e', 14 unit name, 15 unit factor).
    std::string parameter_text(std::int32_t id) const;

    using ellipsoid::inverse_flattening;
    using ellipsoid::semi_major_axis;
    using ellipsoid::semi_minor_axis;

    void set_default_unit() override;
    void set_default_area() override;
};

} // namespace Kve::geo2
