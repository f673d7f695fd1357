#pragma once
// Items the layout generators make: catalogue defaults only, with the few
// settings the generated records need.

#include "layout/CRynexItem.h"

#include <memory>

/// A new item with the catalogue's defaults; `formatKind` > 0 sets the
/// kind of its first format.
std::unique_ptr<CRynexItem> NewGeneratedItem(int id, int formatKind = 0);

/// A position sub-item with its height reference replaced by WGS84;
/// with `decimalDegrees` its geographic format shows decimal degrees.
std::unique_ptr<CRynexItem> NewWgs84Item(int id, bool decimalDegrees);
