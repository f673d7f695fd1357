// Seeds of the engine-project target: projects the engine writes (points;
// a line, a set and a text; a terrain with an image), saved to a file and
// dumped as the target's rows, each read back from a database built of
// those rows with as many records and layers as the file.

#include "fuzz/seeds/Seeds.h"

#include "cad/engine/CTMProjectFile.h"
#include "cad/engine/TMProjectStore.h"
#include "fuzz/SqlRows.h"

namespace KveFuzz
{

namespace
{

using Kve::TM::ProjectData;

Seed AsRows(const std::filesystem::path& folder, const std::string& name)
{
    const std::string file = (folder / name).string(), empty = (folder / "empty.pro").string(),
                      built = (folder / "built.pro").string();
    std::string rows, error;
    for (const char* table : {"project", "layers", "records", "images"})
        rows += RowsOf(file, table);
    Require(Kve::TM::SaveProject(empty, ProjectData{}, error), "empty project: " + error);
    DatabaseFromRows(empty, built, rows);
    ProjectData written, back;
    Require(Kve::TM::LoadProject(file, written, error) && Kve::TM::LoadProject(built, back, error) &&
                back.records.size() == written.records.size() && back.layers.size() == written.layers.size(),
            "engine project rows " + name + ": " + error);
    return {name, rows};
}

void Points(CTMProjectFile& p)
{
    const int layer = p.FindOrCreateLayer("POINTS");
    p.AddPoint(100.5, 200.25, 3.0, "P1", 0.0, false, layer);
    p.AddPoint(110.5, 205.25, 4.5, "P2", 2.0, true, layer);
}

void LineSetAndText(CTMProjectFile& p)
{
    const int layer = p.FindOrCreateLayer("PROFILLINIEN");
    const double xy[] = {0, 0, 10, 5, 20, 5, 30, 0};
    p.AddPolylinePoints(xy, 4, "L1", layer);
    const double xs[] = {0, 10, 20}, ys[] = {0, 10, 0}, zs[] = {1, 2, 3};
    p.AddSet(xs, ys, zs, 3, "S1", layer, 4);
    p.AddText(5, 5, 0, "Caf\xE9 5,5", p.FindOrCreateLayer("TEXTE"));
}

void TerrainWithImage(CTMProjectFile& p)
{
    const int terrain = p.FindOrCreateLayer("GEOIDPOINTS");
    const double xs[] = {0, 10, 20, 0, 20, 0, 10, 20}, ys[] = {0, 0, 0, 10, 10, 20, 20, 20};
    const double zs[] = {1, 2, 3, 2, 4, 3, 4, 5};
    p.AddPoints(xs, ys, zs, 8, terrain);
    p.AddImage("/charts/area.tif", 0, 0, 20, 20);
}

} // namespace

std::vector<Seed> CadEngineSeeds()
{
    const auto folder = SeedTempFolder("engine");
    std::vector<Seed> seeds;
    using Fill = void (*)(CTMProjectFile&);
    const std::pair<const char*, Fill> projects[] = {
        {"points.pro", Points}, {"line-set-text.pro", LineSetAndText}, {"terrain-image.pro", TerrainWithImage}};
    for (const auto& [name, fill] : projects)
    {
        {
            CTMProjectFile p((folder / name).c_str(), 1, 0, 1);
            fill(p);
            Require(p.Write(nullptr, 1, 0), std::string("engine project write ") + name);
        }
        seeds.push_back(AsRows(folder, name));
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
