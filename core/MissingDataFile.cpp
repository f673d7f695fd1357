#include "core/MissingDataFile.h"

#include "core/ProgramInfo.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace Kve
{
namespace
{

std::mutex g_mutex;
std::set<std::string>& Reported()
{
    static std::set<std::string> files;
    return files;
}

} // namespace

std::string MissingDataFileText(const std::string& file, const std::vector<std::string>& places)
{
    std::string text = GetModuleFileTitle(true) + ": the data file " + file + " is missing (looked in ";
    if (places.empty())
        text += "no folder: none is known";
    for (std::size_t i = 0; i < places.size(); ++i)
        text += (i ? ", " : "") + places[i];
    return text + ")";
}

void ReportMissingDataFile(const std::string& file, const std::vector<std::string>& places)
{
    const std::lock_guard guard(g_mutex);
    if (!Reported().insert(file).second)
        return;
    std::fprintf(stderr, "%s\n", MissingDataFileText(file, places).c_str());
    std::fflush(stderr);
}

bool AnyDataFileMissing()
{
    const std::lock_guard guard(g_mutex);
    return !Reported().empty();
}

} // namespace Kve
