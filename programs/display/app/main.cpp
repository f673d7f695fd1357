// Ordune, the display program. The controller starts it with the display's
// name and the project sub-folder of its settings and hands it the link
// prefix in the environment ("Prefix"); started by hand it only explains.
//
// Exit codes: 0 done (--help, --version), 1 no room for shared memory, 2 wrong use
// (no display name, unknown option), 3 no controller link. A crash writes the crash log and ends the
// process by its signal, never with success.

#include "core/CCrashHandler.h"
#include "core/ProgramVersion.h"
#include "geodesy/legacy_survey/ProgramGeodesy.h"
#include "platform/ProgramResources.h"
#include "programs/display/engine/DisplayCommandLine.h"
#include "programs/display/gui/CDspApp.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kExitUsage = 2;
constexpr int kExitNoController = 3;

void PrintHelp(const char* program)
{
    std::printf("Usage: %s <display name> <settings sub-folder>\n"
                "       %s <display name>\n"
                "\n"
                "Shows the data of a running survey on a display layout. The controller starts\n"
                "the program; the link to it comes from the environment variable \"Prefix\".\n"
                "\n"
                "With two arguments the display's settings live in\n"
                "  <project>/Settings/Display/<sub-folder>/Settings.<program>.<display name>.xml;\n"
                "otherwise the arguments, joined by blanks, name the display in the settings store.\n"
                "\n"
                "Options:\n"
                "  --help     this text\n"
                "  --version  the program's version\n"
                "  --crash  crash on purpose (checks the crash log; no core file)\n"
                "  --snapshot=FILE  write the display as a PNG image to FILE when it closes,\n"
                "                   and its fields' value texts, one a line, to FILE.txt\n"
                "\n"
                "Exit codes: 0 done, 1 no room for shared memory, 2 wrong use, 3 no controller link.\n",
                program, program);
}

// A real fault on a page without access, which no sanitizer reports first.
[[noreturn]] void CrashOnPurpose()
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 42;
    std::abort();
}

int Run(int argc, char** argv)
{
    Kve::CCrashHandler::Install();
    InstallProgramGeodesy();
    std::vector<std::string> arguments(argv, argv + argc);
    std::string snapshot;
    const std::string snapshotOption = "--snapshot=";
    for (std::size_t i = 1; i < arguments.size(); ++i)
    {
        if (arguments[i].rfind(snapshotOption, 0) == 0)
        {
            snapshot = arguments[i].substr(snapshotOption.size());
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i--));
            continue;
        }
        if (arguments[i] == "--help" || arguments[i] == "-h")
        {
            PrintHelp(argv[0]);
            return 0;
        }
        if (arguments[i] == "--version")
            return Kve::PrintProgramVersion("Ordune");
        if (arguments[i] == "--crash")
            CrashOnPurpose();
        if (arguments[i].rfind("--", 0) == 0)
        {
            std::fprintf(stderr, "%s: unknown option \"%s\" (see --help)\n", argv[0], arguments[i].c_str());
            return kExitUsage;
        }
    }
    const Kve::DisplayCommandLine line = Kve::DisplayCommandLine::Parse(arguments);
    if (line.name.empty())
    {
        std::fprintf(stderr, "Display can not run standalone.\nPlease use the Display Manager inside the Controller\n");
        return kExitUsage;
    }
    const char* prefix = std::getenv("Prefix");
    if (!prefix || !*prefix)
    {
        std::fprintf(stderr, "%s: display \"%s\": no controller link (the environment has no \"Prefix\")\n", argv[0],
                     line.name.c_str());
        return kExitNoController;
    }
    return Kve::RunDisplay(argc, argv, line, prefix, snapshot);
}

} // namespace

int main(int argc, char** argv)
{
    return Kve::Platform::RunWithResources("Ordune", Run, argc, argv);
}
