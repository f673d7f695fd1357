#pragma once
// Read-only byte I/O over a memory-mapped file: reads copy from the mapping
// without system calls.

#include "pointdata/genbin2/IFileIO.h"

#include <boost/iostreams/device/mapped_file.hpp>

namespace Kve::GenBin2
{

class FileIO_mapped : public IFileIO
{
public:
    ~FileIO_mapped() override;

    // Only readOnly opens of existing files without truncate succeed.
    bool Open(const std::string& path, bool readOnly, bool truncate, bool* existed) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    std::string Path() const override { return path_; }
    std::uint32_t Seek(std::int64_t offset, int whence) override;
    std::uint32_t Tell() override { return position_; }
    void Write(const void*, std::uint32_t) override {}
    std::uint32_t Read(void* data, std::uint32_t n) override;
    void Flush() override {}

private:
    std::uint64_t Size() const { return map_.is_open() ? map_.size() : 0; }

    std::string path_;
    boost::iostreams::mapped_file_source map_;
    bool open_ = false;
    std::uint32_t position_ = 0;
};

} // namespace Kve::GenBin2
