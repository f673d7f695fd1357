#include "pointdata/genbin2/SeekFileBuffer.h"

#include <algorithm>
#include <cstring>
#include <sys/types.h>

namespace Kve::GenBin2
{

SeekFileBuffer::SeekFileBuffer(std::FILE* file, std::uint32_t chunk)
    : file_(file), chunk_(std::max<std::uint32_t>(2, (chunk + 1u) & ~1u)), buf_(2 * chunk_)
{
    std::setvbuf(file_, nullptr, _IONBF, 0);
    const off_t here = ftello(file_);
    if (fseeko(file_, 0, SEEK_END) == 0)
    {
        const off_t end = ftello(file_);
        knownEnd_ = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    }
    fseeko(file_, here < 0 ? 0 : here, SEEK_SET);
}

SeekFileBuffer::~SeekFileBuffer()
{
    WriteOut();
}

std::uint64_t SeekFileBuffer::KnownEnd() const
{
    return std::max<std::uint64_t>(knownEnd_, bufPos_ + valid_);
}

bool SeekFileBuffer::WriteOut()
{
    if (dirtyHi_ <= dirtyLo_)
        return true;
    const std::size_t n = dirtyHi_ - dirtyLo_;
    bool ok = fseeko(file_, static_cast<off_t>(bufPos_ + dirtyLo_), SEEK_SET) == 0 &&
              std::fwrite(buf_.data() + dirtyLo_, 1, n, file_) == n;
    if (ok)
        knownEnd_ = std::max<std::uint64_t>(knownEnd_, bufPos_ + dirtyHi_);
    dirtyLo_ = dirtyHi_ = 0;
    return ok;
}

// Reads the file from the current position into a fresh buffer.
bool SeekFileBuffer::Refill()
{
    if (!WriteOut())
        return false;
    bufPos_ += cur_;
    cur_ = valid_ = 0;
    if (fseeko(file_, static_cast<off_t>(bufPos_), SEEK_SET) != 0)
        return false;
    valid_ = std::fread(buf_.data(), 1, buf_.size(), file_);
    std::clearerr(file_);
    return valid_ > 0;
}

// Called with a full buffer: writes out and keeps the second chunk, so that a
// short seek back still lands in memory.
void SeekFileBuffer::MakeRoom()
{
    WriteOut();
    const std::size_t keep = std::min(chunk_, valid_);
    const std::size_t drop = valid_ - keep;
    std::memmove(buf_.data(), buf_.data() + drop, keep);
    bufPos_ += drop;
    cur_ -= drop;
    valid_ = keep;
}

std::streamsize SeekFileBuffer::xsgetn(char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n)
    {
        if (cur_ >= valid_ && !Refill())
            break;
        const std::size_t k =
            std::min<std::size_t>(valid_ - cur_, static_cast<std::size_t>(n - done));
        std::memcpy(s + done, buf_.data() + cur_, k);
        cur_ += k;
        done += static_cast<std::streamsize>(k);
    }
    return done;
}

std::streamsize SeekFileBuffer::xsputn(const char* s, std::streamsize n)
{
    std::streamsize done = 0;
    while (done < n)
    {
        if (cur_ >= buf_.size())
            MakeRoom();
        const std::size_t k =
            std::min<std::size_t>(buf_.size() - cur_, static_cast<std::size_t>(n - done));
        std::memcpy(buf_.data() + cur_, s + done, k);
        if (dirtyHi_ <= dirtyLo_)
        {
            dirtyLo_ = cur_;
            dirtyHi_ = cur_ + k;
        }
        else
        {
            dirtyLo_ = std::min(dirtyLo_, cur_);
            dirtyHi_ = std::max(dirtyHi_, cur_ + k);
        }
        cur_ += k;
        valid_ = std::max(valid_, cur_);
        done += static_cast<std::streamsize>(k);
    }
    return done;
}

SeekFileBuffer::int_type SeekFileBuffer::underflow()
{
    if (cur_ >= valid_ && !Refill())
        return traits_type::eof();
    return traits_type::to_int_type(buf_[cur_]);
}

SeekFileBuffer::int_type SeekFileBuffer::uflow()
{
    const int_type c = underflow();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        ++cur_;
    return c;
}

SeekFileBuffer::int_type SeekFileBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

SeekFileBuffer::pos_type SeekFileBuffer::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode)
{
    if (dir == std::ios_base::cur && off == 0)
        return pos_type(static_cast<off_type>(Position()));
    std::int64_t target;
    if (dir == std::ios_base::beg)
        target = off;
    else if (dir == std::ios_base::cur)
        target = static_cast<std::int64_t>(Position()) + off;
    else
        target = static_cast<std::int64_t>(KnownEnd()) + off;
    if (target < 0)
        return pos_type(off_type(-1));
    const auto t = static_cast<std::uint64_t>(target);
    if (t >= bufPos_ && t <= bufPos_ + valid_)
    {
        cur_ = static_cast<std::size_t>(t - bufPos_);
        return pos_type(static_cast<off_type>(t));
    }
    const std::uint64_t end = KnownEnd();
    const bool written = WriteOut();
    knownEnd_ = std::max(knownEnd_, end);
    bufPos_ = t;
    cur_ = valid_ = 0;
    if (!written || fseeko(file_, static_cast<off_t>(t), SEEK_SET) != 0)
        return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(t));
}

SeekFileBuffer::pos_type SeekFileBuffer::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

int SeekFileBuffer::sync()
{
    const bool ok = WriteOut();
    return ok && std::fflush(file_) == 0 ? 0 : -1;
}

} // namespace Kve::GenBin2
