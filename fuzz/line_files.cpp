// Line files as a survey session reads them: the first byte chooses the
// reader, the rest is the file. 'E': a project of the CAD/terrain engine
// (the rest as rows, see fuzz/SqlRows.h, in the engine's own schema); any
// other: a Bfz CAD file. Layers of WGS 84 positions go through a converter
// that refuses positions off the globe, as the session's does. The lines
// made are walked whole.

#include "fuzz/EngineProject.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/SqlRows.h"
#include "surveysession/LineFileReaders.h"

#include <cmath>
#include <string_view>

namespace
{

bool ToGrid(double& x, double& y, double&)
{
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 180 || std::fabs(y) > 90)
        return false;
    x *= 111320.0;
    y *= 110540.0;
    return true;
}

void Walk(const LineFileContents& contents)
{
    double sum = 0;
    for (const CSurveyLine& line : contents.Lines)
        for (const auto& section : line.Sections())
            sum += static_cast<double>(sizeof section);
    (void)sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    LineFileContents contents;
    contents.ToGrid = ToGrid;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 'E')
    {
        const std::string path = KveFuzz::ScratchFolder() + "/lines.pro";
        KveFuzz::DatabaseFromRows(KveFuzz::EmptyEngineProject(), path, rest);
        (void)ReadEngineLineFile(path, contents);
    }
    else
    {
        const KveFuzz::MemoryFile file(rest);
        (void)ReadBfzLineFile(file.Path(), contents);
    }
    Walk(contents);
    return 0;
}
