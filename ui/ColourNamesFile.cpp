#include "ui/ColourNamesFile.h"

#include "core/ProductFolders.h"

namespace Kve
{

bool FindColourNamesFile(std::string& path)
{
    // Kinds 16, 15 and 14, the last two in the program folder rather than
    // the working directory (ProgramDataFolders).
    return FindProgramDataFile(path, {16, 15, 14}, "Rgb.txt");
}

} // namespace Kve
