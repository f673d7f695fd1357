#pragma once
// Settings files of the "name=value under [section]" kind that the original
// platform read with GetPrivateProfileString: sections and keys compare
// without case, values lose their surrounding blanks and one pair of
// surrounding double quotes, ';' starts a comment line. The file is read
// once; a missing file has no sections.

#include <map>
#include <string>

namespace Kve::Platform
{

class CPrivateProfile
{
public:
    explicit CPrivateProfile(const std::string& path);

    bool Exists() const { return m_exists; }
    /// The value of `key` in `section`, else `fallback`; at most
    /// `size` − 1 characters, as a 260-character buffer held them.
    std::string GetString(const std::string& section, const std::string& key, const std::string& fallback,
                          std::size_t size = 260) const;

private:
    bool m_exists = false;
    std::map<std::string, std::map<std::string, std::string>> m_sections; // lower-case names
};

} // namespace Kve::Platform
