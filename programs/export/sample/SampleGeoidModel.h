#pragma once
// The geoid model the sample's chart datum names, put into the geodesy
// library's model registry: a description in the registry's own format
// beside the grid it describes, in the shared geoid folder, which both the
// registry and the older model file search read.

#include <cstdint>
#include <filesystem>
#include <string>

/// The file name of the grid the registered description names.
std::string SampleGeoidGridName();

/// Registers Debian proj-data's EGM96 grid under `key` and returns the
/// description's path. Throws std::runtime_error when the grid is missing
/// or the description cannot be written or read back.
std::filesystem::path RegisterSampleGeoid(std::int32_t key);
