// Project files of the CAD/terrain engine read as CAD trees (the PRO
// reader of the geodesy library's TIN models): every layer, its terrain
// linked and walked into a mesh, its points and lines converted. A project
// that is refused must be refused naming its file; one that is read gives
// meshes whose triangles index their own vertices.

#include "cad/model/Visitor.h"
#include "fuzz/FuzzInput.h"
#include "geodesy/cad_models/pro_reader.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

namespace
{

class mesh_check : public Kve::cad::visitor
{
public:
    void visit_triangle_mesh(const Kve::cad::triangle_mesh& m) override
    {
        for (const auto& t : m.triangles)
            for (auto index : t)
                if (index >= m.vertices.size())
                    throw std::logic_error("a triangle indexes past its mesh's vertices");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::ScratchFile file("terrain.pro", data, size);
    // The reader logs every step to standard output as well.
    std::ostringstream quiet;
    std::streambuf* const out = std::cout.rdbuf(quiet.rdbuf());
    Kve::cad::group tree;
    Kve::cad::pro::reader reader;
    reader.link_distance = 1010.0;
    reader.link_angle = 160.0;
    reader.read_group(file.Path(), tree, Kve::geo2::identity(), {});
    std::cout.rdbuf(out);
    std::remove((file.Path() + ".plk").c_str());
    const std::string& log = reader.log_text;
    const auto error = log.find("Error reading file ");
    if (error != std::string::npos && log.find(file.Path(), error) == std::string::npos)
        throw std::logic_error("a refused project without its file named: " + log);
    mesh_check check;
    tree.accept(check);
    return 0;
}
