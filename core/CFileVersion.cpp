#include "core/CFileVersion.h"

#include "platform/ElfSection.h"

namespace Kve
{

CFileVersion::CFileVersion() : m_blockCount(2), m_blocks{"040904B0", "040904E4"}
{
    m_data = VersionData::Load(Platform::RunningProgramPath());
}

CFileVersion::CFileVersion(const std::string& path, const std::string& block) : m_blockCount(1), m_blocks{block, ""}
{
    Open(path);
}

CFileVersion::CFileVersion(const std::string& path, const std::string& block1, const std::string& block2)
    : m_blockCount(2), m_blocks{block1, block2}
{
    Open(path);
}

bool CFileVersion::Open(const std::string& path)
{
    m_data = VersionData::Load(path);
    return m_data.has_value();
}

bool CFileVersion::GetProductVersionParts(std::int32_t& major, std::int32_t& minor, std::int32_t& build,
                                          std::int32_t& revision) const
{
    major = minor = build = revision = 0;
    if (!m_data)
        return false;
    const FixedFileInfo f = m_data->Fixed();
    major = static_cast<std::int32_t>(f.productVersionMS >> 16);
    minor = static_cast<std::int32_t>(f.productVersionMS & 0xFFFF);
    build = static_cast<std::int32_t>(f.productVersionLS >> 16);
    revision = static_cast<std::int32_t>(f.productVersionLS & 0xFFFF);
    return true;
}

std::string CFileVersion::GetValue(const std::string& name)
{
    if (!m_data)
        return {};
    for (int i = 0; i < m_blockCount; ++i)
    {
        const auto value = m_data->String(m_blocks[i], name);
        if (!value)
            continue;
        if (i != 0)
        {
            // Later queries go straight to the block that answered.
            m_blocks[0] = m_blocks[i];
            m_blocks[1].clear();
            m_blockCount = 1;
        }
        return *value;
    }
    return {};
}

} // namespace Kve
