#pragma once
// The data source of TIN models (method 32): a triangulated network that
// the geodesy library builds from a CAD file, asked for the height of the
// triangle's plane at a position. Bfz graphics files (format 42) are read
// through the library's Bfz TIN loader, CAD-engine project files (41)
// through its PRO loader (the terrain model of the geoid layer); TIN files
// (40) never load.

#include "geodesy/legacy_geoid/CGeoidFile.h"

#include <memory>

namespace Kve::geo2
{
class tin_height_operation;
class tin_loader;
class shift_tin;
}

class CGeoidTIN : public CGeoidFile
{
public:
    explicit CGeoidTIN(const char* name);
    ~CGeoidTIN() override;

    /// 40 "tin", 41 "pro", 42 "bfz" or "bfzvom" (the extension, any case); −1 otherwise.
    static int TinFormatFromName(const std::string& name);

    bool Load(int typeFlags) override;
    void Abort() override { Release(); }
    void Close() override { Release(); }
    bool IsOpen() const override;

    bool LoadBfz(const std::string& fileName, bool report);
    bool LoadPro(const std::string& fileName, bool report);
    bool Release();
    /// offset + scale × plane height − z (scale 0 counts as 1); −999 off the TIN.
    double GetHeight(double x, double y, double z);
    std::int32_t TriangleCount() const { return m_triangleCount; }

private:
    /// Registers the loader and builds the TIN operation of the model item.
    bool LoadModel(const std::string& fileName, bool report, const Kve::geo2::tin_loader& prototype,
                   Kve::geo2::shift_tin&& item, int modelFormat);

    std::int32_t m_triangleCount = 0;
    std::unique_ptr<Kve::geo2::tin_height_operation> m_operation;
};
