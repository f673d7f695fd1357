#pragma once
// Runs an outside command-line oracle (PROJ, GeographicLib and the like)
// with lines of input and returns its output lines. The input goes through
// a temporary file so that the command never blocks on a full pipe.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

inline std::vector<std::string> RunTool(const std::string& command,
                                        const std::vector<std::string>& inputLines)
{
    char path[] = "/tmp/kve_oracle_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    close(fd);
    {
        std::ofstream in(path);
        for (const auto& line : inputLines)
            in << line << "\n";
    }
    std::vector<std::string> lines;
    const std::string full = command + " < " + path;
    if (FILE* pipe = popen(full.c_str(), "r"))
    {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe))
        {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            lines.push_back(line);
        }
        pclose(pipe);
    }
    std::remove(path);
    return lines;
}

inline std::vector<double> Numbers(const std::string& line)
{
    std::istringstream is(line);
    std::vector<double> values;
    double v;
    while (is >> v)
        values.push_back(v);
    return values;
}
