#include "geodesy/legacy_geoid/CGeoidGrid.h"

#include "core/LittleEndian.h"
#include "geodesy/legacy_projections/ModelSettings.h"
#include "geometry/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr double kNearNode = 0.001;
constexpr double kHugeValue = 1000000.0;

bool NearNode(double f) { return std::fabs(f - std::round(f)) < kNearNode; }

// Whether grid position (f1, f2) lies within a node of the grid. A damaged
// file's bounds can hold more nodes than any grid (the node counts are then
// 0) or be no numbers at all: such a position has no node near it, and its
// node index would not even fit an integer.
bool NearTheNodes(double f1, double f2, std::int64_t nodes1, std::int64_t nodes2)
{
    return f1 > -1.0 && f1 < double(nodes1) && f2 > -1.0 && f2 < double(nodes2);
}

// Natural cubic spline through n values at unit spacing, linear beyond the
// ends; n is at most 4.
double NaturalSpline(const double* y, int n, double t)
{
    if (n == 1)
        return y[0];
    double m[4] = {0, 0, 0, 0}; // second derivatives, 0 at both ends
    if (n == 3)
        m[1] = 3.0 * (y[2] - 2.0 * y[1] + y[0]) / 2.0;
    else if (n == 4)
    {
        // Tridiagonal system 4 m1 + m2 = r1, m1 + 4 m2 = r2 (unit spacing).
        const double r1 = 6.0 * (y[2] - 2.0 * y[1] + y[0]);
        const double r2 = 6.0 * (y[3] - 2.0 * y[2] + y[1]);
        m[1] = (4.0 * r1 - r2) / 15.0;
        m[2] = (4.0 * r2 - r1) / 15.0;
    }
    auto slope = [&](int i, bool atStart) {
        // Derivative at node i of segment [i, i+1] (start) or [i-1, i] (end).
        if (atStart)
            return (y[i + 1] - y[i]) - (2.0 * m[i] + m[i + 1]) / 6.0;
        return (y[i] - y[i - 1]) + (m[i - 1] + 2.0 * m[i]) / 6.0;
    };
    if (t <= 0.0)
        return y[0] + t * slope(0, true);
    if (t >= n - 1)
        return y[n - 1] + (t - (n - 1)) * slope(n - 1, false);
    const int i = std::min(int(std::floor(t)), n - 2);
    const double a = (i + 1) - t, b = t - i;
    return a * y[i] + b * y[i + 1] + ((a * a * a - a) * m[i] + (b * b * b - b) * m[i + 1]) / 6.0;
}

double CatmullRom(int r, double s)
{
    switch (r)
    {
    case -1: return -0.5 * s * s * s + s * s - 0.5 * s;
    case 0: return 1.5 * s * s * s - 2.5 * s * s + 1.0;
    case 1: return -1.5 * s * s * s + 2.0 * s * s + 0.5 * s;
    default: return 0.5 * s * s * s - 0.5 * s * s;
    }
}
} // namespace

CGeoidGrid::CGeoidGrid(const char* n) : CGeoidFile(n) {}

CGeoidGrid::CGeoidGrid(const char* n, const CGeoidData& source) : CGeoidFile(n, source, true)
{
    BuildHeader(true);
    UpdateSize();
    Allocate(true, 0.0, 0.0);
}

bool CGeoidGrid::ClipBounds(const CGeoidData& other)
{
    bool same = true;
    auto narrow = [&same](double& v, double limit, bool lower) {
        if (lower ? limit > v : limit < v)
        {
            v = limit;
            same = false;
        }
    };
    narrow(min1, other.min1, true);
    narrow(max1, other.max1, false);
    min2 = WrapLongitude(min2, other);
    max2 = WrapLongitude(max2, other);
    narrow(min2, other.min2, true);
    narrow(max2, other.max2, false);
    return same;
}

void CGeoidGrid::BuildHeader(bool create, const double* extent)
{
    if (extent)
        SetSubArea(extent);
    if (!create)
        return;
    m_hasHeader = true;
    const double factor = IsGeographicFormat(format) ? 3600.0 : 1.0;
    for (int i = 0; i < 6; ++i)
        m_header[i] = float(Bound(i) * factor);
}

void CGeoidGrid::ApplyHeader(bool apply, const float* values)
{
    m_hasHeader = true;
    if (values)
        for (int i = 0; i < 6; ++i)
        {
            const int index = format == 10 ? i : BoundIndexOf(format, i);
            if (index >= 0)
                m_header[index] = values[i];
        }
    // Only the geographic own format can hold degrees where seconds belong;
    // a projected grid's spacing below 1 is a genuine sub-unit spacing.
    if (format == 10 && (m_header[2] < 1.0f || m_header[5] < 1.0f))
        for (float& v : m_header)
            v = float(RoundToGrid(double(v) * 3600.0, 1000.0));
    if (!apply)
        return;
    const double divisor = IsGeographicFormat(format) ? 3600.0 : 1.0;
    for (int i = 0; i < 6; ++i)
        Bound(i) = double(m_header[i]) / divisor;
    RoundBounds();
}

void CGeoidGrid::SetHeaderValue(int index, float value, bool inSeconds)
{
    if (index < 0 || index > 5)
        return;
    m_hasHeader = true;
    m_header[index] = inSeconds ? value : value * 3600.0f;
}

void CGeoidGrid::SetSubArea(const double* six, const double* spacings)
{
    for (int i = 0; i < 6; ++i)
    {
        const int index = BoundIndexOf(format, i);
        if (index >= 0)
            Bound(index) = six[i];
    }
    if (spacings)
    {
        const double factor = IsGeographicFormat(format) ? 3600000.0 : 1000.0;
        del1 = RoundToGrid(spacings[0], factor);
        del2 = RoundToGrid(spacings[1], factor);
    }
    RoundBounds();
    BuildHeader(true);
}

std::int32_t CGeoidGrid::Allocate(bool allocate, double newScale, double newOffset)
{
    if (newScale != 0.0)
    {
        scale = newScale;
        offset = newOffset;
    }
    UpdateSize();
    std::vector<float>().swap(m_values);
    if (allocate && count > 0)
    {
        try
        {
            m_values.assign(std::size_t(count), float(kNoHeight));
        }
        catch (const std::bad_alloc&)
        {
            return 0;
        }
    }
    return count;
}

std::int32_t CGeoidGrid::SetValues(const float* source, std::int32_t rows, std::int32_t columns)
{
    if (!source || rows != nodes1 || columns != nodes2)
        return 0;
    if (Allocate(true, 0.0, 0.0) == 0)
        return 0;
    std::copy(source, source + std::size_t(count), m_values.begin());
    return count;
}

void CGeoidGrid::StoreValueIn(std::int64_t index, float raw, float* array, bool applyMask) const
{
    if (!array || index < 0 || index >= count)
        return;
    const double scaled = offset + (scale == 0.0 ? double(raw) : scale * double(raw));
    if ((applyMask && std::fabs(double(raw) - noData) < 1e-4) || std::fabs(scaled) >= kHugeValue)
        array[index] = float(kNoHeight);
    else
        array[index] = float(scaled);
}

void CGeoidGrid::StoreValue(std::int64_t index, float raw)
{
    if (m_values.empty())
        return;
    StoreValueIn(index, raw, m_values.data(), true);
}

double CGeoidGrid::ValueAt(std::int64_t index) const
{
    if (!m_values.empty())
        return index < 0 || index >= count ? 0.0 : double(m_values[std::size_t(index)]);
    const double v = ReadValue(index);
    if ((noData != 0.0 && std::fabs(v - noData) < 1e-4) || std::fabs(v) >= kHugeValue)
        return kNoHeight;
    return v;
}

void CGeoidGrid::Abort()
{
    m_blocks.Clear();
    CGeoidFile::Abort();
}

double CGeoidGrid::ReadValue(std::int64_t index) const
{
    static const int kSizes[] = {4, 8, 4, 2};
    if (index < 0 || index >= count || !File() || valueType < 0 || valueType > 3)
        return kNoHeight;
    const int size = kSizes[valueType];
    unsigned char bytes[8];
    if (dataOffset < 0 ||
        !m_blocks.Read(fileno(File()), std::uint64_t(dataOffset + index * size), bytes,
                       std::size_t(size)))
        return kNoHeight;
    if (byteOrder == -1)
        std::reverse(bytes, bytes + size);
    switch (valueType)
    {
    case 0: return double(Kve::GetLE<float>(bytes));
    case 1: return double(float(Kve::GetLE<double>(bytes)));
    case 2: return double(float(Kve::GetLE<std::int32_t>(bytes)));
    default: return double(float(Kve::GetLE<std::int16_t>(bytes)));
    }
}

std::int64_t CGeoidGrid::StorageIndexFor(int order, int swap, std::int64_t k1, std::int64_t k2,
                                         std::int64_t n1, std::int64_t n2)
{
    if (swap == 1)
    {
        std::swap(k1, k2);
        std::swap(n1, n2);
    }
    switch (order)
    {
    case 0: return std::max<std::int64_t>(n1 - 1 - k1, 0) * n2 + std::min(k2, n2 - 1);
    case 1: return std::max<std::int64_t>(k1, 0) * n2 + std::min(k2, n2 - 1);
    case 2: return std::min(k2, n2 - 1) * n1 + std::max<std::int64_t>(n1 - 1 - k1, 0);
    case 3: return std::min(k2, n2 - 1) * n1 + std::max<std::int64_t>(k1, 0);
    default: return 0;
    }
}

std::int64_t CGeoidGrid::StorageIndex(std::int64_t k1, std::int64_t k2, std::int64_t n1,
                                      std::int64_t n2) const
{
    return StorageIndexFor(storageOrder, axisSwap, k1, k2, n1, n2);
}

std::int64_t CGeoidGrid::IndexOf(double x1, double x2) const
{
    if (del1 <= 0.0 || del2 <= 0.0)
        return -1;
    return StorageIndex(RoundToInt((x1 - min1) / del1), RoundToInt((x2 - min2) / del2), nodes1,
                        nodes2);
}

std::int64_t CGeoidGrid::IndexOf(double x1, double x2, const CGeoidData& extent, std::int64_t n1,
                                 std::int64_t n2) const
{
    if (extent.del1 <= 0.0 || extent.del2 <= 0.0)
        return -1;
    return StorageIndex(RoundToInt((x1 - extent.min1) / extent.del1),
                        RoundToInt((x2 - extent.min2) / extent.del2), n1, n2);
}

void CGeoidGrid::CopySubArea(const CGeoidData& extent, const float* values, std::int32_t n1,
                             std::int32_t n2)
{
    if (m_values.empty() || !values || extent.del1 <= 0.0 || extent.del2 <= 0.0)
        return;
    // The source is read in its own storage order, so grids imported in
    // any order give the same sub-area.
    const std::int64_t sourceCount = std::int64_t(n1) * n2;
    for (std::int64_t k1 = 0; k1 < nodes1; ++k1)
        for (std::int64_t k2 = 0; k2 < nodes2; ++k2)
        {
            const double x1 = min1 + double(k1) * del1;
            double x2 = min2 + double(k2) * del2;
            if (x1 > max1 + 0.01 * del1 || x2 > max2 + 0.01 * del2)
                continue;
            if (IsGeographicFormat(format))
                x2 = WrapLongitude(x2, extent);
            const std::int64_t at = StorageIndexFor(
                extent.storageOrder, extent.axisSwap, RoundToInt((x1 - extent.min1) / extent.del1),
                RoundToInt((x2 - extent.min2) / extent.del2), n1, n2);
            const std::int64_t to = StorageIndex(k1, k2, nodes1, nodes2);
            if (at >= 0 && at < sourceCount && to >= 0 && to < count)
                m_values[std::size_t(to)] = values[at];
        }
}

bool CGeoidGrid::Contains(double x1, double x2) const
{
    return x1 >= min1 - 0.01 * del1 && x1 <= max1 + 0.01 * del1 && x2 >= min2 - 0.01 * del2 &&
           x2 <= max2 + 0.01 * del2;
}

double CGeoidGrid::NodeValue(std::int64_t k1, std::int64_t k2) const
{
    // Round the earth the column after the last is the first.
    if (nodes2 > 0 && SpansTurn())
        k2 = ((k2 % nodes2) + nodes2) % nodes2;
    return ValueAt(StorageIndex(k1, k2, nodes1, nodes2));
}

double CGeoidGrid::FinishHeight(double value, double height) const
{
    // Values in memory were scaled when they were stored; only values read
    // from the file get the factor and offset here, so both apply once.
    if (value == kNoHeight)
        return value;
    return HasValues() ? value - height : Scaled(value, height);
}

double CGeoidGrid::GetBilinear(double x1, double x2, double height) const
{
    return FinishHeight(RawBilinear(x1, x2), height);
}

double CGeoidGrid::RawBilinear(double x1, double x2) const
{
    if (del1 <= 0.0 || del2 <= 0.0)
        return kNoHeight;
    const double f1 = (x1 - min1) / del1, f2 = (x2 - min2) / del2;
    if (!NearTheNodes(f1, f2, nodes1, nodes2))
        return kNoHeight;
    if (NearNode(f1) && NearNode(f2))
        return NodeValue(RoundToInt(f1), RoundToInt(f2));
    return BilinearCorners(x1, x2);
}

double CGeoidGrid::BilinearCorners(double x1, double x2) const
{
    if (del1 <= 0.0 || del2 <= 0.0)
        return kNoHeight;
    const double f1 = (x1 - min1) / del1, f2 = (x2 - min2) / del2;
    if (!NearTheNodes(f1, f2, nodes1, nodes2))
        return kNoHeight;
    const std::int64_t lo1 = std::int64_t(std::floor(f1)), hi1 = std::int64_t(std::ceil(f1));
    const std::int64_t lo2 = std::int64_t(std::floor(f2)), hi2 = std::int64_t(std::ceil(f2));
    const double A = NodeValue(lo1, lo2), B = NodeValue(hi1, lo2);
    const double C = NodeValue(lo1, hi2), D = NodeValue(hi1, hi2);
    const bool a = A != kNoHeight, b = B != kNoHeight, c = C != kNoHeight, d = D != kNoHeight;
    const double s = x1 - min1 - double(lo1) * del1, t = x2 - min2 - double(lo2) * del2;
    const double p = s / del1, q = t / del2;
    const double sq = del1 * del1 + del2 * del2;
    switch (int(a) + int(b) + int(c) + int(d))
    {
    case 4: return A + (B - A) * p + (C - A) * q + (A - B - C + D) * p * q;
    case 0: return kNoHeight;
    case 1:
        if (a) return p + q <= 0.5 ? A : kNoHeight;
        if (b) return (1 - p) + q <= 0.5 ? B : kNoHeight;
        if (c) return p + (1 - q) <= 0.5 ? C : kNoHeight;
        return (1 - p) + (1 - q) <= 0.5 ? D : kNoHeight;
    case 2:
        if (a && b) return q <= 0.5 ? (1 - p) * A + p * B : kNoHeight;
        if (c && d) return 1 - q <= 0.5 ? (1 - p) * C + p * D : kNoHeight;
        if (a && c) return p <= 0.5 ? (1 - q) * A + q * C : kNoHeight;
        if (b && d) return 1 - p <= 0.5 ? (1 - q) * B + q * D : kNoHeight;
        if (a && d)
        {
            if (std::fabs(p - q) > 0.5) return kNoHeight;
            const double w = (s * del1 + t * del2) / sq;
            return (1 - w) * A + w * D;
        }
        {
            if (std::fabs(q - (1 - p)) > 0.5) return kNoHeight;
            const double w = (t * del2 + (del1 - s) * del1) / sq;
            return (1 - w) * B + w * C;
        }
    default:
        break;
    }
    // Three corners: R opposite the missing one, legs to P and Q.
    double R, P, Q, dP, eP, dQ, eQ;
    if (!d) { R = A; P = B; dP = s; eP = del1; Q = C; dQ = t; eQ = del2; }
    else if (!c) { R = B; P = D; dP = t; eP = del2; Q = A; dQ = del1 - s; eQ = del1; }
    else if (!b) { R = C; P = A; dP = del2 - t; eP = del2; Q = D; dQ = s; eQ = del1; }
    else { R = D; P = C; dP = del1 - s; eP = del1; Q = B; dQ = del2 - t; eQ = del2; }
    const double u = dP / eP, v = dQ / eQ;
    if (u + v > 1.5)
        return kNoHeight;
    if (u + v < 1.0)
        return (1 - u - v) * R + u * P + v * Q;
    const double w = ((eP - dP) * eP + dQ * eQ) / (eP * eP + eQ * eQ);
    return (1 - w) * P + w * Q;
}

double CGeoidGrid::GetSpline(int window, double x1, double x2, double height) const
{
    return FinishHeight(RawSpline(window, x1, x2), height);
}

double CGeoidGrid::RawSpline(int n, double x1, double x2) const
{
    if (axisSwap == 1 || n < 1 || n > 4 || nodes1 < n || nodes2 < n || del1 <= 0.0 || del2 <= 0.0)
        return RawBilinear(x1, x2);
    const double f1 = (x1 - min1) / del1, f2 = (x2 - min2) / del2;
    if (!NearTheNodes(f1, f2, nodes1, nodes2))
        return kNoHeight;
    if (NearNode(f1) && NearNode(f2))
        return NodeValue(RoundToInt(f1), RoundToInt(f2));
    auto start = [n](double f) {
        return n % 2 == 0 ? std::int64_t(std::floor(f)) - (n / 2 - 1)
                          : std::int64_t(RoundToInt(f)) - (n - 1) / 2;
    };
    const std::int64_t u = start(f1), v = start(f2);
    if (u < 0 || u + n - 1 >= nodes1 || (!SpansTurn() && (v < 0 || v + n - 1 >= nodes2)))
        return BilinearCorners(x1, x2);
    double node[4][4];
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
        {
            node[r][c] = NodeValue(u + r, v + c);
            if (node[r][c] == kNoHeight)
                return BilinearCorners(x1, x2);
        }
    if (n == 4)
    {
        const double s1 = f1 - double(u + 1), s2 = f2 - double(v + 1);
        double sum = 0.0;
        for (int r = -1; r <= 2; ++r)
            for (int c = -1; c <= 2; ++c)
                sum += CatmullRom(r, s1) * CatmullRom(c, s2) * node[r + 1][c + 1];
        return sum;
    }
    double rows[4];
    for (int r = 0; r < n; ++r)
        rows[r] = NaturalSpline(node[r], n, f2 - double(v));
    return NaturalSpline(rows, n, f1 - double(u));
}

bool ParseAusGeoidRecord(const char* line, double& latitude, double& longitude, double& height)
{
    if (!line)
        return false;
    const std::string text(line);
    if (text.rfind("GEO", 0) != 0 || text.size() < 40)
        return false;
    const std::size_t s = text.find('S', 3), e = text.find('E', 3);
    if (s == std::string::npos || e == std::string::npos || s < 4 || e < s + 2)
        return false;
    if (std::sscanf(text.substr(3, s - 4).c_str(), "%lf", &height) != 1)
        return false;
    int degrees = 0, minutes = 0;
    double seconds = 0.0;
    if (std::sscanf(text.substr(s + 1, e - s - 2).c_str(), "%2d%3d%lf", &degrees, &minutes,
                    &seconds) != 3)
        return false;
    latitude = -(degrees + minutes / 60.0 + seconds / 3600.0);
    if (std::sscanf(text.substr(e + 1, e - s - 1).c_str(), "%3d%3d%lf", &degrees, &minutes,
                    &seconds) != 3)
        return false;
    longitude = degrees + minutes / 60.0 + seconds / 3600.0;
    return true;
}
