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

TEST(RunningStatistics, AddRemoveAndMerge)
{
    CRunningStatistics s;
    for (double v : {10.0, 12.0, 14.0})
        s.Add(v);
    EXPECT_EQ(s.reference, 10);
    EXPECT_EQ(s.sum, 6);
    EXPECT_EQ(s.sumOfSquares, 20);
    EXPECT_EQ(s.maximum, 4);
    EXPECT_DOUBLE_EQ(s.Mean(), 12);
    EXPECT_DOUBLE_EQ(s.StdDev(), 2);
    // Removal keeps the extremes (documented).
    EXPECT_EQ(s.Remove(14), 2);
    EXPECT_DOUBLE_EQ(s.Mean(), 11);
    EXPECT_EQ(s.Maximum(), 14);
    EXPECT_EQ(s.Remove(12), 1);
    EXPECT_EQ(s.Remove(99), 0); // the last value clears the record
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.reference, 0);
    CRunningStatistics t;
    t.Add(5);
    t.Remove(1000); // a value never added
    t.Add(5);
    t.Add(6);
    t.Remove(1000);
    EXPECT_EQ(t.sumOfSquares, 0);
    CRunningStatistics r;
    r.Reset(100);
    r.Add(7);
    EXPECT_EQ(r.reference, 7);

    // Merging equals adding all values to one record.
    CRunningStatistics a, b, all;
    for (double v : {1.0, 4.0, 2.5}) a.Add(v), all.Add(v);
    for (double v : {10.0, -3.0}) b.Add(v), all.Add(v);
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
    EXPECT_EQ(c.rawSum, 360);
    EXPECT_EQ(c.rawSumOfSquares, 122600);
    EXPECT_EQ(c.wrappedSum, 0);
    EXPECT_EQ(c.wrappedSumOfSquares, 200);
    EXPECT_EQ(c.UseWrapped(), 1);
    CCyclicStatistics half(180, -180);
    EXPECT_EQ(half.Wrap(-10), 350);
    EXPECT_EQ(half.Wrap(10), 10);

    CWeightedStatistics w;
    EXPECT_EQ(w.Add(5, 0, 0), 1);
    EXPECT_EQ(w.weightSum, 0);
    EXPECT_EQ(w.Add(5, 2, 0), 2);
    EXPECT_EQ(w.weightSum, 0.25);
    CSigmaWeightedStatistics sw;
    EXPECT_EQ(sw.Add(5, 0), 0);
    double values[] = {1, 2, 3}, sigmas[] = {1, 0, 2};
    EXPECT_EQ(sw.AddArrays(3, values, sigmas), 2);
    EXPECT_EQ(sw.weightSum, 1.25);
}

TEST(ErrorFigures, FactorsAndFigures)
{
    EXPECT_EQ(GetConfidenceFactor95(0), 1);
    EXPECT_EQ(GetConfidenceFactor95(5), 1);
    EXPECT_EQ(ConfidenceFactor95(1, 2), 2.447746830681256);
    EXPECT_DOUBLE_EQ(RemoveConfidenceFactor95(1.959963984535437, 1), 1);
    double a[] = {4, 0, 1}, b[] = {1, 0, 1}, z[] = {0, 0, 0};
    EXPECT_EQ(ErrorEllipseSemiMajor(a), 2);
    EXPECT_EQ(ErrorEllipseSemiMajor(b), 1);
    EXPECT_NEAR(CircularErrorProbable(b), 1.1772, 1e-12);
    EXPECT_EQ(CircularErrorProbable(z), 0);
    EXPECT_EQ(ErrorEllipseSemiMajor(nullptr), 0);
    double c3[] = {4, 0, 9, 0, 0, 16};
    EXPECT_EQ(StatisticsStdDev(c3), 4);
    EXPECT_DOUBLE_EQ(SphericalErrorProbable(c3), 0.5127 * 9);
    EXPECT_EQ(CovarianceAxisSigma(a, 1), 2);
    EXPECT_EQ(CovarianceAxisSigmaSwapped(a, 1), 1);
    EXPECT_EQ(RootSumOfSquares(2, 3.0, 4.0), 5);
    EXPECT_EQ(SumOfSquares(0), 0);
}

TEST(SymmetricEigen, SpecialMatrices)
{
    CSymmetricEigen d(4, 0, 1, 0);
    EXPECT_EQ(d.Kind(), 1);
    EXPECT_EQ(d.EigenValue(0), 4);
    EXPECT_EQ(d.EigenValue(1), 1);
    EXPECT_DOUBLE_EQ(d.GetMajorAxisAzimuth(true), 90);
    EXPECT_EQ(CSymmetricEigen(4, 0, 1, 1).GetMajorAxisAzimuth(true), 0);
    CSymmetricEigen iso(1, 0, 1, 0);
    EXPECT_EQ(iso.Kind(), 0);
    EXPECT_EQ(iso.GetMajorAxisAzimuth(true), 0);
    CSymmetricEigen degenerate(2, 0, 0, 0);
    EXPECT_EQ(degenerate.EigenValue(1), 2);
    EXPECT_EQ(degenerate.Matrix()[2], 2);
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
    EXPECT_EQ(CSymmetricEigen(1, 5e-11, 2, 0).Matrix()[1], 0.0);
    CSymmetricEigen empty;
    EXPECT_FALSE(empty.Set(1, nullptr, 0));
    EXPECT_EQ(empty.Dimension(), 0);
}

TEST(SymmetricEigen, AgreesWithNumpy)
{
    std::mt19937 rng(99);
    std::normal_distribution<double> g(0, 1);
    struct Case {
        int n;
        std::vector<double> packed;
    };
    std::vector<Case> cases;
    for (int k = 0; k < 300; ++k) {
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
                packed.push_back(s);
            }
        cases.push_back({n, packed});
    }
    std::string in = testing::TempDir() + "/kve_eigen_in_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream f(in);
        f.precision(17);
        for (auto& c : cases) {
            f << c.n;
            for (double v : c.packed)
                f << ' ' << v;
            f << '\n';
        }
    }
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
    std::ofstream(scriptPath) << script;
    FILE* p = popen(("/usr/bin/python3 " + scriptPath + " " + in + " 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::vector<double>> rows;
    char line[4096];
    while (fgets(line, sizeof line, p)) {
        std::istringstream s(line);
        std::vector<double> v;
        double x;
        while (s >> x)
            v.push_back(x);
        rows.push_back(v);
    }
    int status = pclose(p);
    if (rows.empty() && status != 0)
        GTEST_SKIP() << "numpy not available";
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        CSymmetricEigen e(c.n, c.packed.data(), 1);
        double scale = std::max(1.0, std::fabs(rows[k][0]));
        for (int i = 0; i < c.n; ++i) {
            EXPECT_NEAR(e.EigenValue(i), rows[k][i], 1e-9 * scale) << k << " " << i;
            // Vectors agree up to sign where the eigenvalue is separated.
            double dot = 0;
            for (int j = 0; j < c.n; ++j)
                dot += e.EigenVector(i)[j] * rows[k][c.n + i * c.n + j];
            double gap = 1e300;
            for (int j = 0; j < c.n; ++j)
                if (j != i)
                    gap = std::min(gap, std::fabs(rows[k][i] - rows[k][j]));
            if (gap > 1e-3 * scale) {
                EXPECT_NEAR(std::fabs(dot), 1, 1e-7) << k << " " << i;
            }
        }
    }
}
