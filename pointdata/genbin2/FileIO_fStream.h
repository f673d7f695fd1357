#pragma once
// Byte I/O over a standard-library file buffer with a 128 KiB buffer; a file
// opened for reading only is read through a page-aligned read-ahead window
// instead (the file buffer reads into a misaligned buffer from drifting
// offsets, and a skip costs a copy or a seek).

#include "pointdata/genbin2/IFileIO.h"
#include "core/ReadAheadWindow.h"

#include <fstream>
#include <memory>
#include <vector>

namespace Kve::GenBin2
{

class FileIO_fStream : public IFileIO
{
public:
    FileIO_fStream();
    ~FileIO_fStream() override;

    bool Open(const std::string& path, bool readOnly, bool truncate, bool* existed) override;
    void Close() override;
    bool IsOpen() const override;
    std::string Path() const override { return path_; }
    std::uint32_t Seek(std::int64_t offset, int whence) override;
    std::uint32_t Tell() override;
    void Write(const void* data, std::uint32_t n) override;
    std::uint32_t Read(void* data, std::uint32_t n) override;
    const char* ReadInPlace(std::uint32_t n) override;
    char* LendInPlace(std::uint32_t n, std::shared_ptr<char>& owner) override;
    const char* SkipThenReadInPlace(std::uint32_t skip, std::uint32_t n,
                                    std::uint32_t& at) override;
    void Flush() override;

private:
    enum class LastOp
    {
        None,
        Read,
        Write
    };
    // A file buffer may not switch between reading and writing without a
    // positioning call in between.
    void Reposition();

    bool OpenForReading(const std::string& path);
    std::uint32_t SeekForReading(std::int64_t offset, int whence);

    bool readOnly_ = true;
    std::string path_;
    // The read-only form: its descriptor and window.
    int fd_ = -1;
    DescriptorSource source_;
    std::uint64_t opening_ = 0;
    std::unique_ptr<ReadAheadWindow> window_;
    std::unique_ptr<std::filebuf> buf_;
    std::vector<char> storage_;
    LastOp last_ = LastOp::None;
    bool atEof_ = false;
    // Tracked here: asking the buffer costs a system call.
    std::uint64_t pos_ = 0;
};

} // namespace Kve::GenBin2
