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

/// A TIN for the "pro" and "bfz" formats or the tin interpolation, a spline
/// grid for the spline interpolation, else a bilinear grid; the block copied
/// in. Owned by the caller.
geoid* make_geoid_grid(const grid_model_item& block);

} // namespace Kve::geo2
