// Seeds of the drawing exchange target: a project with points, a polyline,
// a set and a text on three layers, exported by the engine as DXF and as
// DGN with its level table, each imported back into a new project with a
// record at least for each of the five features exported.

#include "fuzz/seeds/Seeds.h"

#include "cad/engine/CTMProjectFile.h"
#include "cad/engine/TMEngine.h"

namespace KveFuzz
{

namespace
{

void Fill(CTMProjectFile& p)
{
    const int points = p.FindOrCreateLayer("POINTS");
    p.AddPoint(500010.5, 6200020.25, -3.25, "P1", 0.0, false, points);
    p.AddPoint(500020.5, 6200025.25, -4.5, "P2", 0.0, false, points);
    const int lines = p.FindOrCreateLayer("PLAN");
    const double xy[] = {500000, 6200000, 500010, 6200005, 500020, 6200005, 500030, 6200000};
    p.AddPolylinePoints(xy, 4, "L1", lines);
    const double xs[] = {500000, 500010, 500020}, ys[] = {6200100, 6200110, 6200100}, zs[] = {1, 2, 3};
    p.AddSet(xs, ys, zs, 3, "S1", lines, 4);
    p.AddText(500005, 6200005, 0, "Caf\xE9 5,5", p.FindOrCreateLayer("TEXTE"));
}

/// Imports the file into a new project in `folder`; its records.
int ReadBack(const std::filesystem::path& folder, bool dgn, const std::string& file, const std::string& levels)
{
    const std::string project = (folder / (dgn ? "back-dgn.pro" : "back-dxf.pro")).string();
    Kve::TM::CTMEngine engine;
    int lock = 0, status = 0, count = 0;
    Require(engine.TM_NewProject(project, &lock) == 0, "exchange project: " + engine.TM_ErrorText());
    const int result = dgn ? engine.TM_DgnIn(0, 1, 0, 1, 0, file, levels, &status) : engine.TM_DwgIn(1, 0, file);
    Require(result == 0, "exchange file " + file + ": " + engine.TM_ErrorText());
    engine.TM_GetObjectCount(&count);
    return count;
}

std::string Framed(char kind, const std::string& levels, const std::string& body)
{
    if (levels.size() > 0xFFFF)
        throw std::runtime_error("level table too large for a seed");
    const std::size_t n = levels.size();
    return std::string{kind, static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + levels + body;
}

} // namespace

std::vector<Seed> CadExchangeSeeds()
{
    const auto folder = SeedTempFolder("cad_exchange");
    std::vector<Seed> seeds;
    {
        CTMProjectFile p((folder / "drawing.pro").string().c_str(), 1, 0, 1);
        Fill(p);
        Require(p.ExportDwg(true, (folder / "plan").string().c_str(), false, true), "DXF export: " + p.m_strMessage);
        const std::string dxf = (folder / "plan.dxf").string();
        Require(ReadBack(folder, false, dxf, "") >= 5, "DXF records");
        seeds.push_back({"drawing-dxf", Framed(0, "", SlurpFile(dxf))});
        const std::string dgn = (folder / "plan.dgn").string(), levels = (folder / "plan.lvl").string();
        Require(p.ExportDgn(dgn, levels, ""), "DGN export: " + p.m_strMessage);
        Require(ReadBack(folder, true, dgn, levels) >= 5, "DGN records");
        seeds.push_back({"drawing-dgn", Framed(1, SlurpFile(levels), SlurpFile(dgn))});
        seeds.push_back({"drawing-dgn-no-levels", Framed(1, "", SlurpFile(dgn))});
    }
    std::filesystem::remove_all(folder);
    return seeds;
}

} // namespace KveFuzz
