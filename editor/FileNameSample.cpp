#include "editor/FileNameSample.h"

#include "core/AnsiText.h"
#include "core/PathText.h"
#include "editor/NumberFormatSamples.h"
#include "layout/CQOutput.h"

std::string FileNameSampler::Sample(std::string& pattern, const std::string& folder,
                                    const FileNameContext& context, const CKVETime& time)
{
    if (Kve::GetFileExtension(pattern, false).empty() && !m_extension.empty())
        pattern += "." + m_extension;
    CQOutput output;
    output.folder = folder;
    output.fileNamePattern = pattern;
    std::string projectFolder = context.projectFolder;
    while (!projectFolder.empty() && (projectFolder.back() == '\\' || projectFolder.back() == '/'))
        projectFolder.pop_back();
    const std::string name =
        output.BuildFileName(time, Kve::GetFileName(projectFolder, false), "database", "mainline",
                             Kve::GetFileName(Kve::RemoveFileExtension(context.layoutPath), false),
                             "triggersystem", 1, 1, Kve::AnsiToUtf8(context.jobNumber));
    m_extension = Kve::GetFileExtension(pattern, false);
    if (name.empty())
        return pattern.empty() ? std::string() : kErrorSample;
    return Kve::GetFileName(name, false);
}

char SplitOutputPath(const std::string& fullPath, std::string& folder, std::string& pattern)
{
    pattern = Kve::GetFileName(fullPath, false);
    folder = Kve::GetFolderOfPath(fullPath, true);
    const std::size_t at = fullPath.find_last_of("\\/");
    return at == std::string::npos ? '\\' : fullPath[at];
}

std::string JoinOutputPath(const std::string& folder, const std::string& pattern, char separator)
{
    return folder + separator + pattern;
}
