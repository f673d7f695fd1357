#pragma once
// The version information of a program or library file, as the build
// compiled it in (section ".kve_version": "<sub-block>=<value>" texts).
// Sub-blocks are named as in the version resources of the original
// platform: "\StringFileInfo\<block>\<name>", "\VarFileInfo\Translation",
// and "\FileVersion", "\ProductVersion" for the fixed numbers. Block and
// names compare without regard to case.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace Kve
{

/// The fixed part of a version resource (52 bytes, 13 double words).
struct FixedFileInfo
{
    std::uint32_t signature = 0xFEEF04BD;
    std::uint32_t structVersion = 0x00010000;
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::uint32_t fileFlagsMask = 0x3F;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOS = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateMS = 0;
    std::uint32_t fileDateLS = 0;
};
static_assert(sizeof(FixedFileInfo) == 52);

class VersionData
{
public:
    /// The version information of `file`; nothing when it has none.
    static std::optional<VersionData> Load(const std::filesystem::path& file);

    std::optional<std::string> Query(const std::string& subBlock) const;
    /// The string value `name` of language block `block`.
    std::optional<std::string> String(const std::string& block, const std::string& name) const;
    /// The first language block listed in "\VarFileInfo\Translation".
    std::optional<std::string> FirstBlock() const;
    FixedFileInfo Fixed() const;
    std::size_t Size() const { return m_size; }

private:
    std::map<std::string, std::string> m_values; // keys lower-case
    std::size_t m_size = 0;
};

/// "1.2.3.4" as two double words, most significant first; missing parts 0.
void ParseVersionParts(const std::string& text, std::uint32_t& ms, std::uint32_t& ls);

} // namespace Kve
