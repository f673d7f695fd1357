#pragma once
// The format sheet's tab pictures: twelve 16 by 16 images, image n for the
// page of kind n.

#include <QIcon>

/// The picture of kind `kind` (0 to 11); a null icon outside.
QIcon FormatTabImage(int kind);
