/*
 * Keeps one pretend file in 4096-byte pages that come into being when first written, beside a
 * 64-bit size and position. Write creates pages and pushes the size out, Extend moves the size
 * alone, and Read gives zeros wherever no page exists. The contents belong to the object, not to a
 * path, and outlive Close, so a test can write, close and open again on the same instance.
 */
#pragma once
// In-memory byte I/O whose end can be moved far out without storing the
// bytes in between: lets tests put a record file right at the 4 GiB limit.

#include "pointdata/genbin2/IFileIO.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <stdexcept>

namespace PointDataTest
{

class SparseMemoryIO : public Kve::GenBin2::IFileIO
{
public:
    bool Open(const std::string& path, bool readOnly, bool truncate, bool* existed) override
    {
        // Set before exists_ changes below, so the caller learns the state before this open.
        if (existed)
            *existed = exists_;
        if (readOnly && !exists_)
            return false;
        if (truncate || !exists_)
        {
            pages_.clear();
            size_ = 0;
        }
        exists_ = true;
        open_ = true;
        readOnly_ = readOnly;
        path_ = path;
        pos_ = 0;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    std::string Path() const override { return path_; }
    std::uint32_t Seek(std::int64_t offset, int whence) override
    {
        std::int64_t base = whence == 0   ? 0
                            : whence == 1 ? static_cast<std::int64_t>(pos_)
                                          : static_cast<std::int64_t>(size_);
        // An unknown whence or a target before byte 0 leaves the position as it was. A target past
        // the end is accepted, and a later Write there leaves a gap that reads as zeros.
        if (whence >= 0 && whence <= 2 && base + offset >= 0)
            pos_ = static_cast<std::uint64_t>(base + offset);
        // The low 32 bits go back: at exactly 4 GiB the result is 0, while pos_ keeps the full
        // value.
        return static_cast<std::uint32_t>(pos_);
    }
    std::uint32_t Tell() override { return static_cast<std::uint32_t>(pos_); }
    void Write(const void* data, std::uint32_t n) override
    {
        if (readOnly_)
            throw std::runtime_error("read only");
        const auto* p = static_cast<const unsigned char*>(data);
        // Each byte looks up its own page, so a write may cross a boundary: two bytes at 4095 land
        // in pages 0 and 1.
        for (std::uint32_t i = 0; i < n; ++i)
            Page(pos_ + i)[(pos_ + i) % kPage] = p[i];
        pos_ += n;
        size_ = std::max(size_, pos_);
    }
    std::uint32_t Read(void* data, std::uint32_t n) override
    {
        // The first test keeps size_ - pos_ from wrapping below zero. With size 10, position 8 and
        // n 4, k is 2.
        const std::uint64_t k = pos_ >= size_ ? 0 : std::min<std::uint64_t>(n, size_ - pos_);
        auto* p = static_cast<unsigned char*>(data);
        for (std::uint64_t i = 0; i < k; ++i)
        {
            auto it = pages_.find((pos_ + i) / kPage);
            p[i] = it == pages_.end() ? 0 : it->second[(pos_ + i) % kPage];
        }
        pos_ += k;
        return static_cast<std::uint32_t>(k);
    }
    void Flush() override {}

    // Makes the file end at size; the bytes in between read as zeros.
    void Extend(std::uint64_t size) { size_ = std::max(size_, size); }
    std::uint64_t Size() const { return size_; }

private:
    static constexpr std::uint64_t kPage = 4096;
    std::array<unsigned char, kPage>& Page(std::uint64_t at)
    {
        auto [it, inserted] = pages_.try_emplace(at / kPage);
        if (inserted)
            it->second.fill(0);
        return it->second;
    }

    std::map<std::uint64_t, std::array<unsigned char, kPage>> pages_;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
    std::string path_;
    bool open_ = false;
    bool exists_ = false;
    bool readOnly_ = false;
};

} // namespace PointDataTest
