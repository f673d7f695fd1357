/*
 * Raises the limit before the program's work starts and turns only SharedMemoryFull into a message
 * and status 1; other exceptions pass through to the caller.
 */
#include "platform/ProgramResources.h"

#include "platform/OpenFileLimit.h"
#include "platform/SharedMemory.h"

#include <cstdio>

namespace Kve::Platform
{

int RunWithResources(const char* program, int (*run)(int, char**), int argc, char** argv)
{
    RaiseOpenFileLimit();
    try
    {
        return run(argc, argv);
    }
    catch (const SharedMemoryFull& e)
    {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
}

} // namespace Kve::Platform
