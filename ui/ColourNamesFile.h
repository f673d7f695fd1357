#pragma once
// Where the colour cells and selectors find the colour-names file "Rgb.txt".

#include <string>

namespace Kve
{

/// "Rgb.txt" in the Settings folder of the common documents, else in the
/// program folder's "Settings", else in the program folder itself (where
/// the suite installs it); when none holds it, false, and the file is
/// reported missing with the folders looked in.
bool FindColourNamesFile(std::string& path);

} // namespace Kve
