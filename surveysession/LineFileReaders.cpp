#include "surveysession/LineFileReaders.h"

#include "core/Klog.h"

namespace
{
LineFileReader g_bfzReader;
LineFileReader g_engineReader;

// No CAD object model or engine adapter is linked into this library yet:
// the built-in readers report a file they cannot read.
bool NoBfzReader(const std::string& path, LineFileContents& contents)
{
    Klog::Write(Klog::Warning, "Line file %s: Bfz CAD files cannot be read here", path.c_str());
    contents.Complete = false;
    return true;
}

bool NoEngineReader(const std::string& path, LineFileContents&)
{
    Klog::Write(Klog::Warning, "Line file %s: CAD-engine projects cannot be opened here", path.c_str());
    return false;
}
} // namespace

LineFileReader SetBfzLineReader(LineFileReader reader)
{
    std::swap(g_bfzReader, reader);
    return reader;
}

LineFileReader SetEngineLineReader(LineFileReader reader)
{
    std::swap(g_engineReader, reader);
    return reader;
}

bool ReadBfzLineFile(const std::string& path, LineFileContents& contents)
{
    return g_bfzReader ? g_bfzReader(path, contents) : NoBfzReader(path, contents);
}

bool ReadEngineLineFile(const std::string& path, LineFileContents& contents)
{
    return g_engineReader ? g_engineReader(path, contents) : NoEngineReader(path, contents);
}
