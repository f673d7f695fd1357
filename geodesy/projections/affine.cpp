#include "geodesy/projections/affine.h"

namespace Kve::geo2
{

affine::affine() : m_matrix(identity_matrix()) {}

// Rz(-rz) Ry(-ry) Rx(-rx) with right-handed rotations is the frame
// rotation Pz(rz) Py(ry) Px(rx).
affine::affine(double tx, double ty, double tz, double rx, double ry, double rz, double scaleDifference,
               int /*kind*/)
    : m_matrix(multiply(translation_matrix(tx, ty, tz),
                        multiply(scale_matrix(1.0 + scaleDifference), rotation_matrix_xyz(rx, ry, rz))))
{
}

} // namespace Kve::geo2
