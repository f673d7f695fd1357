// Exchange files of the engine: DXF in and out through GDAL/OGR, DGN (v7)
// through GDAL's DGN driver. DWG and DGN v8 cannot be read or written in
// this build.
#include "cad/engine/TMEngine.h"

namespace Kve::TM
{

int CTMEngine::TM_DwgIn(int isDxf, int /*view*/, const std::string& path)
{
    if (!isDxf)
        return Fail(kNotAvailable, "DWG file " + path + " cannot be read: this build reads DXF files only");
    return Fail(kNotAvailable, "DXF file " + path + " cannot be read yet");
}

int CTMEngine::TM_DwgOut(double, double, double, int, int, int, int, int, int, int, int isDxf, int, int,
                         const std::string& path)
{
    if (!isDxf)
        return Fail(kNotAvailable, "DWG file " + path + " cannot be written: this build writes DXF files only");
    return Fail(kNotAvailable, "DXF file " + path + " cannot be written yet");
}

int CTMEngine::TM_DgnIn(int, int, int, int, int, const std::string& path, const std::string&, int* status)
{
    *status = kNotAvailable;
    return Fail(kNotAvailable, "DGN file " + path + " cannot be read yet");
}

int CTMEngine::TM_DgnOut(int, int, const std::string& path, const std::string&, const std::string&, int* status)
{
    *status = kNotAvailable;
    return Fail(kNotAvailable, "DGN file " + path + " cannot be written yet");
}

} // namespace Kve::TM
