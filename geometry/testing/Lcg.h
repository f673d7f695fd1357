#pragma once
// The 64-bit linear congruential generator of the geometry tests and
// benchmarks, and of the Python scripts that time scipy and GEOS on the same
// inputs: the same seed draws the same numbers on every side.

#include <cstdint>

namespace Kve::Testing
{

class Lcg
{
public:
    explicit Lcg(std::uint64_t seed) : m_state(seed) {}
    /// Uniform in [0, 1) from the top 53 bits.
    double Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    std::uint64_t m_state;
};

} // namespace Kve::Testing
