#pragma once
// How the display program was started. The controller starts it with two
// arguments, the display's name and the project sub-folder of its settings:
// then the settings live in XML files. Any other start keeps them in the
// settings store under the arguments joined by blanks.

#include <string>
#include <vector>

namespace Kve
{

struct DisplayCommandLine
{
    bool useXmlFiles = false;
    /// The program's file name without folder and extension ("Ordune").
    std::string programName;
    std::string name;
    std::string subFolder;

    /// `arguments` as main() gets them, the program path first.
    static DisplayCommandLine Parse(const std::vector<std::string>& arguments);
    /// This process's own command line.
    static DisplayCommandLine OfProcess();
};

} // namespace Kve
