#pragma once
// Reads one named section of an ELF file: how programs and libraries carry
// their version information (the section ".kve_version", written by the
// build). Every size and offset is checked against the file.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Kve::Platform
{

/// The bytes of section `name` of the ELF file; nothing when the file cannot
/// be read, is not a 64- or 32-bit little-endian ELF file, or has no such section.
std::optional<std::vector<char>> ReadElfSection(const std::filesystem::path& file, const std::string& name);

/// The file of the running program.
std::filesystem::path RunningProgramPath();

} // namespace Kve::Platform
