#pragma once
// Scratch files for the oracle tests: unique per process, since test
// programs of several builds may run at the same time on one machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

inline std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "/kve_geometry_" + std::to_string(getpid()) + "_" + name;
}
