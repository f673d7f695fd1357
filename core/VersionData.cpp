#include "core/VersionData.h"

#include "platform/ElfSection.h"

#include <boost/algorithm/string/case_conv.hpp>

#include <cstdio>

namespace Kve
{

std::optional<VersionData> VersionData::Load(const std::filesystem::path& file)
{
    const auto bytes = Platform::ReadElfSection(file, ".kve_version");
    if (!bytes || bytes->empty())
        return std::nullopt;
    VersionData data;
    data.m_size = bytes->size();
    std::size_t start = 0;
    while (start < bytes->size())
    {
        std::size_t end = start;
        while (end < bytes->size() && (*bytes)[end] != 0)
            ++end;
        const std::string entry(bytes->data() + start, end - start);
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos)
            data.m_values[boost::algorithm::to_lower_copy(entry.substr(0, eq))] = entry.substr(eq + 1);
        start = end + 1;
    }
    return data;
}

std::optional<std::string> VersionData::Query(const std::string& subBlock) const
{
    const auto it = m_values.find(boost::algorithm::to_lower_copy(subBlock));
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> VersionData::String(const std::string& block, const std::string& name) const
{
    return Query("\\StringFileInfo\\" + block + "\\" + name);
}

std::optional<std::string> VersionData::FirstBlock() const
{
    const auto list = Query("\\VarFileInfo\\Translation");
    if (!list || list->size() < 8)
        return std::nullopt;
    return list->substr(0, 8);
}

void ParseVersionParts(const std::string& text, std::uint32_t& ms, std::uint32_t& ls)
{
    unsigned p[4] = {};
    std::sscanf(text.c_str(), "%u.%u.%u.%u", &p[0], &p[1], &p[2], &p[3]);
    ms = ((p[0] & 0xFFFF) << 16) | (p[1] & 0xFFFF);
    ls = ((p[2] & 0xFFFF) << 16) | (p[3] & 0xFFFF);
}

FixedFileInfo VersionData::Fixed() const
{
    FixedFileInfo info;
    ParseVersionParts(Query("\\FileVersion").value_or(""), info.fileVersionMS, info.fileVersionLS);
    ParseVersionParts(Query("\\ProductVersion").value_or(""), info.productVersionMS, info.productVersionLS);
    info.fileOS = 0x40004; // the OS value of a 32-bit Windows NT file; kept for readers that test it
    info.fileType = 1;     // application
    return info;
}

} // namespace Kve
