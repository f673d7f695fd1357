#pragma once
// The TIN loader of PRO projects of the CAD/terrain engine (format keyword
// "pro"): the model surface is the terrain model of the layer named by
// "geoid_layer_name" (linked with the TIN link distance and angle when the
// project holds none), the validity area the last area of the layer named
// by "area_layer_name". read never throws; a project that cannot be read
// gives an empty mesh.

#include "geodesy/shifts/tin_loader.h"

namespace Kve::geo2::pro
{

class pro_loader : public tin_loader
{
public:
    void register_prototype() const override;
    pro_loader* clone() const override { return new pro_loader(*this); }
    bool read(tin_mesh& mesh, std::vector<Kve::cg::area>& areas) override;
};

} // namespace Kve::geo2::pro
