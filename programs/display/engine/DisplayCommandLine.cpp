/*
 * Turns the program's arguments into its start mode and names; the argument count alone decides
 * the mode.
 */
#include "programs/display/engine/DisplayCommandLine.h"

#include "core/PathHelpers.h"
#include "core/ProgramInfo.h"

namespace Kve
{

DisplayCommandLine DisplayCommandLine::Parse(const std::vector<std::string>& arguments)
{
    DisplayCommandLine line;
    if (!arguments.empty())
        line.programName = path_remove_extension(path_filename(arguments.front()));
    // The count includes the program path, so this is the case of two real arguments. With three,
    // "a", "b" and "c", the name becomes "a b c" and the sub-folder stays empty.
    if (arguments.size() == 3)
    {
        line.useXmlFiles = true;
        line.name = arguments[1];
        line.subFolder = arguments[2];
        return line;
    }
    for (std::size_t i = 1; i < arguments.size(); ++i)
        line.name += (i > 1 ? " " : "") + arguments[i];
    return line;
}

DisplayCommandLine DisplayCommandLine::OfProcess()
{
    std::vector<std::string> arguments;
    GetCommandLineArgs(arguments);
    return Parse(arguments);
}

} // namespace Kve
