/*
 * Composes the version text from the program's version information and prints it; an empty text
 * tells the printing function that there is none.
 */
#include "core/ProgramVersion.h"

#include "core/CFileVersion.h"

namespace Kve
{

std::string ProgramVersionText(const std::string& program)
{
    CFileVersion version;
    const std::string product = version.GetProductVersion();
    const std::string file = version.GetFileVersion();
    if (product.empty() || file.empty())
        return {};
    // A missing product name is no failure: the program's name then stands twice, as in "prog
    // (prog) 8.0".
    std::string name = version.GetProductName();
    if (name.empty())
        name = program;
    return program + " (" + name + ") " + product + "\nFile version " + file + "\n";
}

int PrintProgramVersion(const std::string& program)
{
    const std::string text = ProgramVersionText(program);
    if (text.empty())
    {
        std::fprintf(stderr, "%s: the program carries no version information\n", program.c_str());
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}

} // namespace Kve
