#pragma once
// C(x) and S(x), the integrals of cos(pi t^2 / 2) and sin(pi t^2 / 2) from
// 0 to x: a Maclaurin series below |x| = 1.6 and rational approximations in
// 1 / x^2 above. Absolute error below 5e-8.
void FresnelIntegrals(double x, double* C, double* S);
