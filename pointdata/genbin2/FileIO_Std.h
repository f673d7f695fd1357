/*
 * Holds a FILE and the buffer over it, which Open creates together and Close releases together. An
 * object that was never opened counts as read-only.
 */
#pragma once
// Byte I/O over a stdio FILE through a SeekFileBuffer of two 32 KiB chunks.

#include "pointdata/genbin2/IFileIO.h"
#include "pointdata/genbin2/SeekFileBuffer.h"

#include <cstdio>
#include <memory>

namespace Kve::GenBin2
{

class FileIO_Std : public IFileIO
{
public:
    ~FileIO_Std() override;

    bool Open(const std::string& path, bool readOnly, bool truncate, bool* existed) override;
    void Close() override;
    bool IsOpen() const override { return file_ != nullptr; }
    std::string Path() const override { return path_; }
    std::uint32_t Seek(std::int64_t offset, int whence) override;
    std::uint32_t Tell() override;
    void Write(const void* data, std::uint32_t n) override;
    std::uint32_t Read(void* data, std::uint32_t n) override;
    void Flush() override;

private:
    bool readOnly_ = true;
    std::string path_;
    std::FILE* file_ = nullptr;
    // Tell, Seek, Read, Write and Flush test this pointer rather than file_, so each has a defined
    // result on a closed object.
    std::unique_ptr<SeekFileBuffer> buffer_;
};

} // namespace Kve::GenBin2
