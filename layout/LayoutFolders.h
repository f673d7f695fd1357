#pragma once
// Where the layouts of each kind lie: export, display and log-file layouts
// in the current project, driver and controller layouts in the product
// installation.

#include <string>

class LayoutProject;

/// The folder of a layout kind, without trailing separator; empty for an
/// unknown kind.
std::string GetLayoutFolder(int kind, const LayoutProject& project);

