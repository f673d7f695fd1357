#pragma once
// The empty project of the CAD/terrain engine that targets fill with the
// input's rows (fuzz/SqlRows.h): saved once per process by the engine's
// own writer.

#include "cad/engine/TMProjectStore.h"
#include "fuzz/FuzzInput.h"

#include <stdexcept>
#include <string>

namespace KveFuzz
{

inline const std::string& EmptyEngineProject()
{
    static const std::string path = []
    {
        const std::string made = ScratchFolder() + "/empty.pro";
        std::string error;
        if (!Kve::TM::SaveProject(made, Kve::TM::ProjectData{}, error))
            throw std::runtime_error("the empty project does not write: " + error);
        return made;
    }();
    return path;
}

} // namespace KveFuzz
