/*
 * The buffer's get area covers the whole byte range from construction on, so reading needs no
 * refill and seeking just moves the get pointer. The bytes must outlive the stream.
 */
#pragma once
// An input stream over bytes held elsewhere (not copied), seekable both
// ways: lets the object-stream readers parse a file read into memory.

#include <istream>
#include <streambuf>
#include <string_view>

namespace Kve::bfz
{
class memory_buffer : public std::streambuf
{
public:
    explicit memory_buffer(std::string_view bytes)
    {
        // setg takes non-const pointers; no put area is set up, so nothing is written through
        // them.
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        if (!(which & std::ios_base::in))
            return pos_type(off_type(-1));
        off_type base = dir == std::ios_base::beg   ? 0
                        : dir == std::ios_base::cur ? gptr() - eback()
                                                    : egptr() - eback();
        const off_type target = base + off;
        // Over 10 bytes, target 10 is the valid end position; 11 fails and leaves the position
        // unchanged.
        if (target < 0 || target > egptr() - eback())
            return pos_type(off_type(-1));
        setg(eback(), eback() + target, egptr());
        return pos_type(target);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
    {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }
};

// The buffer is the first base, so it is constructed before the istream receives its pointer.
class memory_istream : private memory_buffer, public std::istream
{
public:
    explicit memory_istream(std::string_view bytes) : memory_buffer(bytes), std::istream(this) {}
};
} // namespace Kve::bfz
