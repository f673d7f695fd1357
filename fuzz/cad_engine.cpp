// Project files of the CAD/terrain engine (one SQLite database each):
// the layout version, then the whole project read; a project that was
// read must write and read again with as many records and layers.

#include "cad/engine/TMProjectStore.h"
#include "fuzz/FuzzInput.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const KveFuzz::ScratchFile file("project.pro", data, size);
    (void)Kve::TM::ReadProjectVersion(file.Path());
    Kve::TM::ProjectData project;
    std::string error;
    if (!Kve::TM::LoadProject(file.Path(), project, error))
    {
        if (error.find(file.Path()) == std::string::npos)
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
