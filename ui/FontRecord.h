#pragma once
// The cells' logical font record <-> QFont, at the Qt edge only.

#include "ui/GridTypes.h"

#include <QFont>

QFont ToQFont(const LogFont& font);
LogFont FromQFont(const QFont& font);
