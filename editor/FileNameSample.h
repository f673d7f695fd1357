#pragma once
// The file name page's sample: the name an output's pattern gives now,
// built by the layout's own file-name builder with fixed sample values,
// and the extension remembered between samples.

#include "core/CKVETime.h"

#include <string>

struct FileNameContext
{
    std::string layoutPath;    ///< its name stands in for "#X"
    std::string projectFolder; ///< its last folder name stands in for "#P"
    std::string jobNumber;     ///< "#J"
};

class FileNameSampler
{
public:
    /// The name `pattern` gives in `folder` at `time` (the part after the
    /// last separator, as the disk will name it: UTF-8), or "#ERROR" when a
    /// pattern gives no name. A pattern
    /// without an extension first gets the one remembered from the last
    /// sample.
    std::string Sample(std::string& pattern, const std::string& folder,
                       const FileNameContext& context, const CKVETime& time);

    const std::string& RememberedExtension() const { return m_extension; }

private:
    std::string m_extension;
};

/// The folder and the pattern of a stored full path (split at the last
/// separator; no separator: no folder). Returns the separator found, a
/// backslash when there is none.
char SplitOutputPath(const std::string& fullPath, std::string& folder, std::string& pattern);
/// The stored form: folder, the separator and the pattern.
std::string JoinOutputPath(const std::string& folder, const std::string& pattern,
                           char separator = '\\');
