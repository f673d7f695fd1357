#pragma once
// Small operations on plane vectors (east, north) and the sinc function.

/// (a, b) becomes (b, -a): turned 90 degrees clockwise.
void RotateRight90(double* a, double* b);
/// (a, b) becomes (-b, a): turned 90 degrees counter-clockwise.
void RotateLeft90(double* a, double* b);
void Negate2(double* a, double* b);
/// Counter-clockwise rotation by the angle (degrees) in a right-handed frame.
void RotatePoint(double* x, double* y, double angleDeg);
/// sin(x) / x with Taylor series near 0; x is first multiplied by pi when
/// `inPiUnits` is set.
double Sinc(double x, bool inPiUnits = false);
/// The derivative of `Sinc` with respect to x.
double SincDerivative(double x, bool inPiUnits = false);
