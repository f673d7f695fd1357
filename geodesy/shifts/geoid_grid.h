#pragma once
// The concrete geoids: a bilinear or spline geoid grid or a geoid TIN, and
// the factory that picks one for a grid model parameter block. Their model
// objects are shift items carrying the block's file, format,
// interpolation, scale factors and mask; reading the files is left to the
// model loaders.

#include "geodesy/definitions/geoid.h"

namespace Kve::geo2
{

class geoid_grid_bilinear : public geoid
{
public:
    geoid_grid_bilinear* clone() const override { return new geoid_grid_bilinear(*this); }
    shift* create_model() const override;
};

class geoid_grid_spline : public geoid
{
public:
    geoid_grid_spline* clone() const override { return new geoid_grid_spline(*this); }
    shift* create_model() const override;
};

class geoid_tin : public geoid
{
public:
    geoid_tin* clone() const override { return new geoid_tin(*this); }
    shift* create_model() const override;
};

/// The factory's model (geoid_factory.h) for any code, a bilinear grid when
/// neither interpolation, format nor file name tells the kind (the vertical
/// datums read grids without an interpolation as bilinear). Owned by the
/// caller.
geoid* make_geoid_grid(const grid_model_item& block);

} // namespace Kve::geo2
