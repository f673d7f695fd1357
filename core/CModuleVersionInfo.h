#pragma once
// One module's fixed version numbers and three of its texts, for the
// module list of a crash log.

#include "core/VersionData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kve
{

class CModuleVersionInfo
{
public:
    bool Load(const std::string& file);
    bool Reload();
    void Free() { m_data.reset(); }

    bool GetFileVersion(std::uint16_t parts[4]) const;
    bool GetProductVersion(std::uint16_t parts[4]) const;
    bool GetFileFlags(std::uint32_t& value) const { return (value = m_fileFlags), true; }
    bool GetFileOS(std::uint32_t& value) const { return (value = m_fileOS), true; }
    bool GetFileType(std::uint32_t& value) const { return (value = m_fileType), true; }
    bool GetFileSubtype(std::uint32_t& value) const { return (value = m_fileSubtype), true; }
    /// At most size - 2 characters into a zero-filled buffer; false for a null buffer.
    bool GetCompanyName(char* buffer, std::size_t size) const { return CopyText(m_company, buffer, size); }
    bool GetProductName(char* buffer, std::size_t size) const { return CopyText(m_product, buffer, size); }
    bool GetFileDescription(char* buffer, std::size_t size) const { return CopyText(m_description, buffer, size); }
    bool GetFixedFileInfo(FixedFileInfo& info) const;
    /// The value in the first block of "\VarFileInfo\Translation".
    bool GetStringValue(const std::string& name, std::string& value) const;

private:
    static bool CopyText(const std::string& text, char* buffer, std::size_t size);

    std::optional<VersionData> m_data;
    std::uint16_t m_fileVersion[4] = {};
    std::uint16_t m_productVersion[4] = {};
    std::uint32_t m_fileFlags = 0, m_fileOS = 0, m_fileType = 0, m_fileSubtype = 0;
    std::string m_fileName;
    std::string m_company, m_product, m_description;
};

} // namespace Kve
