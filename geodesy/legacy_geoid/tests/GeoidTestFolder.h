#pragma once
// A temporary working folder for geoid model tests: the current folder
// (searched for model files under "Geoid"), the shared product folders,
// the settings store, and the model list file source.

#include "geodesy/legacy_geoid/CGeoidInfo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct GeoidTestFolder
{
    std::filesystem::path path;
    std::filesystem::path old = std::filesystem::current_path();

    GeoidTestFolder()
    {
        char pattern[] = "/tmp/kve_geoid_XXXXXX";
        path = mkdtemp(pattern);
        setenv("KVE_CONFIG_HOME", (path / "config").c_str(), 1);
        setenv("KVE_COMMON_HOME", (path / "common").c_str(), 1);
        std::filesystem::create_directories(path / "Geoid");
        std::filesystem::current_path(path);
        SetGeoidModelSource(0);
    }
    ~GeoidTestFolder()
    {
        SetGeoidModelSource(1);
        std::filesystem::current_path(old);
        std::filesystem::remove_all(path);
        unsetenv("KVE_CONFIG_HOME");
        unsetenv("KVE_COMMON_HOME");
    }
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const auto p = path / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(path / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// A model list with the given model elements before the geoid marker
    /// and level elements before the level marker.
    std::string WriteModelList(const std::string& geoid, const std::string& level) const
    {
        return Write("Geoid/GEOIDMODELS.xml",
                     "<?xml version=\"1.0\"?>\r\n<GEOIDMODELS version=\"1\" date=\"2026\">\r\n" +
                         geoid + "\r\n\t<!-- GEOID_LINES = 900 -->\r\n" + level +
                         "\r\n\t<!-- LEVEL_LINES = 1900 -->\r\n</GEOIDMODELS>\r\n");
    }
    /// Runs a shell command and returns its standard output.
    static std::string Run(const std::string& command)
    {
        std::string out;
        if (FILE* p = popen(command.c_str(), "r"))
        {
            char buffer[4096];
            std::size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
                out.append(buffer, n);
            pclose(p);
        }
        return out;
    }
};

inline const char* kEgm96 = "/usr/share/proj/egm96_15.gtx";
