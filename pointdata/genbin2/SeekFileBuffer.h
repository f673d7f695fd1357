#pragma once
// Stream buffer over a stdio FILE with one buffer of two chunks for reading
// and writing alike, so that the short back-and-forth seeks of record linking
// (4-byte link updates just behind the end of the file) stay in memory.

#include <cstdint>
#include <cstdio>
#include <streambuf>
#include <vector>

namespace Kve::GenBin2
{

class SeekFileBuffer : public std::streambuf
{
public:
    // chunk is rounded up to an even number; the buffer holds two chunks.
    // The FILE stays owned by the caller; its own buffering is switched off.
    SeekFileBuffer(std::FILE* file, std::uint32_t chunk);
    ~SeekFileBuffer() override;

    std::uint64_t Position() const { return bufPos_ + cur_; }
    std::uint64_t KnownEnd() const;

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type underflow() override;
    int_type uflow() override;
    int_type overflow(int_type c) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    int sync() override;

private:
    bool WriteOut();
    bool Refill();
    void MakeRoom();

    std::FILE* file_;
    std::size_t chunk_;
    std::vector<char> buf_;
    std::uint64_t bufPos_ = 0; // file position of buf_[0]
    std::size_t valid_ = 0;    // bytes of buf_ that hold file content
    std::size_t cur_ = 0;      // current position inside buf_
    std::size_t dirtyLo_ = 0;  // changed bytes not yet written: [dirtyLo_, dirtyHi_)
    std::size_t dirtyHi_ = 0;
    std::uint64_t knownEnd_ = 0;
};

} // namespace Kve::GenBin2
