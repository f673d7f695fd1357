// Seeds of the CAD drawing target: styled trees written as object streams
// by the project's writer, a georeferenced one among them.

#include "fuzz/seeds/Seeds.h"

#include "cad/bfz/CadBfzWriter.h"
#include "cad/bfz/MemoryStream.h"
#include "cad/draw2d/tests/DrawingTestTrees.h"
#include "cad/tests/CadTestTrees.h"

namespace KveFuzz
{

namespace
{
Seed stream_seed(const std::string& name, const Kve::cad::group& tree)
{
    std::string bytes = Kve::cad::write_bfz(tree);
    Kve::bfz::memory_istream in(bytes);
    const Kve::cad::group back(in, 0, 0);
    Require(!back.children.empty(), name);
    return {name, std::move(bytes)};
}
} // namespace

std::vector<Seed> CadDrawingSeeds()
{
    Kve::cad::group preview = KveTest::preview_tree();
    Kve::cad::group geographic = preview;
    geographic.texts[Kve::cad::fourcc("wkte")] = "WGS84";
    Kve::cad::group full;
    full.add(cadtest::full_tree());
    return {stream_seed("preview-tree", preview), stream_seed("geographic-tree", geographic),
            stream_seed("full-tree", full)};
}

} // namespace KveFuzz
