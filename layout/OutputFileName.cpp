// Output file names: a pattern of free text, "%" time codes and "#" name
// codes expanded into the path of the file to write.

#include "layout/CQOutput.h"
#include "core/AnsiText.h"
#include "core/StoredPathOnDisk.h"
#include "layout/LayoutText.h"
#include "layout/LayoutTimeTexts.h"

#include <filesystem>

namespace
{
// A time code whose text holds another "%" is examined again; this bounds
// the passes for patterns that would otherwise never settle.
constexpr int kMaxTimeCodePasses = 256;

// Expands the time codes in place; false when the pattern is refused.
bool ExpandTimeCodes(std::string& name, const CKVETime& time)
{
    int passes = 0;
    for (std::size_t at = name.find('%'); at != std::string::npos && at + 1 < name.size(); at = name.find('%'))
    {
        if (++passes > kMaxTimeCodePasses)
            return false;
        const std::string code = name.substr(at, 2);
        // Seconds in a file name would open a new file every second.
        if (code == "%S")
            return false;
        const std::string text = LayoutTime::FormatMask(time, code);
        // A code the time formatting does not know comes back as itself.
        if (text.empty() || text == code)
            return false;
        ReplaceAll(name, code, text);
    }
    return true;
}
} // namespace

std::string CQOutput::BuildFileName(const CKVETime& time, const std::string& projectName,
                                    const std::string& storageFile, const std::string& mainLine,
                                    const std::string& layoutFile, const std::string& triggerSystem,
                                    std::int32_t sequenceNumber, std::int32_t counter, const std::string& jobNumber)
{
    // The name is built as the disk names it: the pattern and the folder are
    // the layout's 8-bit texts and are converted here, once; the names come
    // in as the disk or the database has them, in UTF-8, so that a letter
    // no 8-bit text holds (a project "Łeba") reaches the file name too.
    std::string name = Kve::AnsiToUtf8(fileNamePattern);
    if (!ExpandTimeCodes(name, time))
        return {};
    const std::string sequence = std::to_string(sequenceNumber);
    const std::string count = std::to_string(counter);
    const std::pair<const char*, const std::string*> codes[] = {
        {"#P", &projectName}, {"#p", &projectName}, {"#S", &storageFile},   {"#s", &storageFile},
        {"#L", &mainLine},    {"#l", &mainLine},    {"#X", &layoutFile},    {"#x", &layoutFile},
        {"#T", &triggerSystem}, {"#t", &triggerSystem}, {"#Q", &sequence}, {"#q", &sequence},
        {"#C", &count},       {"#c", &count},       {"#J", &jobNumber},     {"#j", &jobNumber},
    };
    for (auto [code, text] : codes)
        ReplaceAll(name, code, *text);
    for (char& c : name)
        if (std::string_view("\\?*/&:><\"|").find(c) != std::string_view::npos)
            c = ' ';
    if (name == "." || name == ".." || name.empty())
        return {};
    // Stored folders may hold Windows separators.
    std::string folderPath = folder;
    ReplaceAll(folderPath, "\\", "/");
    folderPath = Kve::StoredPathOnDisk(folderPath);
    const std::string path = (std::filesystem::path(folderPath) / name).string();
    outputPath = path;
    return path;
}
