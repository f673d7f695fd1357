#include "core/CVersionResource.h"

#include "platform/ElfSection.h"

#include <cstdio>
#include <filesystem>

namespace Kve
{

bool CVersionResource::Load(const std::string& path)
{
    Free();
    std::error_code ec;
    m_path = !path.empty() && std::filesystem::exists(path, ec) ? path : Platform::RunningProgramPath().string();
    return Reload();
}

bool CVersionResource::Reload()
{
    Free();
    m_data = VersionData::Load(m_path);
    m_loaded = m_data.has_value();
    m_size = m_loaded ? static_cast<std::uint32_t>(m_data->Size()) : 0;
    return m_loaded;
}

void CVersionResource::Free()
{
    m_data.reset();
    m_loaded = false;
    m_size = 0;
}

bool CVersionResource::GetString(const std::string& name, std::string& value) const
{
    value.clear();
    if (!m_loaded)
        return false;
    char subBlock[300];
    std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%04x%04x\\%s", 1033, 1200, name.c_str());
    const auto found = m_data->Query(subBlock);
    if (!found)
        return false;
    value = *found;
    return true;
}

} // namespace Kve
