#include "geodesy/legacy_datum/CorrectionGridFiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/Klog.h"
#include "geodesy/legacy_datum/CShiftList.h"
#include "geodesy/legacy_projections/ModelFileSearch.h"
#include "geodesy/legacy_projections/ProjectionFactory.h"

namespace
{
bool ContainsBin(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.find(".bin") != std::string::npos;
}

void Warn(const std::string& path, const std::string& what)
{
    Klog::WriteWithFlags(0, Klog::Warning, "%s",
                         ("Correction grid file " + path + ": " + what).c_str());
}

double RoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }
} // namespace

std::string CorrectionGridPath(const std::string& name)
{
    std::string file = ExtractFileName(name, false);
    if (!ContainsBin(file))
        file += ".bin";
    return SearchShiftFile(file, "Shift");
}

bool CorrectionGridFilesExist(const std::string& base)
{
    return !base.empty() && CorrectionGridFilesExist(base + "E", base + "N");
}

bool CorrectionGridFilesExist(const std::string& east, const std::string& north)
{
    std::ifstream a(CorrectionGridPath(east)), b(CorrectionGridPath(north));
    return !east.empty() && !north.empty() && a.good() && b.good();
}

CCorrectionGridPair::CCorrectionGridPair(const std::string& base, double noData, int kind)
    : m_noData(noData)
{
    Open(CorrectionGridPath(base + "E"), CorrectionGridPath(base + "N"), kind);
}

CCorrectionGridPair::CCorrectionGridPair(const std::string& east, const std::string& north,
                                         double noData, int kind)
    : m_noData(noData)
{
    Open(CorrectionGridPath(east), CorrectionGridPath(north), kind);
}

void CCorrectionGridPair::Open(const std::string& eastPath, const std::string& northPath, int kind)
{
    m_east.open(eastPath, std::ios::binary);
    m_north.open(northPath, std::ios::binary);
    if (!m_east || !m_north)
    {
        Close();
        return;
    }
    if (!ReadHeader(eastPath))
        return;
    m_kind = kind;
    m_rowOrder = kind == 6 || kind == 15 || kind == 16;
}

bool CCorrectionGridPair::ReadHeader(const std::string& eastPath)
{
    float h[6];
    m_east.seekg(0, std::ios::end);
    const auto eastSize = static_cast<std::uint64_t>(m_east.tellg());
    m_north.seekg(0, std::ios::end);
    const auto northSize = static_cast<std::uint64_t>(m_north.tellg());
    m_east.seekg(0);
    m_north.seekg(0);
    if (!m_east.read(reinterpret_cast<char*>(h), sizeof h) || !(h[2] > 0) || !(h[5] > 0))
    {
        Warn(eastPath, "the header is cut short or has no positive spacing");
        Close();
        return false;
    }
    m_xMin = h[0], m_xMax = h[1], m_dx = h[2], m_yMin = h[3], m_yMax = h[4], m_dy = h[5];
    const double columns = RoundHalfAway((m_xMax - m_xMin) / m_dx) + 1;
    const double rows = RoundHalfAway((m_yMax - m_yMin) / m_dy) + 1;
    // Sizes are checked against the bytes really there before any value is
    // read: the northing file must hold as many nodes as the easting file.
    if (!(columns >= 1 && rows >= 1) || !(24 + 4 * columns * rows <= static_cast<double>(eastSize)) ||
        !(24 + 4 * columns * rows <= static_cast<double>(northSize)))
    {
        Warn(eastPath, "the grid size does not fit the files");
        Close();
        return false;
    }
    m_columns = static_cast<std::int32_t>(columns);
    m_rows = static_cast<std::int32_t>(rows);
    m_nodeCount = m_columns * m_rows;
    m_dataOffset = 24;
    return true;
}

void CCorrectionGridPair::Close()
{
    m_east.close();
    m_north.close();
    m_kind = -1;
}

int CCorrectionGridPair::NodeIndex(int i, int j) const
{
    if (m_rowOrder)
        return std::max(m_rows - 1 - j, 0) * m_columns + std::min(i, m_columns - 1);
    return std::max(m_columns - 1 - i, 0) * m_rows + std::min(j, m_rows - 1);
}

bool CCorrectionGridPair::ReadValue(int file, int column, int row, float& value) const
{
    std::ifstream& f = file == 1 ? m_east : m_north;
    f.clear();
    f.seekg(m_dataOffset + 4 * static_cast<std::int64_t>(NodeIndex(column, row)));
    return static_cast<bool>(f.read(reinterpret_cast<char*>(&value), 4));
}

bool CCorrectionGridPair::Interpolate(int file, double fx, double fy, double u, double v,
                                      double& value) const
{
    const int i0 = static_cast<int>(std::floor(fx)), i1 = static_cast<int>(std::ceil(fx));
    const int j0 = static_cast<int>(std::floor(fy)), j1 = static_cast<int>(std::ceil(fy));
    float a, b, c, d;
    if (!ReadValue(file, i0, j0, a) || !ReadValue(file, i1, j0, b) || !ReadValue(file, i0, j1, c) ||
        !ReadValue(file, i1, j1, d))
        return false;
    for (float x : {a, b, c, d})
        if (std::fabs(x - m_noData) < 1e-4)
            return false;
    if (m_dx <= 0 || m_dy <= 0)
        return false;
    value = a + (b - a) * (u / m_dx) + (c - a) * (v / m_dy) + (a - b - c + d) * (u / m_dx) * (v / m_dy);
    return value != -999;
}

bool CCorrectionGridPair::ApplyForward(double& x, double& y) const
{
    if (m_kind < 0)
        return false;
    // Written so that a coordinate that is no number (the inverse's next try
    // after a damaged node) is outside too.
    if (!(x >= m_xMin && x <= m_xMax && y >= m_yMin && y <= m_yMax))
        return false;
    const double fx = (x - m_xMin) / m_dx, fy = (y - m_yMin) / m_dy;
    const double rx = RoundHalfAway(fx), ry = RoundHalfAway(fy);
    double e, n;
    if (std::fabs(fx - rx) < 1e-4 && std::fabs(fy - ry) < 1e-4)
    {
        float fe, fn;
        if (!ReadValue(1, static_cast<int>(rx), static_cast<int>(ry), fe) ||
            !ReadValue(2, static_cast<int>(rx), static_cast<int>(ry), fn))
            return false;
        if (std::fabs(fe - m_noData) < 1e-4 || std::fabs(fn - m_noData) < 1e-4)
            return false;
        e = fe, n = fn;
    }
    else
    {
        const double u = (x - m_xMin) - std::floor(fx) * m_dx;
        const double v = (y - m_yMin) - std::floor(fy) * m_dy;
        if (!Interpolate(1, fx, fy, u, v, e) || !Interpolate(2, fx, fy, u, v, n))
            return false;
    }
    if (!std::isfinite(e) || !std::isfinite(n)) // a damaged node
        return false;
    x += e;
    y += n;
    return true;
}

bool CCorrectionGridPair::ApplyInverse(double& x, double& y) const
{
    if (m_kind < 0)
        return false;
    double ex = x, ey = y;
    for (int pass = 0; pass < 50; ++pass)
    {
        double fx = ex, fy = ey;
        if (!ApplyForward(fx, fy))
            return false;
        if (std::fabs(fx - x) <= 0.001 && std::fabs(fy - y) <= 0.001)
        {
            x = ex, y = ey;
            return true;
        }
        ex -= fx - x;
        ey -= fy - y;
    }
    return false;
}

void InstallCorrectionGridSource()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetCorrectionGridSource([](int shiftId, int gridKind) -> std::unique_ptr<CCorrectionGrid> {
        CShiftList list;
        list.Load();
        const CShiftInfo* definition = list.Find(shiftId);
        if (!definition || !CorrectionGridFilesExist(definition->name))
            return nullptr;
        return std::make_unique<CCorrectionGridPair>(definition->name, -999.0, gridKind);
    });
}
