#include "geodesy/legacy_geoid/CGeoidData.h"

#include "geodesy/legacy_projections/ModelSettings.h"
#include "geometry/Rounding.h"

#include <cmath>

CGeoidData::CGeoidData(const char* n) : name(n ? n : "") {}

CGeoidData::CGeoidData(const char* n, const CGeoidData& other) : name(n ? n : "")
{
    CopyLayout(other, 8, true);
}

void CGeoidData::CopyLayout(const CGeoidData& other, int integers, bool limits)
{
    scale = other.scale;
    offset = other.offset;
    noData = other.noData;
    std::int32_t* mine[] = {&format, &axisSwap, &storageOrder, &valueType,
                            &byteOrder, &count, &nodes1, &nodes2};
    const std::int32_t theirs[] = {other.format, other.axisSwap, other.storageOrder, other.valueType,
                                   other.byteOrder, other.count, other.nodes1, other.nodes2};
    for (int i = 0; i < integers && i < 8; ++i)
        *mine[i] = theirs[i];
    if (limits)
        for (int i = 0; i < 6; ++i)
            Bound(i) = other.Bound(i);
}

bool CGeoidData::Open(int) { return false; }
bool CGeoidData::Create(int) { return false; }
bool CGeoidData::Load(int) { return false; }

std::int32_t CGeoidData::NodesOf(double minimum, double maximum, double spacing)
{
    if (spacing <= 0.0)
        return 0;
    const std::int32_t n = RoundToInt((maximum - minimum) / spacing);
    // A damaged extent (or one too large for 32 bits) has no nodes.
    if (n == INT32_MIN || n < 0 || n == INT32_MAX)
        return 0;
    return n + 1;
}

std::int32_t CGeoidData::UpdateSize()
{
    nodes1 = NodesOf(min1, max1, del1);
    nodes2 = NodesOf(min2, max2, del2);
    const std::int64_t total = std::int64_t(nodes1) * nodes2;
    if (total > INT32_MAX)
    {
        nodes1 = nodes2 = 0;
        count = 0;
        return 0;
    }
    count = std::int32_t(total);
    return count;
}

void CGeoidData::RoundBounds()
{
    double factor = 0.0;
    if (IsGeographicFormat(format))
        factor = 3600000.0;
    else if (IsGridFormat(format))
        factor = 1000.0;
    if (factor == 0.0)
        return;
    for (int i : {2, 5, 0, 1, 3, 4})
        Bound(i) = RoundToGrid(Bound(i), factor);
}

int CGeoidData::BoundIndexOf(int fmt, int position)
{
    if (position < 0 || position > 5 || fmt < 10 || fmt > 28)
        return -1;
    static const int kFileOrder[6] = {0, 1, 3, 4, 2, 5};
    static const int kIgnOrder[6] = {3, 4, 0, 1, 5, 2};
    if (fmt == 11 || fmt == 12 || fmt == 21 || fmt == 26)
        return kFileOrder[position];
    if (fmt == 18)
        return kIgnOrder[position];
    return position;
}

void CGeoidData::SetBound(int position, double value, int unit)
{
    const int index = BoundIndexOf(format, position);
    if (index < 0)
        return;
    Bound(index) = unit == 1 ? value / 3600.0 : value;
}

double CGeoidData::WrapLongitude(double x, const CGeoidData& extent) const
{
    if (!IsGeographicFormat(format))
        return x;
    if (x < 0.0 && x < extent.min2 && extent.max2 >= 180.0)
        return x + 360.0;
    if (x >= 180.0 && x > extent.max2 && extent.min2 < 0.0)
        return x - 360.0;
    return std::fmod(x, 360.0);
}

bool CGeoidData::SpansTurn() const { return IsGeographicFormat(format) && SpansTurn(min2, max2, del2); }

bool CGeoidData::SpansTurn(double minimum, double maximum, double spacing)
{
    return spacing > 0.0 && std::fabs(maximum + spacing - minimum - 360.0) <= 0.01 * spacing;
}

double CGeoidData::FoldedIntoTurn(double x, double minimum)
{
    const double folded = minimum + std::fmod(std::fmod(x - minimum, 360.0) + 360.0, 360.0);
    return folded >= minimum + 360.0 ? minimum : folded;
}

float CGeoidData::WrapHeaderLongitude(float x, const CGeoidData& extent) const
{
    if (!IsGeographicFormat(format))
        return x;
    if (x < 0.0f && x < extent.min2 && extent.max2 >= 180.0)
        return x + 360.0f;
    if (x > 180.0f && x > extent.max2 && extent.min2 < 0.0)
        return x - 360.0f;
    return std::fmod(x, 360.0f);
}

double& CGeoidData::Bound(int index)
{
    double* limits[] = {&min1, &max1, &del1, &min2, &max2, &del2};
    return *limits[index];
}

double CGeoidData::Bound(int index) const
{
    const double limits[] = {min1, max1, del1, min2, max2, del2};
    return limits[index];
}

double CGeoidData::Scaled(double value, double height) const
{
    if (value == kNoHeight)
        return value;
    return offset + (scale == 0.0 ? value : scale * value) - height;
}
