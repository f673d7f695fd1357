#pragma once
// Eigen decomposition of a small symmetric matrix (in practice a 2x2 or 3x3
// position covariance, packed as the lower triangle row by row) and the
// error-ellipse figures derived from it. Isotropic and diagonal matrices are
// recognised; 2x2 has a closed form; others use the cyclic threshold Jacobi
// method (at most 20 sweeps). Eigenvalues are in descending order, row k of
// the eigenvector block belonging to eigenvalue k.
//
// A covariance with a variance below 1e-10 on any axis is treated as a
// circle (sphere) of its largest variance.

#include <cstdint>
#include <vector>

class CSymmetricEigen
{
public:
    /// Angle conventions: 0 bearings (clockwise from the second axis,
    /// north), 1 mathematical (counter-clockwise from the first axis).
    CSymmetricEigen() = default;
    CSymmetricEigen(int n, const double* packed, int convention);
    CSymmetricEigen(double xx, double xy, double yy, int convention);
    CSymmetricEigen(double xx, double xy, double yy, double xz, double yz, double zz,
                    int convention);

    bool Set(int n, const double* packed, int convention);
    bool Set2(double xx, double xy, double yy, int convention);
    bool Set3(double xx, double xy, double yy, double xz, double yz, double zz, int convention);
    /// Decomposes again: a new matrix of the same size (not stored), or with
    /// n one less than the dimension and no matrix, the leading part.
    bool Update(int n, const double* packed);
    bool Decompose(int n, const double* packed);
    /// 0 isotropic, 1 diagonal, 2 general; cleans the stored matrix.
    int Classify(int n);
    bool RebuildMatrix(int n);
    int ClearResult(int n);

    double GetMajorAxisAzimuth(bool degrees) const;
    double GetMajorAxisInclination(bool degrees) const;
    double GetAxisAngle(int which, bool degrees) const;
    double GetAxisRatio() const;
    double GetRadialError() const;

    int Dimension() const { return m_dimension; }
    int Kind() const { return m_kind; }
    double EigenValue(int k) const { return m_values[k]; }
    const double* EigenVector(int k) const { return &m_vectors[static_cast<std::size_t>(k) * m_stride]; }
    const std::vector<double>& Matrix() const { return m_matrix; }

private:
    void Release();

    std::int32_t m_dimension = 0;
    std::int32_t m_convention = 0;
    std::int32_t m_kind = 0;
    std::vector<double> m_matrix;
    std::vector<double> m_vectors; // row k at k * m_stride
    std::vector<double> m_values;
    int m_stride = 0;
};

/// Cyclic threshold Jacobi method on a packed symmetric matrix; false for a
/// matrix with no off-diagonal terms.
bool JacobiEigen(int n, const double* packed, double* values, double* vectors);
/// Power iteration with deflation; false unless all n pairs were found.
bool PowerIterationEigen(int n, const double* packed, double* values, double* vectors);
