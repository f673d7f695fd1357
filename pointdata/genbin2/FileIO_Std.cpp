/*
 * Moves bytes between callers and a stdio FILE through the SeekFileBuffer laid over it. Open sets
 * up both, Read, Write and Seek work on the buffer, and Close takes both down. Read reports
 * failure as a zero count, while Write and Flush throw with the path in the message.
 */
#include "pointdata/genbin2/FileIO_Std.h"

#include <stdexcept>
#include <unistd.h>

namespace Kve::GenBin2
{

namespace
{
constexpr std::uint32_t kChunk = 0x8000;
}

FileIO_Std::~FileIO_Std()
{
    Close();
}

bool FileIO_Std::Open(const std::string& path, bool readOnly, bool truncate, bool* existed)
{
    Close();
    try
    {
        const bool there = ::access(path.c_str(), F_OK) == 0;
        if (existed)
            *existed = there;
        // "rb+" needs an existing file and keeps its content; "wb+" creates a missing file or
        // empties one. A read-only open ignores truncate.
        const char* mode = readOnly ? "rb" : (there && !truncate ? "rb+" : "wb+");
        file_ = std::fopen(path.c_str(), mode);
        if (!file_)
        {
            path_.clear();
            return false;
        }
        buffer_ = std::make_unique<SeekFileBuffer>(file_, kChunk);
        readOnly_ = readOnly;
        path_ = path;
        return true;
    }
    catch (const std::exception&)
    {
        // If making the buffer throws, file_ is already open, so Close has to release it.
        Close();
        path_.clear();
        return false;
    }
}

void FileIO_Std::Close()
{
    // The buffer works on file_, so its pending bytes go out and it is destroyed before fclose.
    // The sync result is dropped here; call Flush first where a write error must be noticed.
    if (buffer_)
    {
        buffer_->pubsync();
        buffer_.reset();
    }
    if (file_)
    {
        std::fclose(file_);
        file_ = nullptr;
    }
}

std::uint32_t FileIO_Std::Tell()
{
    return buffer_ ? static_cast<std::uint32_t>(buffer_->Position()) : 0;
}

// Any offset moves, -1 included: "stay where you are" is whence 1 with 0.
std::uint32_t FileIO_Std::Seek(std::int64_t offset, int whence)
{
    // dirs has three entries, so another whence leaves the cursor where it is.
    if (!buffer_ || whence < 0 || whence > 2)
        return Tell();
    static constexpr std::ios_base::seekdir dirs[] = {std::ios_base::beg, std::ios_base::cur,
                                                      std::ios_base::end};
    buffer_->pubseekoff(offset, dirs[whence], std::ios_base::in | std::ios_base::out);
    return Tell();
}

std::uint32_t FileIO_Std::Read(void* data, std::uint32_t n)
{
    if (!buffer_)
        return 0;
    try
    {
        return static_cast<std::uint32_t>(buffer_->sgetn(static_cast<char*>(data), n));
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

void FileIO_Std::Write(const void* data, std::uint32_t n)
{
    if (!buffer_ || readOnly_)
        throw std::runtime_error("write to a file opened for reading: " + path_);
    if (buffer_->sputn(static_cast<const char*>(data), n) != static_cast<std::streamsize>(n))
        throw std::runtime_error("cannot write to " + path_);
}

void FileIO_Std::Flush()
{
    if (buffer_ && buffer_->pubsync() != 0)
        throw std::runtime_error("cannot flush " + path_);
}

} // namespace Kve::GenBin2
