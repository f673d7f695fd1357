#pragma once
// The logger's open log files, one per distinct full file name: opened the
// first time an output due for writing names it, closed and transferred
// when no output needs it any more. A closed file whose text is still held
// back by another process's lock stays open beside the set until the text
// is written, or until the exit gives up on it.
#include "programs/logger/CLogFile.h"

#include <chrono>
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
    /// Writes the text held back for each file, open or closed, whose lock
    /// is free; a closed file is transferred once its text is written.
    void FlushHeldBack();
    /// Closes every file; text held back by a lock is waited for up to
    /// `wait`, then kept beside its file (and said so).
    void CloseAll(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    std::size_t Count() const { return files_.size(); }
    /// Closed files whose text still waits for their lock.
    std::size_t HeldBackCount() const { return closing_.size(); }
    /// True once text held back for a file could be kept nowhere.
    bool LinesLost() const { return linesLost_; }

private:
    void CloseFile(std::string name); // by value: callers pass keys of the map
    void Finish(std::unique_ptr<CLogFile> file);

    std::map<std::string, std::unique_ptr<CLogFile>> files_;
    std::vector<std::unique_ptr<CLogFile>> closing_;
    bool linesLost_ = false;
};

} // namespace Kve::Logger
