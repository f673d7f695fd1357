#pragma once
// The shared libraries a program loads, as the dynamic loader reports them
// (LD_DEBUG=libs, one "calling init:" line per library): for tests that a
// program does not load what it does not use. `command` is a shell command
// (variables, the program, its arguments); the program's output is dropped.
#include <cstdio>
#include <string>
#include <vector>

namespace KveTest
{

inline std::vector<std::string> LoadedLibraries(const std::string& command)
{
    std::vector<std::string> libraries;
    FILE* pipe = ::popen(("LD_DEBUG=libs " + command + " 2>&1 >/dev/null").c_str(), "r");
    if (!pipe)
        return libraries;
    char line[4096];
    const std::string mark = "calling init: ";
    while (std::fgets(line, sizeof line, pipe))
    {
        std::string text(line);
        const std::size_t at = text.find(mark);
        if (at == std::string::npos)
            continue;
        text = text.substr(at + mark.size());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        libraries.push_back(text);
    }
    ::pclose(pipe);
    return libraries;
}

/// The libraries of `loaded` whose file name starts with one of `prefixes`.
inline std::vector<std::string> LibrariesNamed(const std::vector<std::string>& loaded,
                                               const std::vector<std::string>& prefixes)
{
    std::vector<std::string> found;
    for (const std::string& path : loaded)
    {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        for (const std::string& prefix : prefixes)
            if (name.rfind(prefix, 0) == 0)
                found.push_back(path);
    }
    return found;
}

} // namespace KveTest
