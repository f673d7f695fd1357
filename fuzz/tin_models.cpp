// Triangulated height models: the input read by the TIN loader the first
// byte picks (Bfz CAD file or CAD-engine project), and the model it gives
// set up as a TIN shift and applied at its vertices and between them.

#include "fuzz/FuzzInput.h"
#include "geodesy/cad_models/bfz_loader.h"
#include "geodesy/cad_models/pro_loader.h"
#include "geodesy/shifts/tin_shift.h"

#include <iostream>
#include <memory>
#include <sstream>

using namespace Kve::geo2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The project reader reports on standard output; keep the fuzzer's quiet.
    static std::ostringstream quiet;
    std::cout.rdbuf(quiet.rdbuf());
    quiet.str({});
    const bool project = data[0] % 2 == 1;
    // The project reader needs the extension to know the file.
    const KveFuzz::ScratchFile file(project ? "model.pro" : "model.bfz", data + 1, size - 1);
    std::unique_ptr<tin_loader> loader;
    if (project)
        loader = std::make_unique<pro::pro_loader>();
    else
        loader = std::make_unique<bfz::bfz_loader>();
    loader->set_file(file.Path());
    tin_mesh mesh;
    std::vector<Kve::cg::area> areas;
    if (!loader->read(mesh, areas))
        return 0;
    tin_shift shift;
    shift.set_model(mesh, areas);
    std::size_t asked = 0;
    for (const auto& v : mesh.vertices)
    {
        if (++asked > 64)
            break;
        for (const vertex3d& p : {v, vertex3d{v.x + 0.5, v.y + 0.25, v.z}})
        {
            vertex3d q = p;
            if (shift.covers(q, kinds::projected_metre))
                (void)shift.apply(q);
        }
    }
    return 0;
}
