#pragma once
// The summary page's finding icons (bitmap 134): 15-pixel pictures that
// the overview's entry rows show by their finding type's icon index:
// 0 a tick, 1 a note, 2 a warning, 3 a stop.
#include <memory>

#include "ui/ImageList.h"

std::unique_ptr<CImageList> MakeFindingIcons();
