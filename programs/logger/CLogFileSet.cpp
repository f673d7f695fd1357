/*
 * Keeps open files in a map by exact name and moves a closed one whose text is still locked out to
 * a waiting list. Flushing retries both groups; a waiting file is destroyed once its text is out,
 * and that destruction closes and transfers it. Reopening a waiting name takes the same object
 * back into the map. CloseAll empties the map first, then retries the waiting list until the
 * deadline and finishes what remains.
 */
#include "programs/logger/CLogFileSet.h"

#include "core/Klog.h"
#include "core/StoredPathOnDisk.h"
#include "layout/CQOutput.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <thread>

namespace Kve::Logger
{

namespace
{
bool SameNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter because tolower is undefined for negative char values, as in non-ASCII names.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
} // namespace

bool CLogFileSet::OpenLogFile(const CQOutput& output, const std::vector<const CQOutput*>& outputs,
                              std::int32_t recordingState, std::int32_t asciiLoggingState)
{
    const std::string& name = output.outputPath;
    if (name.empty()) return false;
    if (files_.count(name)) return true;
    // The name is back while its old file still waits for its lock: that
    // file goes on, so its held-back text stays ahead of the new.
    const auto waiting = std::find_if(closing_.begin(), closing_.end(),
                                      [&](const std::unique_ptr<CLogFile>& file) { return file->Path() == name; });
    if (waiting != closing_.end())
    {
        // The object returns with its descriptor, held-back text and transfer settings; the
        // overwrite flag is not applied, so nothing already written is emptied.
        files_[name] = std::move(*waiting);
        closing_.erase(waiting);
        return true;
    }
    // (the layout holds its names in its own character set, the disk UTF-8)
    auto file = std::make_unique<CLogFile>(name, (output.outputFlags & CQOutput::FlagOverwrite) != 0);
    // Read now because the move into the map leaves the pointer null.
    const bool opened = file->IsOpen();
    if (opened)
    {
        file->backup.SetTransferFolder(CBackup::KindGenericLog, StoredPathOnDisk(output.transferFolder));
        // Modes other than 1 and 2 become 0, with which Close skips the transfer.
        file->backup.BackupMethod = output.transferMode == 1 || output.transferMode == 2 ? output.transferMode : 0;
        file->backup.BackupVerbose = 1;
        files_[name] = std::move(file);
        Klog::Write(Klog::Info, "--- Log File %s opened successfully", name.c_str());
    }
    else
        Klog::Write(Klog::Warning, "--- Could not open log file %s", name.c_str());
    CloseUnneededFiles(outputs, recordingState, asciiLoggingState);
    return opened;
}

// The set keeps ownership: the pointer holds only until the file is closed. A file on the waiting
// list is not found and gives null.
CLogFile* CLogFileSet::Find(const std::string& name)
{
    const auto found = files_.find(name);
    return found == files_.end() ? nullptr : found->second.get();
}

void CLogFileSet::CloseFile(std::string name)
{
    const auto found = files_.find(name);
    if (found == files_.end()) return;
    // Taken out of the map before the erase, which would otherwise destroy the file and send its
    // held-back text to the side file at once.
    std::unique_ptr<CLogFile> file = std::move(found->second);
    files_.erase(found);
    // Text held back by a lock belongs to this file, whatever the file
    // name has become since: it waits for the lock beside the set.
    if (file->Flush()) file.reset(); // closes and transfers
    else closing_.push_back(std::move(file));
    Klog::Write(Klog::Info, "--- Closing %s. No longer needed!",
                std::filesystem::path(name).filename().string().c_str());
}

void CLogFileSet::CloseUnneededFiles(const std::vector<const CQOutput*>& outputs, std::int32_t recordingState,
                                     std::int32_t asciiLoggingState)
{
    for (const CQOutput* output : outputs)
    {
        // Also skips a file that an earlier output in this loop has already closed.
        if (!files_.count(output->outputPath)) continue;
        if (((output->outputFlags & CQOutput::FlagActiveRecording) && recordingState == 0) ||
            ((output->outputFlags & CQOutput::FlagActiveEventing) && asciiLoggingState != 1))
            CloseFile(output->outputPath);
    }
    // Names are collected first because CloseFile erases from the map, which would invalidate the
    // iterator of a running loop.
    std::vector<std::string> unnamed;
    for (const auto& [name, file] : files_)
        if (std::none_of(outputs.begin(), outputs.end(),
                         [&](const CQOutput* o) { return SameNoCase(o->outputPath, name); }))
            unnamed.push_back(name);
    for (const std::string& name : unnamed) CloseFile(name);
}

void CLogFileSet::FlushHeldBack()
{
    for (auto& [name, file] : files_) file->Flush();
    for (auto file = closing_.begin(); file != closing_.end();)
        if ((*file)->Flush())
        {
            file->reset(); // closes and transfers
            // erase yields the next element, so only the other branch advances.
            file = closing_.erase(file);
        }
        else
            ++file;
}

void CLogFileSet::Finish(std::unique_ptr<CLogFile> file)
{
    // The side file is tried only while the lock still blocks. Either way nothing stays held back,
    // so the reset below cannot write it again. The flag is never cleared, and the program's exit
    // code depends on it.
    if (!file->Flush() && !file->KeepPendingAside()) linesLost_ = true;
    file.reset(); // closes and transfers
}

void CLogFileSet::CloseAll(std::chrono::milliseconds wait)
{
    while (!files_.empty()) CloseFile(files_.begin()->first);
    // A steady clock keeps the wait's length when the wall clock is corrected.
    const auto until = std::chrono::steady_clock::now() + wait;
    // Flushes once even with a wait of 0. With 50 ms the tries fall at about 0, 20, 40 and 60 ms,
    // the last one after the deadline.
    for (FlushHeldBack(); !closing_.empty() && std::chrono::steady_clock::now() < until; FlushHeldBack())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto& file : closing_) Finish(std::move(file));
    // Finish has left null pointers behind; they must go so that HeldBackCount() drops to 0 and no
    // later flush dereferences them.
    closing_.clear();
}

} // namespace Kve::Logger
