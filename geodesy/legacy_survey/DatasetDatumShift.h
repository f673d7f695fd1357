#pragma once
// A text may name a datum of the EPSG dataset and give no shift of it to
// WGS 84 (PROJ's own texts carry none). A datum on the WGS 84 ellipsoid
// would then be taken for WGS 84, where the dataset, and PROJ with it,
// shifts it: the set-up gives it the dataset's shift instead.

namespace Kve::geo2
{
class coordinate_manager;
}

/// Adds to the manager the dataset's Helmert from its survey datum to WGS 84
/// when that datum lies on the WGS 84 ellipsoid, is not WGS 84, has no shift
/// of its own in the text and has one in the dataset. True when it added one.
bool AddDatasetDatumShift(Kve::geo2::coordinate_manager& manager);
