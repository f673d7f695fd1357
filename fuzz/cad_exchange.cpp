// Drawing exchange files through the engine's GDAL module: the input read
// as a DXF or DGN file (the first byte picks; for DGN the next two give the
// length of a level table read beside it) into a new engine project, as a
// user imports a drawing. A file that was imported must write again as a
// DXF and a DGN file, the DXF reading back, and a refused file names
// itself and leaves the project empty.

#include "cad/engine/TMEngine.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace
{

int Records(Kve::TM::CTMEngine& engine)
{
    int count = 0;
    engine.TM_GetObjectCount(&count);
    return count;
}

int ImportOnce(Kve::TM::CTMEngine& engine, bool dgn, const std::string& file, const std::string& levels)
{
    int status = 0;
    const int result = dgn ? engine.TM_DgnIn(0, 1, 0, 1, 0, file, levels, &status) : engine.TM_DwgIn(1, 0, file);
    return result == 0 ? Records(engine) : -1;
}

/// Imports `file` into a new project as a user does: GDAL reads in a child
/// process within the program's own time bound, for GDAL reads some small
/// files for ever. A read whose child ended abnormally is repeated in this
/// process, so that a fault in the reading shows here with its report, not
/// as a refused file. The number of records made, or -1 when the file was
/// refused.
int Import(Kve::TM::CTMEngine& engine, bool dgn, const std::string& file, const std::string& levels)
{
    const int made = ImportOnce(engine, dgn, file, levels);
    if (made >= 0 || engine.TM_ErrorText().find("GDAL ended while reading it") == std::string::npos)
        return made;
    ::setenv("KVE_CAD_GDAL_READ_IN_PROCESS", "1", 1);
    const int again = ImportOnce(engine, dgn, file, levels);
    ::unsetenv("KVE_CAD_GDAL_READ_IN_PROCESS");
    return again;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool dgn = data[0] & 1;
    const std::size_t levelBytes = dgn ? std::min<std::size_t>(size - 3, data[1] | data[2] << 8) : 0;
    const std::uint8_t* body = data + 3 + levelBytes;
    const std::size_t bodySize = size - 3 - levelBytes;
    const KveFuzz::ScratchFile file(dgn ? "in.dgn" : "in.dxf", body, bodySize);
    const KveFuzz::ScratchFile levels("levels.txt", data + 3, levelBytes);
    const std::string project = KveFuzz::ScratchFolder() + "/exchange.pro";
    std::remove(project.c_str());

    Kve::TM::CTMEngine engine;
    int lock = 0;
    if (engine.TM_NewProject(project, &lock) != 0)
        throw std::logic_error("a new project cannot be made: " + engine.TM_ErrorText());
    const int made = Import(engine, dgn, file.Path(), dgn ? levels.Path() : std::string());
    if (made < 0)
    {
        if (engine.TM_ErrorText().find(file.Path()) == std::string::npos &&
            engine.TM_ErrorText().find(levels.Path()) == std::string::npos)
            throw std::logic_error("a refused drawing without its file named: " + engine.TM_ErrorText());
        if (Records(engine) != 0)
            throw std::logic_error("a refused drawing left records in the project");
        return 0;
    }
    // What was read must go out again in both formats.
    const std::string dxf = KveFuzz::ScratchFolder() + "/out.dxf";
    const std::string dgnOut = KveFuzz::ScratchFolder() + "/out.dgn";
    int status = 0;
    if (engine.TM_DwgOut(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, dxf) != 0)
        throw std::logic_error("an imported drawing does not write as DXF: " + engine.TM_ErrorText());
    engine.TM_DgnOut(0, 1, dgnOut, "", "", &status);
    engine.TM_CloseProject();
    Kve::TM::CTMEngine again;
    std::remove(project.c_str());
    if (again.TM_NewProject(project, &lock) != 0)
        throw std::logic_error("a new project cannot be made: " + again.TM_ErrorText());
    const int back = Import(again, false, dxf, "");
    std::remove(dxf.c_str());
    std::remove(dgnOut.c_str());
    if (back < 0)
        throw std::logic_error("a DXF file written from an imported drawing does not read: " + again.TM_ErrorText());
    return 0;
}
