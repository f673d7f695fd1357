#pragma once
// Named string values of a program's version information, looked up in one
// or two language blocks; the block that answers first is kept.

#include "core/VersionData.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Kve
{

class CFileVersion
{
public:
    /// The running program, blocks "040904B0" and "040904E4".
    CFileVersion();
    CFileVersion(const std::string& path, const std::string& block);
    CFileVersion(const std::string& path, const std::string& block1, const std::string& block2);
    virtual ~CFileVersion() = default;

    bool Open(const std::string& path);
    bool GetProductVersionParts(std::int32_t& major, std::int32_t& minor, std::int32_t& build,
                                std::int32_t& revision) const;
    std::string GetValue(const std::string& name);

    std::string GetComments() { return GetValue("Comments"); }
    std::string GetCompanyName() { return GetValue("CompanyName"); }
    std::string GetFileDescription() { return GetValue("FileDescription"); }
    std::string GetFileVersion() { return GetValue("FileVersion"); }
    std::string GetInternalName() { return GetValue("InternalName"); }
    std::string GetLegalCopyright() { return GetValue("LegalCopyright"); }
    std::string GetLegalTrademarks() { return GetValue("LegalTrademarks"); }
    std::string GetOriginalFilename() { return GetValue("OriginalFilename"); }
    std::string GetPrivateBuild() { return GetValue("PrivateBuild"); }
    std::string GetProductName() { return GetValue("ProductName"); }
    std::string GetProductVersion() { return GetValue("ProductVersion"); }
    std::string GetSpecialBuild() { return GetValue("SpecialBuild"); }

    int BlockCount() const { return m_blockCount; }
    const std::string& Block(int i) const { return m_blocks[i]; }

private:
    std::optional<VersionData> m_data;
    int m_blockCount;
    std::string m_blocks[2];
};

} // namespace Kve
