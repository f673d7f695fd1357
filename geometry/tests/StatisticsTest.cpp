// Running, cyclic and weighted statistics; confidence factors and error
// figures; the symmetric eigen decomposition against numpy.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "geometry/CSymmetricEigen.h"
#include "geometry/ErrorFigures.h"
#include "geometry/RunningStatistics.h"
#include "OracleRows.h"

// Checks the statistics records, the error figures and the symmetric eigen solver against numbers
// worked out by hand, and the solver also against numpy and a second algorithm. The records are
// stateful, so the order of the calls within a test matters: each expectation describes the sums
// left by the adds and removals above it. Covariances are handed over as the lower triangle packed
// row by row, so the variances sit at indexes 0, 2 and 5. Eigenvectors are compared through the
// absolute value of a dot product or of a component, because their sign is arbitrary.
TEST(RunningStatistics, AddRemoveAndMerge)
{
    CRunningStatistics s;
    for (double v : {10.0, 12.0, 14.0})
        s.Add(v);
    // The first value becomes the reference and the sums hold differences from it: 0, 2 and 4 give
    // a sum of 6 and a sum of squares of 20. The maximum is also stored as a difference, 14 - 10 =
    // 4.
    EXPECT_EQ(s.reference, 10);
    EXPECT_EQ(s.sum, 6);
    EXPECT_EQ(s.sumOfSquares, 20);
    EXPECT_EQ(s.maximum, 4);
    EXPECT_DOUBLE_EQ(s.Mean(), 12);
    // The deviation divides by count - 1: (20 - 6 * 6 / 3) / 2 = 4, whose root is 2.
    EXPECT_DOUBLE_EQ(s.StdDev(), 2);
    // Removal keeps the extremes (documented).
    EXPECT_EQ(s.Remove(14), 2);
    EXPECT_DOUBLE_EQ(s.Mean(), 11);
    EXPECT_EQ(s.Maximum(), 14);
    EXPECT_EQ(s.Remove(12), 1);
    EXPECT_EQ(s.Remove(99), 0); // the last value clears the record
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.reference, 0);
    // Removing from a record of one value clears it whatever value is passed, so the next Add(5)
    // sets the reference anew.
    CRunningStatistics t;
    t.Add(5);
    t.Remove(1000); // a value never added
    t.Add(5);
    t.Add(6);
    // The differences so far are 0 and 1. Taking off 995 squared would drive the sum of squares
    // far below zero, and it has to stop at 0 because a deviation is the root of it.
    t.Remove(1000);
    EXPECT_EQ(t.sumOfSquares, 0);
    CRunningStatistics r;
    // The reference passed to Reset gives way to the first value added, so the record works with 7
    // and not with 100.
    r.Reset(100);
    r.Add(7);
    EXPECT_EQ(r.reference, 7);

    // Merging equals adding all values to one record.
    CRunningStatistics a, b, all;
    for (double v : {1.0, 4.0, 2.5}) a.Add(v), all.Add(v);
    for (double v : {10.0, -3.0}) b.Add(v), all.Add(v);
    // The two records have different references, 1 and 10, so their sums cannot simply be added;
    // the result must match one record fed with all five values. Combine returns a new record, and
    // a still counts 3 afterwards.
    CRunningStatistics m = a.Combine(b);
    EXPECT_EQ(m.count, 5);
    EXPECT_NEAR(m.Mean(), all.Mean(), 1e-12);
    EXPECT_NEAR(m.StdDev(), all.StdDev(), 1e-12);
    EXPECT_EQ(m.Minimum(), -3);
    EXPECT_EQ(m.Maximum(), 10);
    EXPECT_EQ(a.count, 3);
}

TEST(CyclicAndWeightedStatistics, Sums)
{
    CCyclicStatistics c;
    c.Add(350);
    c.Add(10);
    // Two sets of sums run side by side. The raw values give 350 + 10 = 360, while the wrapped
    // ones count 350 as -10 and give 0, with squares 100 + 100 = 200.
    EXPECT_EQ(c.rawSum, 360);
    EXPECT_EQ(c.rawSumOfSquares, 122600);
    EXPECT_EQ(c.wrappedSum, 0);
    EXPECT_EQ(c.wrappedSumOfSquares, 200);
    // The set with the smaller spread wins: raw 122600 - 360 * 360 / 2 = 57800 against 200
    // wrapped.
    EXPECT_EQ(c.UseWrapped(), 1);
    // In the range -180 to 180 the wrap goes the other way: a negative value gains a full period,
    // so -10 becomes 350 and 10 stays. The bounds may be passed high first.
    CCyclicStatistics half(180, -180);
    EXPECT_EQ(half.Wrap(-10), 350);
    EXPECT_EQ(half.Wrap(10), 10);

    CWeightedStatistics w;
    // The arguments are value, deviation and weight. With both of the last two at zero the value
    // is counted but weighs nothing; with a weight of zero and a deviation of 2 the weight is 1 /
    // (2 * 2) = 0.25.
    EXPECT_EQ(w.Add(5, 0, 0), 1);
    EXPECT_EQ(w.weightSum, 0);
    EXPECT_EQ(w.Add(5, 2, 0), 2);
    EXPECT_EQ(w.weightSum, 0.25);
    CSigmaWeightedStatistics sw;
    // Unlike the record above, this one does not count a value whose deviation is zero. In the
    // array below the second entry is skipped for the same reason, which leaves a count of 2 and a
    // weight of 1 + 0.25.
    EXPECT_EQ(sw.Add(5, 0), 0);
    double values[] = {1, 2, 3}, sigmas[] = {1, 0, 2};
    EXPECT_EQ(sw.AddArrays(3, values, sigmas), 2);
    EXPECT_EQ(sw.weightSum, 1.25);
}

TEST(ErrorFigures, FactorsAndFigures)
{
    // A dimension of 0 or 5 has no factor of its own and gets 1, so scaling by it changes nothing.
    EXPECT_EQ(GetConfidenceFactor95(0), 1);
    EXPECT_EQ(GetConfidenceFactor95(5), 1);
    EXPECT_EQ(ConfidenceFactor95(1, 2), 2.447746830681256);
    EXPECT_DOUBLE_EQ(RemoveConfidenceFactor95(1.959963984535437, 1), 1);
    double a[] = {4, 0, 1}, b[] = {1, 0, 1}, z[] = {0, 0, 0};
    EXPECT_EQ(ErrorEllipseSemiMajor(a), 2);
    EXPECT_EQ(ErrorEllipseSemiMajor(b), 1);
    // With both deviations at 1 the formula for rounder ellipses gives 0.6152 * 1 + 0.562 * 1 =
    // 1.1772.
    EXPECT_NEAR(CircularErrorProbable(b), 1.1772, 1e-12);
    EXPECT_EQ(CircularErrorProbable(z), 0);
    EXPECT_EQ(ErrorEllipseSemiMajor(nullptr), 0);
    double c3[] = {4, 0, 9, 0, 0, 16};
    // This reads the last variance of the 3x3 matrix, 16, and returns its root. The spherical
    // figure below multiplies the sum of the three deviations, 2 + 3 + 4 = 9.
    EXPECT_EQ(StatisticsStdDev(c3), 4);
    EXPECT_DOUBLE_EQ(SphericalErrorProbable(c3), 0.5127 * 9);
    // Axis 1 means the first variance here and axis 0 the second; the swapped variant turns the
    // two round. For {4, 0, 1} that gives 2 and 1.
    EXPECT_EQ(CovarianceAxisSigma(a, 1), 2);
    EXPECT_EQ(CovarianceAxisSigmaSwapped(a, 1), 1);
    // The first argument is the number of values that follow, and a count of 0 gives 0.
    EXPECT_EQ(RootSumOfSquares(2, 3.0, 4.0), 5);
    EXPECT_EQ(SumOfSquares(0), 0);
}

TEST(SymmetricEigen, SpecialMatrices)
{
    // The last argument sets which way the first axis points. With 0 it is east, so a major axis
    // along it has azimuth 90; with 1 it is north and the azimuth is 0.
    CSymmetricEigen d(4, 0, 1, 0);
    EXPECT_EQ(d.Kind(), 1);
    EXPECT_EQ(d.EigenValue(0), 4);
    EXPECT_EQ(d.EigenValue(1), 1);
    EXPECT_DOUBLE_EQ(d.GetMajorAxisAzimuth(true), 90);
    EXPECT_EQ(CSymmetricEigen(4, 0, 1, 1).GetMajorAxisAzimuth(true), 0);
    // Equal variances have no major axis, so this gets a kind of its own and azimuth 0.
    CSymmetricEigen iso(1, 0, 1, 0);
    EXPECT_EQ(iso.Kind(), 0);
    EXPECT_EQ(iso.GetMajorAxisAzimuth(true), 0);
    // A second variance of zero is replaced by the first, in the stored matrix as well, so {2, 0,
    // 0} is treated as a circle with both eigenvalues 2.
    CSymmetricEigen degenerate(2, 0, 0, 0);
    EXPECT_EQ(degenerate.EigenValue(1), 2);
    EXPECT_EQ(degenerate.Matrix()[2], 2);
    // The diagonal holds 2, 1 and 3. Eigenvalues come out largest first and the vectors move with
    // them: vector 0 is the third axis, which points straight up, and vector 2 is the second axis.
    CSymmetricEigen diag3(2, 0, 1, 0, 0, 3, 0);
    EXPECT_EQ(diag3.EigenValue(0), 3);
    EXPECT_EQ(diag3.EigenValue(2), 1);
    EXPECT_EQ(diag3.EigenVector(0)[2], 1);
    EXPECT_EQ(diag3.EigenVector(2)[1], 1);
    EXPECT_DOUBLE_EQ(diag3.GetMajorAxisInclination(true), 90);
    CSymmetricEigen tilted(1, 0.5, 1, 0);
    EXPECT_DOUBLE_EQ(tilted.EigenValue(0), 1.5);
    EXPECT_DOUBLE_EQ(tilted.EigenValue(1), 0.5);
    EXPECT_NEAR(tilted.GetMajorAxisAzimuth(true), 45, 1e-12);
    // An off-diagonal element this small beside variances of 1 and 2 is stored as exactly zero,
    // hence the exact comparison.
    EXPECT_EQ(CSymmetricEigen(1, 5e-11, 2, 0).Matrix()[1], 0.0);
    CSymmetricEigen empty;
    EXPECT_FALSE(empty.Set(1, nullptr, 0));
    EXPECT_EQ(empty.Dimension(), 0);
}

TEST(SymmetricEigen, AgreesWithNumpy)
{
    // The fixed seed gives the engine the same sequence on each run, so a failing case number can
    // be looked at again.
    std::mt19937 rng(99);
    std::normal_distribution<double> g(0, 1);
    struct Case {
        int n;
        std::vector<double> packed;
    };
    std::vector<Case> cases;
    for (int k = 0; k < 300; ++k) {
        // Sizes 2, 3 and 4 take turns, a hundred matrices of each.
        int n = 2 + k % 3;
        std::vector<double> full(n * n);
        for (double& v : full)
            v = g(rng);
        std::vector<double> packed;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j) {
                double s = 0; // B B^T: a covariance
                for (int c = 0; c < n; ++c)
                    s += full[i * n + c] * full[j * n + c];
                // Only j <= i is kept, so a matrix of size n gives n * (n + 1) / 2 values: 3, 6 or
                // 10.
                packed.push_back(s);
            }
        cases.push_back({n, packed});
    }
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's files.
    std::string in = testing::TempDir() + "/kve_eigen_in_" + std::to_string(getpid()) + ".txt";
    {
        // The enclosing block closes the stream, so the data is on disk before Python opens it.
        std::ofstream f(in);
        // Seventeen significant digits bring a double back unchanged, so both solvers work on the
        // same matrix.
        f.precision(17);
        for (auto& c : cases) {
            f << c.n;
            for (double v : c.packed)
                f << ' ' << v;
            f << '\n';
        }
    }
    // Each input line starts with the size, followed by the packed triangle. eigh returns
    // ascending eigenvalues with the vectors in columns, so the script sorts them in descending
    // order and transposes, which prints the n eigenvalues followed by one vector after another.
    std::string script =
        "import numpy as np, sys\n"
        "for line in open(sys.argv[1]):\n"
        "    v = [float(t) for t in line.split()]; n = int(v[0]); p = v[1:]\n"
        "    a = np.zeros((n, n)); k = 0\n"
        "    for i in range(n):\n"
        "        for j in range(i + 1):\n"
        "            a[i, j] = a[j, i] = p[k]; k += 1\n"
        "    w, vec = np.linalg.eigh(a)\n"
        "    order = np.argsort(-w)\n"
        "    print(' '.join(repr(x) for x in list(w[order]) + list(vec[:, order].T.ravel())))\n";
    std::string scriptPath = testing::TempDir() + "/kve_eigen_" + std::to_string(getpid()) + ".py";
    // The temporary stream is destroyed, and the script closed, at the end of this statement,
    // before the command below runs it.
    std::ofstream(scriptPath) << script;
    int status = 0;
    const auto rows =
        OracleRows("/usr/bin/python3 " + scriptPath + " " + in + " 2>/dev/null", &status);
    if (rows.empty() && status != 0)
        FAIL() << "numpy not available; the oracles come with scripts/setup.sh";
    // The loop indexes rows by case number, so a short answer has to end the test here.
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        CSymmetricEigen e(c.n, c.packed.data(), 1);
        // The first number of a row is the largest eigenvalue. The tolerance grows with it but
        // does not drop below that for a value of 1.
        double scale = std::max(1.0, std::fabs(rows[k][0]));
        for (int i = 0; i < c.n; ++i) {
            EXPECT_NEAR(e.EigenValue(i), rows[k][i], 1e-9 * scale) << k << " " << i;
            // Vectors agree up to sign where the eigenvalue is separated.
            double dot = 0;
            // Vector i starts after the n eigenvalues, at n + i * n; for n = 3 and i = 1 that is
            // index 6.
            for (int j = 0; j < c.n; ++j)
                dot += e.EigenVector(i)[j] * rows[k][c.n + i * c.n + j];
            double gap = 1e300;
            for (int j = 0; j < c.n; ++j)
                if (j != i)
                    gap = std::min(gap, std::fabs(rows[k][i] - rows[k][j]));
            // When two eigenvalues nearly coincide, their vectors can turn freely within the plane
            // they share, and two correct solvers may disagree. With a scale of 10 the nearest
            // neighbour must be more than 0.01 away.
            if (gap > 1e-3 * scale) {
                EXPECT_NEAR(std::fabs(dot), 1, 1e-7) << k << " " << i;
            }
        }
    }
}

TEST(CyclicAndWeightedStatistics, RemovalArraysAndRanges)
{
    CCyclicStatistics c(360, 0); // bounds in either order
    EXPECT_EQ(c.low, 0);
    EXPECT_EQ(c.high, 360);
    const double values[] = {350, 10, 20};
    EXPECT_EQ(c.AddArray(3, values), 3);
    EXPECT_EQ(c.UseWrapped(), 1);
    c.rawSum = 0; // the answer is cached until the next change
    EXPECT_EQ(c.UseWrapped(), 1);
    // Removing 20 takes it off the wrapped sum too, -10 + 10 + 20 - 20 = 0, and puts the cached
    // choice back to -1, meaning undecided.
    EXPECT_EQ(c.Remove(20), 2);
    EXPECT_EQ(c.choice, -1);
    EXPECT_EQ(c.wrappedSum, 0);
    EXPECT_EQ(c.Remove(10), 1);
    EXPECT_EQ(c.Remove(350), 0);
    EXPECT_EQ(c.rawSumOfSquares, 0);
    // Values around 180 spread less unwrapped.
    const double south[] = {170, 190};
    // Unwrapped the spread is 200, but wrapping turns 190 into -170 and gives 57800. AddArray
    // starts from an empty record, which is why a call with 0 values below leaves the count at 0.
    c.AddArray(2, south);
    EXPECT_EQ(c.UseWrapped(), 0);
    EXPECT_EQ(c.AddArray(0, south), 0);
    EXPECT_EQ(c.count, 0);
    c.SetRange(-180, 180);
    // The threshold is the middle of the range, (-180 + 180) / 2 = 0.
    EXPECT_EQ(c.threshold, 0);
    c.SetDefaultRange();
    EXPECT_EQ(c.period, 360);

    CRunningStatistics r;
    const double series[] = {4, 8, 6};
    EXPECT_EQ(r.AddArray(3, series), 3);
    EXPECT_EQ(r.Mean(), 6);
    EXPECT_EQ(r.Minimum(), 4);
    EXPECT_EQ(r.AddArray(0, series), 0);
    EXPECT_EQ(r.count, 0);

    CWeightedStatistics w;
    const double x[] = {1, 2, 3}, s[] = {1, 2, 0}, weights[] = {0, 0, 5};
    // The third entry has no deviation but a weight of 5, so the weights are 1, 0.25 and 5.
    EXPECT_EQ(w.AddArrays(3, x, s, weights), 3);
    EXPECT_DOUBLE_EQ(w.weightSum, 1 + 0.25 + 5);
    EXPECT_DOUBLE_EQ(w.weightedSum, 1 + 0.5 + 15);
    EXPECT_DOUBLE_EQ(w.weightedSumOfSquares, 1 + 1 + 45);
    // A removal must repeat the deviation and weight used when adding, since the record keeps only
    // sums: 6.25 - 5 = 1.25.
    EXPECT_EQ(w.Remove(3, 0, 5), 2);
    EXPECT_DOUBLE_EQ(w.weightSum, 1.25);
    EXPECT_EQ(w.Remove(1, 1, 0), 1);
    EXPECT_EQ(w.Remove(2, 2, 0), 0);
    EXPECT_EQ(w.weightSum, 0);
    // Without a deviation array nothing is added, even though weights are given.
    EXPECT_EQ(w.AddArrays(2, x, nullptr, weights), 0);
    CSigmaWeightedStatistics sw;
    sw.Add(1, 1);
    sw.Add(2, 2);
    EXPECT_EQ(sw.Remove(2, 0), 2); // without a deviation nothing is removed
    EXPECT_EQ(sw.Remove(2, 2), 1);
    EXPECT_DOUBLE_EQ(sw.weightSum, 1);
    EXPECT_EQ(sw.Remove(1, 1), 0);
    EXPECT_EQ(sw.AddArrays(-1, x, s), 0);
}

TEST(ErrorFigures, SigmasRmsAndNinetyFivePercent)
{
    const double c2[] = {9, 1, 16};
    const double c3[] = {9, 1, 16, 0.5, 0.5, 144};
    const double k1 = 1.959963984535437;
    EXPECT_DOUBLE_EQ(GetInverseConfidenceFactor95(3), 1 / 2.795483482915533);
    EXPECT_EQ(GetInverseConfidenceFactor95(9), 1);
    EXPECT_EQ(GetConfidenceFactor95(4), 3.080215745168463);
    EXPECT_DOUBLE_EQ(ErrorEllipseSemiMajor95(c2), ErrorEllipseSemiMajor(c2) * 2.447746830681256);
    EXPECT_EQ(CovarianceSigmaX(c2), 3);
    EXPECT_DOUBLE_EQ(CovarianceSigmaX95(c2), 3 * k1);
    EXPECT_EQ(CovarianceSigmaY(c3), 4);
    EXPECT_DOUBLE_EQ(CovarianceSigmaY95(c2), 4 * k1);
    EXPECT_DOUBLE_EQ(StatisticsStdDev95(c3), 12 * k1);
    EXPECT_DOUBLE_EQ(CovarianceAxisSigma95(c2, 0), 4 * k1);
    EXPECT_DOUBLE_EQ(CovarianceAxisSigmaSwapped95(c2, 0), 3 * k1);
    EXPECT_EQ(CovarianceAxisSigma(c2, 2), 0);
    EXPECT_EQ(CovarianceAxisSigmaSwapped(c2, -1), 0);
    // Only the variances count: the root of 9 + 16 is 5, and with 144 added it is 13. The
    // covariances in the arrays are there to show that they are ignored.
    EXPECT_EQ(DistanceRms(c2), 5);
    EXPECT_EQ(DistanceRmsFromVariances(9, 16), 5);
    EXPECT_EQ(SphericalRms(c3), 13);
    EXPECT_EQ(SphericalRmsFromVariances(9, 16, 144), 13);
    EXPECT_DOUBLE_EQ(SphericalErrorProbableFromVariances(9, 16, 144), 0.5127 * 19);
    // A flat ellipse (ratio 0.1) takes the second CEP formula.
    EXPECT_NEAR(CircularErrorProbableFromVariances(100, 1, 0), (0.82 * 0.1 - 0.007) * 1 + 0.6745 * 10,
                1e-12);
    // Deviations of 2 and 1 have a ratio of 0.5 and take the first formula: 0.6152 + 1.124 =
    // 1.7392.
    EXPECT_DOUBLE_EQ(CircularErrorProbableFromVariances(4, 1, 0), 0.6152 * 1 + 0.562 * 2);
    EXPECT_EQ(SumOfSquares(3, 1.0, 2.0, 2.0), 9);
    for (auto f : {CovarianceSigmaX, CovarianceSigmaY, DistanceRms, SphericalRms, StatisticsStdDev,
                   CircularErrorProbable, SphericalErrorProbable})
        EXPECT_EQ(f(nullptr), 0);
}

TEST(SymmetricEigen, RebuildUpdateAndAxisFigures)
{
    // 3x3: the rebuilt off-diagonal elements are the input's again.
    const double a3[] = {4, 1, 3, 0.5, -0.7, 2};
    CSymmetricEigen e(3, a3, 1);
    ASSERT_EQ(e.Kind(), 2);
    CSymmetricEigen copy(3, a3, 1);
    for (int i = 0; i < 6; ++i)
        const_cast<double&>(copy.Matrix()[i]) = i == 0 || i == 2 || i == 5 ? a3[i] : 0;
    ASSERT_TRUE(copy.RebuildMatrix(3));
    for (int i : {1, 3, 4})
        EXPECT_NEAR(copy.Matrix()[i], a3[i], 1e-10) << i;
    EXPECT_FALSE(copy.RebuildMatrix(2));
    // The radial error is the root of the sum of the variances, 4 + 3 + 2 = 9.
    EXPECT_NEAR(e.GetRadialError(), 3, 1e-15);
    EXPECT_NEAR(e.GetAxisRatio(), std::sqrt(e.EigenValue(0) / e.EigenValue(1)), 1e-12);
    // The mathematical angle and inclination of the major axis.
    const double* r0 = e.EigenVector(0);
    // Selector 1 is the angle of the major axis from the first axis, 2 its inclination and 3 the
    // tilt of the second axis. Selectors 0 and 4 give 0.
    EXPECT_NEAR(e.GetAxisAngle(1, false), std::atan2(r0[1], r0[0]), 1e-15);
    EXPECT_NEAR(e.GetAxisAngle(2, true), std::asin(r0[2]) * 57.29577951308232, 1e-12);
    EXPECT_EQ(e.GetAxisAngle(0, true), 0);
    EXPECT_EQ(e.GetAxisAngle(4, true), 0);
    // A horizontal second axis square to the major axis has no tilt.
    CSymmetricEigen flat(1, 0, 4, 0, 0, 9, 1);
    EXPECT_NEAR(flat.GetAxisAngle(3, false), 0, 1e-12);
    EXPECT_NEAR(flat.GetMajorAxisInclination(true), 90, 1e-12);

    // 2x2 rebuilt from a tilted ellipse whose major axis lies within 45
    // degrees of the first axis (the rebuild cannot tell the other case).
    CSymmetricEigen two(5, 1, 2, 1);
    ASSERT_TRUE(two.RebuildMatrix(2));
    EXPECT_NEAR(two.Matrix()[0], 5, 1e-12);
    EXPECT_NEAR(two.Matrix()[1], 1, 1e-12);
    EXPECT_NEAR(two.Matrix()[2], 2, 1e-12);

    // Update: a new matrix of the same size, then the leading 2x2 part.
    const double b3[] = {1, 0.2, 5, 0.1, 0.3, 3};
    ASSERT_TRUE(e.Update(3, b3));
    // The eigenvalues add up to the trace of the new matrix, 1 + 5 + 3.
    EXPECT_NEAR(e.EigenValue(0) + e.EigenValue(1) + e.EigenValue(2), 9, 1e-12);
    EXPECT_TRUE(e.Update(3, nullptr));
    // A null matrix falls back to the one given at construction, not to b3: the expected part is
    // {4, 1, 3} from a3.
    ASSERT_TRUE(e.Update(2, nullptr));
    EXPECT_EQ(e.Dimension(), 2);
    CSymmetricEigen leading(4, 1, 3, 1);
    EXPECT_NEAR(e.EigenValue(0), leading.EigenValue(0), 1e-12);
    EXPECT_NEAR(e.EigenValue(1), leading.EigenValue(1), 1e-12);
    EXPECT_NEAR(std::fabs(e.EigenVector(0)[0]), std::fabs(leading.EigenVector(0)[0]), 1e-12);
    // One less than the current dimension is otherwise accepted, but 2 is the smallest size that
    // can be solved.
    EXPECT_FALSE(e.Update(1, nullptr));
    EXPECT_FALSE(e.Update(3, b3)); // neither the dimension nor one less
    EXPECT_EQ(e.ClearResult(2), 0);
    EXPECT_EQ(e.EigenValue(0), 0);
    CSymmetricEigen empty;
    EXPECT_EQ(empty.GetAxisRatio(), 0);
    EXPECT_EQ(empty.GetRadialError(), 0);
    EXPECT_FALSE(empty.RebuildMatrix(2));
}

TEST(SymmetricEigen, PowerIterationAgreesWithJacobi)
{
    // Well separated eigenvalues, so that twelve iterations converge.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    for (int k = 0; k < 50; ++k) {
        double t = angle(rng), c = std::cos(t), s = std::sin(t);
        // Q diag(100, 10, 1) Q^T with Q a rotation about z then about x.
        double q[3][3] = {{c, -s, 0}, {s * 0.6, c * 0.6, -0.8}, {s * 0.8, c * 0.8, 0.6}};
        // Neighbouring eigenvalues differ by a factor of 10, so each iteration shrinks the error
        // in the vector about tenfold.
        const double l[3] = {100, 10, 1};
        std::vector<double> packed;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j <= i; ++j) {
                double v = 0;
                for (int m = 0; m < 3; ++m)
                    v += q[i][m] * l[m] * q[j][m];
                packed.push_back(v);
            }
        double values[3], vectors[9], jv[3], jvec[9];
        ASSERT_TRUE(PowerIterationEigen(3, packed.data(), values, vectors)) << k;
        ASSERT_TRUE(JacobiEigen(3, packed.data(), jv, jvec)) << k;
        for (int i = 0; i < 3; ++i) {
            // The tolerance is relative to the largest eigenvalue, about 1e-4 here, because errors
            // in the first one carry over to the smaller ones.
            EXPECT_NEAR(values[i], jv[i], 1e-6 * jv[0]) << k << " " << i;
            double dot = 0;
            for (int m = 0; m < 3; ++m)
                dot += vectors[i * 3 + m] * jvec[i * 3 + m];
            EXPECT_NEAR(std::fabs(dot), 1, 1e-4) << k << " " << i;
        }
    }
    double values[2], vectors[4];
    const double zero[] = {0, 0, 0};
    // A zero matrix has no direction to converge to, and a size of 1 is refused before its content
    // matters.
    EXPECT_FALSE(PowerIterationEigen(2, zero, values, vectors));
    EXPECT_FALSE(PowerIterationEigen(1, zero, values, vectors));
    EXPECT_FALSE(JacobiEigen(2, zero, values, vectors)); // nothing off the diagonal
}
