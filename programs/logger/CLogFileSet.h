#pragma once
// The logger's open log files, one per distinct full file name: opened the
// first time an output due for writing names it, closed and transferred
// when no output needs it any more.
#include "programs/logger/CLogFile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CQOutput;

namespace Kve::Logger
{

class CLogFileSet
{
public:
    /// Opens the output's current file when it is not open yet; true when
    /// it is open. Closes the files no output needs afterwards.
    bool OpenLogFile(const CQOutput& output, const std::vector<const CQOutput*>& outputs,
                     std::int32_t recordingState, std::int32_t asciiLoggingState);
    CLogFile* Find(const std::string& name);
    /// Closes every file whose output's flags no longer allow it (0x2 while
    /// not recording, 0x10 while logging is not started), then every file
    /// that no output names (compared without regard to case).
    void CloseUnneededFiles(const std::vector<const CQOutput*>& outputs, std::int32_t recordingState,
                            std::int32_t asciiLoggingState);
    void CloseAll();
    std::size_t Count() const { return files_.size(); }

private:
    void CloseFile(std::string name); // by value: callers pass keys of the map

    std::map<std::string, std::unique_ptr<CLogFile>> files_;
};

} // namespace Kve::Logger
