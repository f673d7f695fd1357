#pragma once
// The TIN loader of Bfz CAD files (format keyword "bfz"): the model surface
// is the first triangle mesh of the layer named by "geoid_layer_name", the
// validity areas are the areas of the layer named by "area_layer_name".
// read never throws: an unreadable file, a missing geoid layer or one
// without a mesh answers false; a missing area layer leaves the areas.

#include "cad/model/Objects.h"
#include "geodesy/shifts/tin_loader.h"

#include <string>

namespace Kve::geo2::bfz
{

class bfz_loader : public tin_loader
{
public:
    void register_prototype() const override;
    bfz_loader* clone() const override { return new bfz_loader(*this); }
    bool read(tin_mesh& mesh, std::vector<Kve::cg::area>& areas) override;
};

/// The first direct child whose text attribute "name" equals the name.
Kve::cad::group::child_vector::const_iterator find_child_named(const Kve::cad::group& g, const std::string& name);
/// The same child; throws std::runtime_error "no group element named '…' found".
const Kve::cad::primitive& child_named(const Kve::cad::group& g, const std::string& name);
/// The rings of the area's 2-D polyline edges; an edge of any other
/// geometry drops the whole area (an empty result).
Kve::cg::area to_cg_area(const Kve::cad::area& a);

} // namespace Kve::geo2::bfz
