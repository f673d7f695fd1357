#pragma once
// Shift model items: the definition of a datum-shift grid, height grid or
// TIN as it sits inside a transformation definition or a geoid model (its
// files, file format, interpolation, the coordinate kind of its axes, three
// scale factors and a no-data value). An item builds the operation that
// applies the model: a grid item a grid position operation (component kind
// 15) or a grid height operation (240), a TIN item a TIN height operation;
// the file format code names the loader by its keyword.

#include "geodesy/definitions/method_items.h"
#include "geodesy/operations/operation_builder.h"

#include <array>
#include <cstdint>
#include <string>

namespace Kve::geo2
{

class shift : public operation_builder, public authorized_status_item, public method_item
{
public:
    /// 0 grid shift, 1 TIN shift.
    explicit shift(std::int32_t type) : shift_type(type) {}
    shift(const shift& other) = default;
    shift& operator=(const shift& other) = default;

    /// The operation of the model; null when the item names none.
    operation* create_operation() const override { return nullptr; }
    std::int32_t operation_kind() const override { return 0; }
    virtual shift* clone() const = 0;
    /// The loader keyword of file_format ("ntv2", "gtx" …); empty when none.
    std::string format_keyword() const;

    std::int32_t shift_type;
    /// 15 position model, 240 height model, 0 none.
    std::uint16_t component_kind = 0;
    /// 530 geographic degrees, 274 geographic radians, 4116 projected.
    std::uint16_t coordinate_kind = 0;
    std::int32_t file_format = -1;
    std::int32_t interpolation = -1;
    std::array<double, 3> scale{1.0, 1.0, 1.0};
    double mask_value = 0.0;
};

class shift_grid : public shift
{
public:
    shift_grid();
    /// The shift fields of any item (and its files when it is a grid).
    explicit shift_grid(const shift& other);
    shift_grid(const shift_grid& other) = default;
    shift_grid* clone() const override { return new shift_grid(*this); }
    /// A grid position operation over the first (and second) file, or a grid
    /// height operation over the height file; null for another component
    /// kind. Throws geo_error for a position grid format without a loader.
    operation* create_operation() const override;
    /// 9 (grid position) or 10 (grid height); 0 for another component kind.
    std::int32_t operation_kind() const override;

    std::string first_file;
    std::string second_file;
    std::string height_file;
};

class shift_geographic : public shift_grid
{
public:
    shift_geographic();
};

class shift_ntv2 : public shift_geographic
{
public:
    /// The name, with ".gsb" appended unless it holds ".gsb" (any case).
    explicit shift_ntv2(const std::string& file_name);
};

class shift_nadcon : public shift_geographic
{
public:
    /// The stem with ".los" and ".las" appended unless it holds them (any case).
    explicit shift_nadcon(const std::string& stem);
};

class shift_projected : public shift_grid
{
public:
    shift_projected();
};

/// The Dutch RD correction grids: binary Surfer files ("dsbb") read with
/// spline interpolation; the builder names the two files.
class shift_rdnaptrans : public shift_projected
{
public:
    shift_rdnaptrans();
};

class shift_ostn02 : public shift_projected
{
public:
    shift_ostn02();
};

class shift_ostn15 : public shift_projected
{
public:
    shift_ostn15();
};

class shift_tin : public shift
{
public:
    shift_tin();
    shift_tin(const shift_tin& other) = default;
    shift_tin* clone() const override { return new shift_tin(*this); }
    /// A TIN height operation over the TIN file (the TIN loader of the format).
    operation* create_operation() const override;
    /// 12: the item's own type, although its operation reports kind 10.
    std::int32_t operation_kind() const override { return 12; }

    std::string tin_file;
};

/// TIN items of CAD drawings: format 20 "bfz" (Bfz CAD files) and 19 "pro"
/// (projects of the CAD/terrain engine), interpolation 2 "tin".
class shift_bfz : public shift_tin
{
public:
    shift_bfz();
    shift_bfz* clone() const override { return new shift_bfz(*this); }
};

class shift_pro : public shift_tin
{
public:
    shift_pro();
    shift_pro* clone() const override { return new shift_pro(*this); }
};

} // namespace Kve::geo2
