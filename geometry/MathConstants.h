#pragma once
// Constants shared by the geometry functions. The degree factors are the
// literals the stored results were computed with; keep them as written.

namespace Kve::Geo
{
inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double TwoPi = 6.283185307179586;
inline constexpr double HalfPi = 1.5707963267948966;
inline constexpr double DegPerRad = 57.29577951308232;
inline constexpr double RadPerDeg = 0.017453292519943295;
inline constexpr double MaxDouble = 1.7976931348623157e308;

/// Machine epsilon and the Taylor-series switch points of `Sinc` and the
/// arc functions: bound2 = sqrt(eps), bound4 = sqrt(bound2).
inline constexpr double Epsilon = 2.220446049250313e-16;
inline constexpr double TaylorBound2 = 1.4901161193847656e-08;
inline constexpr double TaylorBound4 = 1.220703125e-04;
} // namespace Kve::Geo
