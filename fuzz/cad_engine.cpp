// Project files of the CAD/terrain engine: the input's rows (see
// fuzz/SqlRows.h) in a database of the engine's own schema, taken from an
// empty project its writer saved; then the layout version and the whole
// project read. A project that was read must write and read again with as
// many records and layers.

#include "cad/engine/TMProjectStore.h"
#include "fuzz/EngineProject.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SqlRows.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = KveFuzz::ScratchFolder() + "/project.pro";
    KveFuzz::DatabaseFromRows(KveFuzz::EmptyEngineProject(), path, std::string_view(reinterpret_cast<const char*>(data), size));
    (void)Kve::TM::ReadProjectVersion(path);
    Kve::TM::ProjectData project;
    std::string error;
    if (!Kve::TM::LoadProject(path, project, error))
    {
        if (error.find(path) == std::string::npos)
            throw std::logic_error("a refused project without its file named: " + error);
        return 0;
    }
    const std::string resaved = KveFuzz::ScratchFolder() + "/resaved.pro";
    if (!Kve::TM::SaveProject(resaved, project, error))
        throw std::logic_error("a project that was read does not write: " + error);
    Kve::TM::ProjectData again;
    const bool read = Kve::TM::LoadProject(resaved, again, error);
    std::remove(resaved.c_str());
    if (!read || again.records.size() != project.records.size() || again.layers.size() != project.layers.size())
        throw std::logic_error("a project that was read does not read again once written: " + error);
    return 0;
}
