#pragma once
// Helpers of the editor tests: temporary folders, records packed by
// Debian's python3 `struct`, and runs of the loading host program.

#include "editor/EditorRequest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

inline std::filesystem::path EditorTestFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("kve_editor_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

inline std::vector<char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

/// Packs a record with python3's struct module into `file`. `format` and
/// `values` are the struct format and the Python argument list.
inline void PackWithPython(const std::filesystem::path& file, const std::string& format, const std::string& values)
{
    const std::string script = "import struct,sys; open(sys.argv[1],'wb').write(struct.pack('" + format + "', " +
                               values + "))";
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + file.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

constexpr const char* kEditorRecordFormat = "<261s261s261s34s261s261sxiiiI";
constexpr const char* kFormatRecordFormat = "<ii261s261sBB";

/// The Python argument list of an editor record.
inline std::string EditorValues(const std::string& layout, const std::string& result, int kind,
                                unsigned flags = 0, int item = -1, int subItem = -1,
                                const std::string& shortName = "", const std::string& sounding = "")
{
    return "b'" + layout + "', b'" + result + "', b'T.db', b'" + shortName + "', b'" + sounding + "', b'P.pdb', " +
           std::to_string(kind) + ", " + std::to_string(item) + ", " + std::to_string(subItem) + ", " +
           std::to_string(flags);
}

/// Runs one request through the host program; the call's result, or the
/// host's failure as text.
inline std::string RunHost(const std::string& function, const std::filesystem::path& record, const std::string& mode)
{
    // A window that never closes would hang the run: the host gets a time limit.
    const std::string command = std::string("timeout 60 ") + MOSVANE_HOST + " " + MOSVANE_LIBRARY + " " + function + " '" +
                                record.string() + "' " + mode + " 2>&1";
    std::string output = RunCommand(command);
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    // Qt may warn first; the result is the last line.
    const auto lineStart = output.find_last_of('\n');
    return lineStart == std::string::npos ? output : output.substr(lineStart + 1);
}
