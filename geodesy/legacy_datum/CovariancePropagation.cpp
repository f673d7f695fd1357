#include "geodesy/legacy_datum/CovariancePropagation.h"

#include <algorithm>
#include <cmath>

#include "geodesy/legacy_projections/CProjection.h"

namespace
{
constexpr double RadPerDeg = 0.017453292519943295;
constexpr int MaxAxes = 16;

double Packed(const double* c, int i, int j)
{
    if (i < j)
        std::swap(i, j);
    return c[i * (i + 1) / 2 + j];
}

void Identity(double* m, int n)
{
    std::fill(m, m + n * n, 0.0);
    for (int i = 0; i < n; ++i)
        m[i * n + i] = 1;
}

void Block(double* m, int n, const double* rows, int size)
{
    Identity(m, n);
    for (int r = 0; r < size && r < n; ++r)
        for (int c = 0; c < size && c < n; ++c)
            m[r * n + c] = rows[r * size + c];
}
} // namespace

void PropagateCovariance(int n, const double* r, const double* c, double* out)
{
    if (n < 1 || n > MaxAxes)
        return;
    // (R C) row by row, then times Rᵀ; the result is collected aside so that
    // the input may be overwritten.
    double rc[MaxAxes * MaxAxes];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
        {
            double sum = 0;
            for (int j = 0; j < n; ++j)
                sum += r[i * n + j] * Packed(c, j, k);
            rc[i * n + k] = sum;
        }
    double result[MaxAxes * (MaxAxes + 1) / 2];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k <= i; ++k)
        {
            double sum = 0;
            for (int j = 0; j < n; ++j)
                sum += rc[i * n + j] * r[k * n + j];
            result[i * (i + 1) / 2 + k] = sum;
        }
    std::copy(result, result + n * (n + 1) / 2, out);
}

void LocalRotationMatrix(double phi, double lambda, double* out, int n, bool exchangeColumns,
                         bool northFirst, bool radians)
{
    if (!radians)
        phi *= RadPerDeg, lambda *= RadPerDeg;
    const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lambda),
                 cl = std::cos(lambda);
    double east[3] = {-sl, cl, 0};
    double north[3] = {-sp * cl, -sp * sl, cp};
    double up[3] = {cp * cl, cp * sl, sp};
    if (exchangeColumns)
        for (double* row : {east, north, up})
            std::swap(row[0], row[1]);
    const double* first = northFirst ? north : east;
    const double* second = northFirst ? east : north;
    double rows[9];
    std::copy(first, first + 3, rows);
    std::copy(second, second + 3, rows + 3);
    std::copy(up, up + 3, rows + 6);
    Block(out, n, rows, 3);
}

void PlaneRotationMatrix(double angle, double* out, int n, bool exchangeColumns,
                         bool exchangeRows, bool radians)
{
    if (!radians)
        angle *= RadPerDeg;
    const double c = std::cos(angle), s = std::sin(angle);
    double rows[4] = {c, -s, s, c};
    if (exchangeColumns)
        std::swap(rows[0], rows[1]), std::swap(rows[2], rows[3]);
    if (exchangeRows)
        std::swap(rows[0], rows[2]), std::swap(rows[1], rows[3]);
    Block(out, n, rows, 2);
}

void RotateCovarianceToLocal(const sGeoPoint& point, const double* c, double* out, int n)
{
    CovarianceGeocentricToLocal(point.latitude, point.longitude, c, out, n, false, true, true);
}

void CovarianceGeocentricToLocal(double phi, double lambda, const double* c, double* out, int n,
                                 bool exchangeColumns, bool northFirst, bool radians)
{
    if (n < 1 || n > MaxAxes)
        return;
    double r[MaxAxes * MaxAxes];
    LocalRotationMatrix(phi, lambda, r, n, exchangeColumns, northFirst, radians);
    PropagateCovariance(n, r, c, out);
}

void RotateCovariance(double angle, const double* c, double* out, int n, bool exchangeColumns,
                      bool exchangeRows, bool radians)
{
    if (n < 1 || n > MaxAxes)
        return;
    double r[MaxAxes * MaxAxes];
    PlaneRotationMatrix(angle, r, n, exchangeColumns, exchangeRows, radians);
    PropagateCovariance(n, r, c, out);
}

void CovarianceGeocentricToGridByAngles(double phi, double lambda, double gamma, const double* c,
                                        double* out, int n, bool exchangeColumns,
                                        bool exchangeRows, bool radians)
{
    double local[MaxAxes * (MaxAxes + 1) / 2];
    if (n < 1 || n > MaxAxes)
        return;
    CovarianceGeocentricToLocal(phi, lambda, c, local, n, exchangeColumns, true, radians);
    RotateCovariance(gamma, local, out, n, true, exchangeRows, radians);
}

void CovarianceGeocentricToGrid(const sGeoPoint& point, const CProjection& projection,
                                const double* c, double* out, int n)
{
    if (n < 1 || n > MaxAxes)
        return;
    double local[MaxAxes * (MaxAxes + 1) / 2];
    RotateCovarianceToLocal(point, c, local, n);
    RotateCovariance(projection.Convergence(point), local, out, n, true, false, true);
}

double DotProduct(int n, const double* a, const double* b)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

void ScaleValues(double factor, int n, double* values)
{
    for (int i = 0; i < n; ++i)
        values[i] *= factor;
}

double AuthalicRadius(double a, double b)
{
    const double c = std::sqrt(a * a - b * b);
    if (c == 0)
        return a;
    return std::sqrt((a * a + a * b * b / c * std::log((a + c) / b)) / 2);
}

double MeanScaleFactor(double k1, double k2)
{
    return std::pow((std::pow(k1, 1.5) + std::pow(k2, 1.5)) / 2, 2.0 / 3.0);
}
