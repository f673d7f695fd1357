/*
 * Reads a file's version data in one go and copies its fixed numbers and three texts into members,
 * so the getters built on those copies still answer after Free has dropped the data. Load only
 * records the name and leaves the reading to Reload. GetFixedFileInfo and GetStringValue go back
 * to the data itself and return false once it is gone.
 */
#include "core/CModuleVersionInfo.h"

#include <algorithm>
#include <cstring>

namespace Kve
{
namespace
{

constexpr std::size_t kMaxFileName = 518;
constexpr std::size_t kMaxText = 519;

// High word first: ms 0x00010002 with ls 0x00030004 gives 1, 2, 3, 4.
void Split(std::uint32_t ms, std::uint32_t ls, std::uint16_t parts[4])
{
    parts[0] = static_cast<std::uint16_t>(ms >> 16);
    parts[1] = static_cast<std::uint16_t>(ms & 0xFFFF);
    parts[2] = static_cast<std::uint16_t>(ls >> 16);
    parts[3] = static_cast<std::uint16_t>(ls & 0xFFFF);
}

} // namespace

bool CModuleVersionInfo::Load(const std::string& file)
{
    *this = CModuleVersionInfo();
    m_fileName = file.substr(0, kMaxFileName);
    return Reload();
}

bool CModuleVersionInfo::Reload()
{
    // Copied out first because the reset wipes m_fileName too. After a failed read the name
    // survives with zero numbers and empty texts.
    const std::string name = m_fileName;
    *this = CModuleVersionInfo();
    m_fileName = name;
    m_data = VersionData::Load(m_fileName);
    if (!m_data)
        return false;
    const FixedFileInfo f = m_data->Fixed();
    Split(f.fileVersionMS, f.fileVersionLS, m_fileVersion);
    Split(f.productVersionMS, f.productVersionLS, m_productVersion);
    m_fileFlags = f.fileFlags;
    m_fileOS = f.fileOS;
    m_fileType = f.fileType;
    m_fileSubtype = f.fileSubtype;
    GetStringValue("CompanyName", m_company);
    GetStringValue("FileDescription", m_description);
    GetStringValue("ProductName", m_product);
    return true;
}

bool CModuleVersionInfo::GetFileVersion(std::uint16_t parts[4]) const
{
    std::copy(m_fileVersion, m_fileVersion + 4, parts);
    return true;
}

bool CModuleVersionInfo::GetProductVersion(std::uint16_t parts[4]) const
{
    std::copy(m_productVersion, m_productVersion + 4, parts);
    return true;
}

bool CModuleVersionInfo::GetFixedFileInfo(FixedFileInfo& info) const
{
    if (!m_data)
        return false;
    info = m_data->Fixed();
    return true;
}

bool CModuleVersionInfo::GetStringValue(const std::string& name, std::string& value) const
{
    if (!m_data)
        return false;
    // Cleared before the lookup, so a missing string leaves value empty, whereas missing data
    // leaves it untouched.
    value.clear();
    const auto block = m_data->FirstBlock();
    if (!block)
        return false;
    const auto found = m_data->String(*block, name);
    if (!found)
        return false;
    value = found->substr(0, kMaxText);
    return true;
}

bool CModuleVersionInfo::CopyText(const std::string& text, char* buffer, std::size_t size)
{
    if (!buffer)
        return false;
    std::memset(buffer, 0, size);
    // A size of 10 takes at most 8 characters, so two zero bytes always follow the text.
    if (size > 2)
        std::memcpy(buffer, text.data(), std::min(text.size(), size - 2));
    return true;
}

} // namespace Kve
