#pragma once
// Generic output layouts kept in the installation's output definitions
// folder by older versions move to the public output definitions folder,
// where the output drivers now look for them.
#include <string>

/// Moves every "*.xml" of `oldFolder` that loads as a layout, except the
/// layouts of the density-log and analog-depth output drivers, into
/// `newFolder`. A file already present there is left in both places (never
/// overwritten). The number of files moved; 0 when a folder is empty or
/// missing.
int MoveLegacyOutputLayouts(const std::string& oldFolder, const std::string& newFolder);
/// The same between the product's old and new output definitions folders.
int MoveLegacyOutputLayouts();
