#pragma once
// Where the layouts of each kind lie: export, display and log-file layouts
// in the current project, driver and controller layouts in the product
// installation.

#include <string>

class LayoutProject;

/// The folder of a layout kind, without trailing separator; empty for an
/// unknown kind.
std::string GetLayoutFolder(int kind, const LayoutProject& project);

/// The product folders layouts use: kind 7 driver output definitions, 8 the
/// local driver folder, 14 the local root, 16 the product settings. The
/// first root is "Kve/TOVRa" in the machine's shared documents; the second
/// the current folder. With `create`, a missing folder is made. Empty when the folder
/// does not exist (and could not be made).
std::string GetLayoutProductFolder(int kind, bool create);
