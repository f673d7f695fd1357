// The command-line form of the program: help, wrong use and a start
// without the controller, each with its exit code.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace
{

struct ProgramRun
{
    int exitCode = -1;
    std::string output;
};

ProgramRun RunOrdune(const std::string& arguments)
{
    ProgramRun run;
    const std::string command = "env -u Prefix '" ORDUNE_PATH "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.output += buffer.data();
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(OrduneProgram, ExitCodes)
{
    struct Case
    {
        const char* arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"--help", 0, "Usage:"},
        {"", 2, "Display can not run standalone."},
        {"--bogus", 2, "unknown option"},
        {"'Display 1' 'Survey A'", 3, "no controller link"},
    };
    for (const auto& c : cases)
    {
        const ProgramRun run = RunOrdune(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
    }
}

} // namespace
