#pragma once
// The unit and area facets of definition items, and `geodetic_item`, the
// common base of ellipsoids, prime meridians, spheres, datums and
// transformation definitions: name, status, authority, unit, area of use.

#include "geodesy/definitions/area_of_use.h"
#include "geodesy/definitions/item_bases.h"
#include "geodesy/definitions/unit_of_measure.h"

namespace Kve::geo2
{

class unit_item
{
public:
    virtual ~unit_item() = default;

    const unit_of_measure& unit() const { return m_unit; }
    void set_unit(const unit_of_measure& unit) { m_unit = unit; }
    /// An unnamed unit with a usable factor becomes the predefined unit of
    /// that factor; a unit without usable factor becomes the item's default.
    virtual void complete_unit();
    virtual void set_default_unit() = 0;

protected:
    unit_item() : m_unit(1.0, 0) {}
    unit_item(const unit_item&) = default;
    unit_item& operator=(const unit_item&) = default;
    unit_of_measure& unit_ref() { return m_unit; }

private:
    unit_of_measure m_unit;
};

/// Radian bounds; by default the whole world.
class area_item
{
public:
    virtual ~area_item() = default;

    const area_of_use<double>& area() const { return m_area; }
    void set_area(const area_of_use<double>& area) { m_area = area; }
    /// Replaces an empty or inverted box (or one with a NaN bound) by the default.
    virtual void check_area();
    virtual void set_default_area() = 0;

protected:
    area_item();
    area_item(const area_item&) = default;
    area_item& operator=(const area_item&) = default;
    area_of_use<double>& area_ref() { return m_area; }

private:
    area_of_use<double> m_area;
};

/// The EPSG area "World" (1262) in radians, the default of most items.
area_of_use<double> world_area();

class geodetic_item : public authorized_status_item, public unit_item, public area_item
{
public:
    explicit geodetic_item(std::string name = "") : authorized_status_item(std::move(name)) {}

protected:
    geodetic_item(const geodetic_item&) = default;
    geodetic_item& operator=(const geodetic_item&) = default;
};

} // namespace Kve::geo2
