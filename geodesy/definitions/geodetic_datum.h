#pragma once
// A horizontal (geodetic) reference: the item's own name and authority are
// those of the geographic coordinate reference system, the datum identity
// holds the datum's; an ellipsoid and a prime meridian define it. It
// builds the geographic/geocentric conversion of the datum on request.

#include "geodesy/definitions/datum_ellipsoid.h"
#include "geodesy/definitions/datum_item.h"
#include "geodesy/definitions/datum_meridian.h"
#include "geodesy/definitions/geodetic_item.h"
#include "geodesy/operations/operation_builder.h"

#include <memory>
#include <string>
#include <vector>

namespace Kve::geo2
{

/// 0 same definition; 1 name; 2 ellipsoid; 3 name and ellipsoid; any
/// other value also a Greenwich prime meridian.
using datum_match = std::int32_t;

class geodetic_datum : public operation_builder, public geodetic_item, public datum_item
{
public:
    /// Unnamed, WGS 84 ellipsoid, Greenwich, unit "degree".
    geodetic_datum();
    /// The name is both the item's and the datum's.
    geodetic_datum(const std::string& name, const datum_ellipsoid& ellipsoid, const datum_meridian& meridian);
    /// Named after the ellipsoid.
    geodetic_datum(const datum_ellipsoid& ellipsoid, const datum_meridian& meridian);
    /// The copy builds its own operation; the attached operation is cloned.
    geodetic_datum(const geodetic_datum& other);
    geodetic_datum& operator=(const geodetic_datum& other) { return assign(other); }

    operation* create_operation() const override;
    std::int32_t operation_kind() const override { return get_type(); }
    virtual std::int32_t get_type() const { return 1; }
    /// Takes a clone of the other's built operation and attached operation.
    virtual geodetic_datum& assign(const geodetic_datum& other);
    /// Ellipsoid axes (1e-4) and prime meridian longitudes equal; names play no part.
    virtual bool same_definition(const geodetic_datum& other) const;

    /// Name test: the datum's own name contains the token (ignoring case).
    bool matches_token(const std::string& token, const geodetic_datum& reference, datum_match mode,
                       double tolerance) const;
    /// Name test: the ellipsoid's name contains every token (ignoring case).
    bool matches_all_tokens(const std::vector<std::string>& tokens, const geodetic_datum& reference,
                            datum_match mode, double tolerance) const;
    bool is_wgs84(datum_match mode, double tolerance) const;
    bool is_grs80(datum_match mode, double tolerance) const;
    bool is_itrf(datum_match mode, double tolerance) const;

    const datum_ellipsoid& ellipsoid() const { return m_ellipsoid; }
    const datum_meridian& meridian() const { return m_meridian; }
    void set_ellipsoid(const datum_ellipsoid& value) { m_ellipsoid = value; }
    void set_meridian(const datum_meridian& value) { m_meridian = value; }
    const operation* attached_operation() const { return m_attached.get(); }

    void set_default_unit() override;
    void set_default_area() override;

private:
    bool matches(bool name_test_passes, const geodetic_datum& reference, datum_match mode, double tolerance) const;

    datum_ellipsoid m_ellipsoid;
    datum_meridian m_meridian;
    std::unique_ptr<operation> m_attached;
};

/// Item "WGS 84" (EPSG 4326), datum "World Geodetic System 1984" (EPSG 6326).
void make_wgs84_datum(geodetic_datum& datum);
/// Item "GRS 1980" (EPSG 4019), datum "Geodetic Reference System 1980" (EPSG 6019).
geodetic_datum make_grs80_datum();

} // namespace Kve::geo2
