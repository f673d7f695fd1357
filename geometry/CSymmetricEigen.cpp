#include "geometry/CSymmetricEigen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/MathConstants.h"

using namespace Kve::Geo;

namespace
{
std::size_t Packed(int i, int j)
{
    if (j > i)
        std::swap(i, j);
    return static_cast<std::size_t>(i) * (i + 1) / 2 + j;
}

void SetIdentity(int n, double* vectors)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            vectors[i * n + j] = i == j ? 1.0 : 0.0;
}

void SwapRows(int n, double* vectors, int a, int b)
{
    for (int k = 0; k < n; ++k)
        std::swap(vectors[a * n + k], vectors[b * n + k]);
}

double Fold2Pi(double a)
{
    if (a < 0.0)
        a += TwoPi;
    if (a >= TwoPi)
        a -= TwoPi;
    return a;
}
} // namespace

CSymmetricEigen::CSymmetricEigen(int n, const double* packed, int convention)
{
    Set(n, packed, convention);
}

CSymmetricEigen::CSymmetricEigen(double xx, double xy, double yy, int convention)
{
    Set2(xx, xy, yy, convention);
}

CSymmetricEigen::CSymmetricEigen(double xx, double xy, double yy, double xz, double yz, double zz,
                                 int convention)
{
    Set3(xx, xy, yy, xz, yz, zz, convention);
}

void CSymmetricEigen::Release()
{
    m_matrix.clear();
    m_vectors.clear();
    m_values.clear();
    m_stride = 0;
    m_dimension = 0;
}

bool CSymmetricEigen::Set(int n, const double* packed, int convention)
{
    Release();
    if (n < 2 || !packed)
        return false;
    m_convention = (convention == 0 || convention == 1) ? convention : 0;
    std::size_t size = static_cast<std::size_t>(n) * (n + 1) / 2;
    m_matrix.assign(packed, packed + size);
    m_values.assign(n, 0.0);
    m_vectors.assign(static_cast<std::size_t>(n) * n, 0.0);
    m_stride = n;
    Classify(n);
    Decompose(n, m_matrix.data());
    return true;
}

bool CSymmetricEigen::Set2(double xx, double xy, double yy, int convention)
{
    const double m[3] = {xx, xy, yy};
    return Set(2, m, convention);
}

bool CSymmetricEigen::Set3(double xx, double xy, double yy, double xz, double yz, double zz,
                           int convention)
{
    const double m[6] = {xx, xy, yy, xz, yz, zz};
    return Set(3, m, convention);
}

int CSymmetricEigen::Classify(int n)
{
    bool degenerate = false, offDiagonal = false, unequal = false;
    double largest = 0.0, previous = m_matrix[0];
    for (int k = 0; k < n; ++k) {
        double g = m_matrix[Packed(k, k)];
        if (g < 1e-10)
            degenerate = true;
        else
            largest = std::max(largest, g);
        for (int j = 0; j < k; ++j) {
            double& v = m_matrix[Packed(k, j)];
            if (std::fabs(v) < 1e-10)
                v = 0.0;
            else
                offDiagonal = true;
        }
        if (std::fabs(g - previous) > 1e-10)
            unequal = true;
        previous = g;
    }
    if (!degenerate && (unequal || offDiagonal)) {
        m_kind = offDiagonal ? 2 : 1;
        return m_kind;
    }
    double d = largest >= 1e-10 ? largest : 1.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            m_matrix[Packed(i, j)] = i == j ? d : 0.0;
    m_kind = 0;
    return m_kind;
}

bool CSymmetricEigen::Decompose(int n, const double* A)
{
    if (n < 2 || !A || m_vectors.size() < static_cast<std::size_t>(n) * n)
        return false;
    double* vectors = m_vectors.data();
    double* values = m_values.data();
    m_stride = n;
    if (m_kind == 0) {
        SetIdentity(n, vectors);
        std::fill(values, values + n, A[0]);
    } else if (n == 2) {
        double xx = A[0], xy = A[1], yy = A[2];
        double d = std::sqrt(4.0 * xy * xy + (xx - yy) * (xx - yy));
        values[0] = (xx + yy + d) / 2.0;
        values[1] = (xx + yy - d) / 2.0;
        double t = std::atan2(2.0 * xy, xx - yy) / 2.0;
        vectors[0] = std::cos(t), vectors[1] = std::sin(t);
        vectors[2] = -std::sin(t), vectors[3] = std::cos(t);
    } else if (m_kind == 1) {
        SetIdentity(n, vectors);
        for (int i = 0; i < n; ++i)
            values[i] = A[Packed(i, i)];
        for (int l = 0; l + 1 < n; ++l) {
            int best = l;
            for (int k = l + 1; k < n; ++k)
                if (values[k] > values[best])
                    best = k;
            if (best != l) {
                std::swap(values[l], values[best]);
                SwapRows(n, vectors, l, best);
            }
        }
    } else if (!JacobiEigen(n, A, values, vectors)) {
        ClearResult(n);
    }
    m_dimension = n;
    return true;
}

int CSymmetricEigen::ClearResult(int n)
{
    std::fill(m_vectors.begin(), m_vectors.begin() + static_cast<std::ptrdiff_t>(n) * n, 0.0);
    std::fill(m_values.begin(), m_values.begin() + n, 0.0);
    return 0;
}

bool CSymmetricEigen::Update(int n, const double* A)
{
    if (n < 2)
        return false;
    if (n == m_dimension)
        return A ? Decompose(n, A) : true;
    if (n == m_dimension - 1 && !A) {
        m_values[n] = 0.0;
        std::fill(m_vectors.begin() + static_cast<std::ptrdiff_t>(n) * n, m_vectors.end(), 0.0);
        std::fill(m_matrix.begin() + static_cast<std::ptrdiff_t>(n) * (n + 1) / 2, m_matrix.end(), 0.0);
        return Decompose(n, m_matrix.data());
    }
    return false;
}

bool CSymmetricEigen::RebuildMatrix(int n)
{
    if (n < 2 || n != m_dimension)
        return false;
    const double* r0 = EigenVector(0);
    if (n == 2) {
        double l0 = m_values[0], l1 = m_values[1];
        double t = std::atan2(r0[1], r0[0]);
        double d = std::tan(2.0 * t);
        double e = std::sqrt((l0 - l1) * (l0 - l1) / (d * d + 1.0));
        m_matrix[0] = (e + l0 + l1) / 2.0;
        m_matrix[1] = d * e / 2.0;
        m_matrix[2] = (l0 + l1 - e) / 2.0;
        return true;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j) {
            double s = 0.0;
            for (int k = 0; k < n; ++k)
                s += EigenVector(k)[i] * m_values[k] * EigenVector(k)[j];
            m_matrix[Packed(i, j)] = s;
        }
    return true;
}

double CSymmetricEigen::GetMajorAxisAzimuth(bool degrees) const
{
    double a = m_dimension >= 2 ? std::sqrt(std::fabs(m_values[0])) : 0.0;
    double b = m_dimension >= 2 ? std::sqrt(std::fabs(m_values[1])) : 0.0;
    if (a * 1e-6 > std::fabs(a - b))
        return 0.0;
    double angle = 0.0;
    if (m_dimension == 2 || m_dimension == 3)
        angle = std::atan2(EigenVector(0)[1], EigenVector(0)[0]);
    if (m_convention == 0)
        angle = HalfPi - angle;
    angle = Fold2Pi(angle);
    if (std::fabs(angle) < 1e-6)
        return 0.0;
    return degrees ? angle * DegPerRad : angle;
}

double CSymmetricEigen::GetMajorAxisInclination(bool degrees) const
{
    if (m_dimension != 3)
        return 0.0;
    double angle = std::asin(std::clamp(EigenVector(0)[2], -1.0, 1.0));
    if (std::fabs(angle) < 1e-6)
        return 0.0;
    return degrees ? angle * DegPerRad : angle;
}

double CSymmetricEigen::GetAxisAngle(int which, bool degrees) const
{
    if (which <= 0 || (m_dimension == 2 && which >= 2) || (m_dimension == 3 && which > 3) ||
        (m_dimension != 2 && m_dimension != 3))
        return 0.0;
    const double* r0 = EigenVector(0);
    double angle;
    if (which == 1) {
        angle = std::atan2(r0[1], r0[0]);
    } else if (which == 2) {
        angle = std::asin(std::clamp(r0[2], -1.0, 1.0));
    } else {
        const double* r1 = EigenVector(1);
        double a = std::atan2(r1[1], r1[0]) - (std::atan2(r0[1], r0[0]) + HalfPi);
        angle = std::acos(std::cos(a) * std::cos(std::asin(std::clamp(r1[2], -1.0, 1.0))));
        if (a < 0.0)
            angle = -angle;
    }
    return degrees ? angle * DegPerRad : angle;
}

double CSymmetricEigen::GetAxisRatio() const
{
    if (m_dimension < 2)
        return 0.0;
    double b = std::sqrt(std::fabs(m_values[1]));
    return b == 0.0 ? 0.0 : std::sqrt(std::fabs(m_values[0])) / b;
}

double CSymmetricEigen::GetRadialError() const
{
    double s = 0.0;
    for (int i = 0; i < m_dimension; ++i)
        s += m_matrix[Packed(i, i)];
    return std::sqrt(s);
}

bool JacobiEigen(int n, const double* packed, double* values, double* vectors)
{
    std::vector<double> a(packed, packed + static_cast<std::size_t>(n) * (n + 1) / 2);
    auto at = [&](int i, int j) -> double& { return a[Packed(i, j)]; };
    SetIdentity(n, vectors);
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < i; ++j)
            s += at(i, j) * at(i, j);
    if (s == 0.0)
        return false;
    double norm = std::sqrt(s) * 1.414213562373;
    double final = norm * 1e-12 / n, threshold = norm;
    int sweeps = 0;
    do {
        threshold /= n;
        for (int l = 0; l + 1 < n; ++l)
            for (int m = l + 1; m < n; ++m) {
                double alm = at(l, m);
                if (!(std::fabs(alm) >= threshold))
                    continue;
                double x = (at(l, l) - at(m, m)) / 2.0;
                double r = std::sqrt(alm * alm + x * x);
                double y = x == 0.0 ? -1.0 : (x > 0.0 ? -alm / r : alm / r);
                double sn = y / std::sqrt(2.0 * (1.0 + std::sqrt(std::max(0.0, 1.0 - y * y))));
                double cs = std::sqrt(1.0 - sn * sn);
                for (int i = 0; i < n; ++i) {
                    if (i == l || i == m)
                        continue;
                    double ail = at(i, l), aim = at(i, m);
                    at(i, l) = ail * cs - aim * sn;
                    at(i, m) = ail * sn + aim * cs;
                }
                for (int i = 0; i < n; ++i) {
                    double vl = vectors[l * n + i], vm = vectors[m * n + i];
                    vectors[l * n + i] = vl * cs - vm * sn;
                    vectors[m * n + i] = vl * sn + vm * cs;
                }
                double all = at(l, l), amm = at(m, m);
                double x2 = 2.0 * alm * cs * sn;
                at(l, m) = cs * sn * (all - amm) + (cs * cs - sn * sn) * alm;
                at(l, l) = cs * cs * all + sn * sn * amm - x2;
                at(m, m) = sn * sn * all + cs * cs * amm + x2;
            }
        ++sweeps;
    } while (threshold > final && sweeps < 20);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            if (at(i, i) < at(j, j)) {
                std::swap(at(i, i), at(j, j));
                SwapRows(n, vectors, i, j);
            }
    for (int k = 0; k < n; ++k)
        values[k] = at(k, k);
    return true;
}

bool PowerIterationEigen(int n, const double* packed, double* values, double* vectors)
{
    if (n <= 1 || !packed || !values || !vectors)
        return false;
    std::vector<double> a(packed, packed + static_cast<std::size_t>(n) * (n + 1) / 2);
    std::vector<double> x(n), y(n);
    auto normOf = [&](const std::vector<double>& v) {
        double s = 0.0;
        for (double d : v)
            s += d * d;
        return std::sqrt(s);
    };
    for (int i = 0; i < n; ++i) {
        std::fill(x.begin(), x.end(), 1.0 / std::sqrt(static_cast<double>(n)));
        double e = 0.0, o = 0.0, t = 0.0;
        for (int it = 0; it < 12; ++it) {
            for (int r = 0; r < n; ++r) {
                y[r] = 0.0;
                for (int c = 0; c < n; ++c)
                    y[r] += a[Packed(r, c)] * x[c];
            }
            t = o;
            o = e;
            e = normOf(y);
            if (e == 0.0)
                break;
            for (int r = 0; r < n; ++r)
                x[r] = y[r] / e;
            if (it >= 3) {
                double u = t - 2.0 * o + e;
                if (u != 0.0 && std::fabs((e - o) * (e - o) / u) < 1e-12)
                    break;
            }
        }
        values[i] = e;
        if (e == 0.0)
            return false;
        if (std::fabs(normOf(x) - 1.0) > 1e-10)
            return false;
        for (int c = 0; c < n; ++c)
            vectors[i * n + c] = x[c];
        if (i + 1 < n)
            for (int r = 0; r < n; ++r)
                for (int c = 0; c <= r; ++c)
                    a[Packed(r, c)] -= e * x[r] * x[c];
    }
    return true;
}
