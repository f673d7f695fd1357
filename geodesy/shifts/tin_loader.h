#pragma once
// The base of the readers of triangulated models (Bfz CAD files, PRO
// projects): each fills a mesh and a list of validity areas from its file.
// A TIN loader never lets an exception out of read.

#include "geodesy/shifts/loader.h"
#include "geodesy/shifts/tin_shift.h"

#include <string>
#include <vector>

namespace Kve::geo2
{

class tin_loader : public loader
{
public:
    virtual tin_loader* clone() const = 0;
    /// The model of the file; false (and nothing changed) when there is none.
    virtual bool read(tin_mesh& mesh, std::vector<Kve::cg::area>& areas) = 0;

    /// Registers the prototype unless the keyword has one.
    static void register_file(const std::string& keyword, const tin_loader& prototype);
};

} // namespace Kve::geo2
