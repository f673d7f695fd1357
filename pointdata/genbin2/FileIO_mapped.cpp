/*
 * Reads a mapped file by copying from the mapping at position_, which Seek keeps between 0 and the
 * file size. Nothing here changes the file, and an open that asks for writing or truncation is
 * refused.
 */
#include "pointdata/genbin2/FileIO_mapped.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace Kve::GenBin2
{

FileIO_mapped::~FileIO_mapped()
{
    Close();
}

bool FileIO_mapped::Open(const std::string& path, bool readOnly, bool truncate, bool* existed)
{
    Close();
    std::error_code ec;
    const bool there = std::filesystem::is_regular_file(path, ec);
    if (existed)
        *existed = there;
    if (!there || !readOnly || truncate)
        return false;
    try
    {
        // An empty file cannot be mapped; it is open with nothing to read.
        if (std::filesystem::file_size(path, ec) > 0 && !ec)
            map_.open(path);
        else if (ec)
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    // Kept apart from map_.is_open(), which stays false for an empty file.
    open_ = true;
    position_ = 0;
    path_ = path;
    return true;
}

void FileIO_mapped::Close()
{
    if (map_.is_open())
        map_.close();
    open_ = false;
}

std::uint32_t FileIO_mapped::Seek(std::int64_t offset, int whence)
{
    const auto aim = SeekTarget(offset, whence, position_, [this]() -> std::optional<std::int64_t>
                                { return static_cast<std::int64_t>(Size()); });
    if (!aim)
        return position_;
    // In a file of 1000 bytes, a target of 1050 becomes 1000 and one of -20 becomes 0.
    const std::int64_t target = std::clamp<std::int64_t>(*aim, 0, static_cast<std::int64_t>(Size()));
    position_ = static_cast<std::uint32_t>(target);
    return position_;
}

std::uint32_t FileIO_mapped::Read(void* data, std::uint32_t n)
{
    // All or nothing: 16 bytes asked with 10 left gives 0 and the cursor stays. The sum is 64-bit
    // so that it cannot wrap.
    if (static_cast<std::uint64_t>(position_) + n > Size())
        return 0;
    if (n > 0)
        std::memcpy(data, map_.data() + position_, n);
    position_ += n;
    return n;
}

} // namespace Kve::GenBin2
