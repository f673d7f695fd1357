#pragma once
// "Reset Layout": every text item of a display output flows again, each
// below the previous one; images and lines keep their places.

class CRynexEncode;

namespace Kve
{

/// Sets row and column of every item of `output` that is not a picture or
/// line item to 0.
void ResetItemPositions(CRynexEncode& output);

} // namespace Kve
