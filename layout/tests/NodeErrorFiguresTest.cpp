#include "layout/CRynexItem.h"
#include "layout/CRynexNrFormat.h"
#include "layout/NodeErrorFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Covariance = std::vector<double>;

// The figures 381 to 387 of one covariance as the items' texts, every bit
// of each value written out.
std::vector<std::string> Figures(const Covariance& grid)
{
    const double geographic[6] = {};
    NodeErrorFigures figures(grid.data(), geographic);
    std::vector<std::string> texts;
    for (int id = 381; id <= 387; ++id)
    {
        CRynexItem sub(id);
        if (sub.property.nrFormat)
        {
            sub.property.nrFormat->type = CRynexNrFormat::TypeUserDefined;
            sub.property.nrFormat->SetMask("%.17g");
        }
        figures.SetValue(sub, id);
        texts.push_back(sub.valueText);
    }
    return texts;
}

// The same in a thread of its own: no decomposition of an earlier
// covariance can serve it there.
std::vector<std::string> FreshFigures(const Covariance& grid)
{
    std::vector<std::string> texts;
    std::thread([&] { texts = Figures(grid); }).join();
    return texts;
}

} // namespace

// Consecutive results with the same covariance share one decomposition; the
// figures stay those of each covariance on its own, whatever came before:
// repeats, a change and a change back, a signed zero (equal as a number, not
// as bits), the smallest step and a NaN.
TEST(NodeErrorFigures, ASharedDecompositionGivesEachCovariancesOwnFigures)
{
    const Covariance general = {4.0, 1.2, 2.25, 0.3, -0.4, 1.0};
    Covariance nudged = general;
    nudged[1] = std::nextafter(nudged[1], 2.0);
    const Covariance diagonal = {4.0, 0.0, 2.25, 0.0, 0.0, 1.0};
    const Covariance negativeZero = {4.0, -0.0, 2.25, 0.0, -0.0, 1.0};
    const Covariance isotropic = {2.0, 0.0, 2.0, 0.0, 0.0, 2.0};
    const Covariance none = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const Covariance flat = {9.0, -3.0, 1.0, 0.0, 0.0, 1e-12};
    Covariance withNan = general;
    withNan[3] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Covariance> sequence = {general,  general, nudged, general,      diagonal, negativeZero,
                                              diagonal, none,    flat,   flat,         withNan,  withNan,
                                              general,  isotropic, none, negativeZero, general};
    for (std::size_t i = 0; i < sequence.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Figures(sequence[i]), FreshFigures(sequence[i]));
    }
}
