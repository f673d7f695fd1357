#pragma once
// Runs an outside checking tool and collects its standard output.

#include <cstdio>
#include <string>

namespace PointDataTest
{

inline std::string RunTool(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int rc = ::pclose(p);
    if (status)
        *status = rc;
    return out;
}

} // namespace PointDataTest
