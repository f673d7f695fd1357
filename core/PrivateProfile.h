#pragma once
// Reading and writing INI text files with the results of the classic
// private-profile functions, for driver definition files shared with
// other tools: sections and keys match without case, the first match wins,
// values are trimmed with one pair of enclosing quotes dropped, and a read
// returns at most 259 characters. Writes use CR LF line ends and replace
// the file as a whole, so a failed write leaves the old file.

#include <cstddef>
#include <string>
#include <vector>

namespace Kve
{

/// The longest value a read returns (the classic 260-byte buffer).
inline constexpr std::size_t kProfileValueLength = 259;

/// The value of `key` in `section` of the file, or `fallback` when the file,
/// the section or the key is missing.
std::string GetPrivateProfileText(const std::string& section, const std::string& key,
                                  const std::string& fallback, const std::string& path);
/// The leading decimal number of the value (0 when it has none), or
/// `fallback` when the key is missing.
int GetPrivateProfileInteger(const std::string& section, const std::string& key, int fallback,
                             const std::string& path);
/// The section names of the file in file order; none when the file cannot
/// be read. Numbered entries are bounded by these, never by a count the file
/// states.
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& path);
/// The key names of the first matching section in file order.
std::vector<std::string> GetPrivateProfileKeyNames(const std::string& section, const std::string& path);
/// Replaces the first matching key's line, or appends the key to its
/// section, or appends the section; creates the file when missing. False,
/// with `error` naming the file, when the file cannot be read or replaced.
bool WritePrivateProfileText(const std::string& section, const std::string& key,
                             const std::string& value, const std::string& path,
                             std::string* error = nullptr);

} // namespace Kve
