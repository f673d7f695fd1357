/*
 * Turns a CAD file into a triangulated surface and answers height queries from it. The file
 * extension seen by the constructor sets the format, and Load uses that format to choose LoadBfz
 * or LoadPro; both end in LoadModel, which builds the library operation and keeps it only if it
 * has triangles. GetHeight works on that kept operation, so a load must succeed first. Failures
 * come back as false or -999.
 */
#include "geodesy/legacy_geoid/CGeoidTIN.h"

#include "core/Klog.h"
#include "geodesy/cad_models/bfz_loader.h"
#include "geodesy/cad_models/pro_loader.h"
#include "geodesy/shifts/shift.h"
#include "geodesy/shifts/tin_shift_operation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace
{
constexpr double no_height = -999.0;
}

CGeoidTIN::CGeoidTIN(const char* name) : CGeoidFile(name) { format = TinFormatFromName(name ? name : ""); }

CGeoidTIN::~CGeoidTIN() { Release(); }

int CGeoidTIN::TinFormatFromName(const std::string& name)
{
    const auto dot = name.rfind('.');
    const auto slash = name.find_last_of("\\/");
    // A dot before the last slash belongs to a folder: in "C:\a.b\name" the dot is at 4 and the
    // slash at 6, so the result is -1.
    if (name.empty() || dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return -1;
    std::string extension = name.substr(dot + 1);
    // The unsigned char parameter matters because tolower is undefined for negative values, which
    // plain char can give for non-ASCII letters.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "tin")
        return 40;
    if (extension == "pro")
        return 41;
    if (extension == "bfz" || extension == "bfzvom")
        return 42;
    return -1;
}

bool CGeoidTIN::Load(int)
{
    if (format == 42)
        return LoadBfz(this->name, false);
    if (format == 41)
        return LoadPro(this->name, false);
    return false;
}

bool CGeoidTIN::IsOpen() const { return m_operation && m_triangleCount > 0; }

// Also clears the format, so Load returns false afterwards until LoadBfz or LoadPro has succeeded
// and set it again.
bool CGeoidTIN::Release()
{
    m_operation.reset();
    format = -1;
    return true;
}

bool CGeoidTIN::LoadBfz(const std::string& fileName, bool report)
{
    return LoadModel(fileName, report, Kve::geo2::bfz::bfz_loader(), Kve::geo2::shift_bfz(), 42);
}

bool CGeoidTIN::LoadPro(const std::string& fileName, bool report)
{
    return LoadModel(fileName, report, Kve::geo2::pro::pro_loader(), Kve::geo2::shift_pro(), 41);
}

bool CGeoidTIN::LoadModel(const std::string& fileName, bool report, const Kve::geo2::tin_loader& prototype,
                          Kve::geo2::shift_tin&& item, int modelFormat)
{
    if (m_triangleCount > 0)
        Release();
    if (fileName.empty())
        return false;
    std::error_code error;
    if (!std::filesystem::exists(fileName, error)) {
        if (report)
            Klog::WriteWithFlags(1, 2, "%s", ("Could not read file " + fileName).c_str());
        return false;
    }
    try {
        prototype.register_prototype();
        item.tin_file = fileName;
        std::unique_ptr<Kve::geo2::operation> made(item.create_operation());
        std::unique_ptr<Kve::geo2::tin_height_operation> operation(
            dynamic_cast<Kve::geo2::tin_height_operation*>(made.get()));
        // Both pointers hold the same object here, so one must let go or it would be deleted
        // twice. If the cast gave null, made keeps the object and destroys it.
        if (operation)
            made.release();
        if (!operation) {
            Release();
            return false;
        }
        const std::size_t triangles = operation->tin.mesh.triangles.size();
        if (triangles == 0) {
            Release();
            return false;
        }
        m_operation = std::move(operation);
        m_triangleCount = static_cast<std::int32_t>(triangles);
        format = modelFormat;
        return true;
    } catch (const std::exception&) {
        Release();
        return false;
    }
}

double CGeoidTIN::GetHeight(double x, double y, double z)
{
    if (!m_operation || !m_operation->tin.has_triangles())
        return no_height;
    try {
        Kve::geo2::vertex3d p{x, y, 0.0};
        if (!m_operation->tin.covers(p, 0x8018))
            return no_height;
        const double h = 0.0 - m_operation->tin.apply(p).z;
        // A plane height equal to the failure mark is returned as it is; scale and offset would
        // turn it into a plausible number. Otherwise, with offset 0.1, scale 0, h 45.2 and z 10
        // the result is 0.1 + 45.2 - 10 = 35.3.
        if (h == no_height)
            return h;
        return offset + (scale == 0.0 ? 1.0 : scale) * h - z;
    } catch (const std::exception&) {
        return no_height;
    }
}
