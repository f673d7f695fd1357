/*
 * Reads and writes a container file made of a text header and a chain of blocks with 32-byte
 * headers, and codes the georeference payload. File access uses pread and pwrite with explicit
 * offsets, so m_position is the stream position and the descriptor's own offset plays no part. A
 * reader calls open, read_header, then next_block before each payload; next_block leaves the
 * version, byte order and size that the georeference reader relies on. A writer calls
 * write_header, then begin_block, write and end_block for each block; end_block goes back to fill
 * in the size.
 */
#include "cad/BfzContainer.h"

#include "core/FileUtilities.h"
#include "core/LittleEndian.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Kve
{

namespace
{
constexpr std::size_t block_header_size = 32;
constexpr std::size_t longest_header_line = 126;
constexpr int most_blocks_searched = 1000;

// GetLE followed by a swap reads a big-endian field: bytes 00 00 00 20 come out of GetLE as
// 0x20000000 and leave here as 32. The swap works on the copy, so the header bytes stay as they
// were.
template <typename T> T swapped_if(T v, bool swap)
{
    if (swap)
        SwapBytes(&v, sizeof v, 1);
    return v;
}
} // namespace

// The result of close() is lost here; a writer that must know whether the last header and the
// flush succeeded has to call close() itself.
bfz_container::~bfz_container()
{
    close();
}

int bfz_container::open(const std::string& path, std::ios_base::openmode mode)
{
    // Finishes a file still open, with its header rewrite and flush, before the object takes on
    // another one. This happens even when the new open then fails.
    close();
    if (path.empty())
        return -1;
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    // The size limit holds for input only; a file opened for output may be larger, and close()
    // then marks it.
    const bool output = (mode & std::ios::out) != 0;
    if (!output && st.st_size > bfz_size_limit)
        return -2;
    const int fd = ::open(path.c_str(), (output ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return -1;
    m_fd = fd;
    m_writable = output;
    m_path = path;
    m_position = 0;
    m_block_start = -1;
    m_comments.clear();
    m_version_text = "2.1";
    return 0;
}

// The order of the tests decides mixed modes: "r" without "+" wins over the rest, so "rw" opens
// for reading only, and "w" wins over "a". Each writing mode ends in the same read-write open,
// because patching a block header has to read it first.
int bfz_container::open(const std::string& path, const std::string& mode)
{
    const bool read = mode.find_first_of("rR") != std::string::npos;
    const bool write = mode.find_first_of("wW") != std::string::npos;
    const bool plus = mode.find('+') != std::string::npos;
    const bool append = mode.find_first_of("aA") != std::string::npos;
    auto create_or_empty = [&path]() {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    if (read && !plus)
        return open(path, std::ios::in | std::ios::binary);
    if (write)
    {
        if (!path.empty() && !create_or_empty())
            return -1;
        return open(path, std::ios::in | std::ios::out | std::ios::binary);
    }
    if (read) // "r+"
        return open(path, std::ios::in | std::ios::out | std::ios::binary);
    if (append)
    {
        struct stat st
        {
        };
        if (!path.empty() && ::stat(path.c_str(), &st) != 0 && !create_or_empty())
            return -1;
        const int result = open(path, std::ios::in | std::ios::out | std::ios::binary);
        // Only the starting position is at the end. The file is not opened with O_APPEND, so a
        // later seek can go back and overwrite, which end_block needs to patch sizes.
        if (result == 0)
            m_position = length();
        return result;
    }
    return -1; // binary alone opens nothing
}

// Neither the sign of the count nor the end of the file is checked; after a skip past the end,
// next_block answers 0.
int bfz_container::skip(std::int64_t count)
{
    if (m_fd < 0)
        return -1;
    m_position += count == 0 ? m_block_size : count;
    return 0;
}

// Loops because pread may deliver fewer bytes than asked for. End of file before n bytes counts as
// failure, and m_position is left to the caller.
bool bfz_container::pread_all(void* bytes, std::size_t n, std::int64_t at) const
{
    std::size_t done = 0;
    while (done < n)
    {
        const ssize_t got = ::pread(m_fd, static_cast<char*>(bytes) + done, n - done,
                                    at + static_cast<std::int64_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool bfz_container::read(void* bytes, std::size_t item_size, std::size_t count)
{
    if (m_fd < 0)
        return false;
    const std::size_t n = item_size * count;
    // On failure the position stays put, though the buffer may already be partly filled.
    if (!pread_all(bytes, n, m_position))
        return false;
    m_position += static_cast<std::int64_t>(n);
    return true;
}

bool bfz_container::write(const void* bytes, std::size_t item_size, std::size_t count)
{
    if (m_fd < 0 || !m_writable)
        return false;
    const std::size_t n = item_size * count;
    std::size_t done = 0;
    while (done < n)
    {
        const ssize_t put = ::pwrite(m_fd, static_cast<const char*>(bytes) + done, n - done,
                                     m_position + static_cast<std::int64_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    // Moves on only after the last byte is out; a failed write leaves the position at its start,
    // with some bytes possibly in the file.
    m_position += static_cast<std::int64_t>(n);
    return true;
}

bool bfz_container::seek(std::int64_t offset, std::ios_base::seekdir origin)
{
    if (m_fd < 0)
        return false;
    std::int64_t target = offset;
    if (origin == std::ios::cur)
        target = m_position + offset;
    else if (origin == std::ios::end)
        target = length() + offset;
    // A target past the end is allowed; a later write there extends the file.
    if (target < 0)
        return false;
    m_position = target;
    return true;
}

std::int64_t bfz_container::length() const
{
    struct stat st
    {
    };
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool bfz_container::flush()
{
    // A read-only file has nothing to sync and succeeds at once.
    return m_fd >= 0 && (!m_writable || ::fsync(m_fd) == 0);
}

int bfz_container::read_header(bool no_search, bool restore)
{
    if (m_fd < 0)
        return 1;
    const std::int64_t start = m_position;
    m_position = 0;
    m_comments.clear();

    // Read in chunks: a damaged header without its end line runs on to the
    // end of the file, which byte-by-byte reads would make take for ever.
    char chunk[4096];
    // m_position counts characters handed out, not bytes fetched. When the chunk is used up it is
    // therefore the offset of the next fetch, and after an end line closing at byte 60 it is 60
    // although up to 4096 bytes were read.
    std::size_t chunk_length = 0, chunk_at = 0;
    auto next_char = [&](char& c)
    {
        if (chunk_at == chunk_length)
        {
            ssize_t got = 0;
            do
                got = ::pread(m_fd, chunk, sizeof chunk, m_position);
            while (got < 0 && errno == EINTR);
            if (got <= 0)
                return false;
            chunk_length = static_cast<std::size_t>(got);
            chunk_at = 0;
        }
        c = chunk[chunk_at++];
        ++m_position;
        return true;
    };
    // A line ends at "\n"; an overlong one is cut after 126 characters, the
    // next character is dropped and the rest reads as the next line.
    auto read_line = [&next_char](std::string& line)
    {
        line.clear();
        char c = 0;
        while (next_char(c))
        {
            if (c == '\n')
                return true;
            if (line.size() == longest_header_line)
                return true;
            line.push_back(c);
        }
        // A last line without "\n" still counts; false means that nothing was left to read.
        return !line.empty();
    };

    std::string line;
    const bool have_line = read_line(line);
    int status = 0;
    if (!have_line || line.compare(0, 2, "%%") != 0)
    {
        if (m_strict || !have_line)
        {
            m_position = start;
            return 1;
        }
        status = 1; // a lenient reader parses the line all the same
    }
    std::size_t p = line.compare(0, 2, "%%") == 0 ? 2 : 0;
    // Takes the next word of the line, at most 9 characters; the rest of a longer word comes back
    // as the next word. At the end of the line it answers an empty string, which as a version
    // leads to status 2.
    auto word = [&line, &p]()
    {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t'))
            ++p;
        std::string w;
        while (p < line.size() && line[p] != ' ' && line[p] != '\t' && w.size() < 9)
            w.push_back(line[p++]);
        return w;
    };
    const std::string magic = word();
    m_version_text = word();
    m_binary = word() != "ASCII";
    if (m_version_text.empty() || m_version_text[0] != '2')
        status = 2;

    // Gathers comment lines, each with its "\n" put back so that write_header can write them
    // unchanged. Running out of file before the end line gives status 1 and puts the stream back.
    for (;;)
    {
        if (!read_line(line))
        {
            m_position = start;
            return 1;
        }
        if (line.compare(0, 2, "%%") == 0)
            break;
        m_comments.push_back(line + "\n");
    }
    m_data_start = m_position;

    // Starting as found skips the search and also keeps status 3 from being set; text mode has no
    // block headers to walk.
    bool found = no_search || !m_binary;
    const std::int64_t file_length = length();
    for (int i = 0; i < most_blocks_searched && !found; ++i)
    {
        std::int64_t size = 0;
        const std::int32_t tag = next_block(&size);
        // A negative size would move the walk backwards, so each step that goes on advances by at
        // least the 32 header bytes.
        if (tag == 0 || size < 0)
            break;
        found = (tag == 10572 && size == 0) || (tag == 10592 && size == 0) ||
                (tag == 10625 && size == 77) || tag == bfz_tag_eof;
        // A block running past the end leads to no further block; its size
        // (up to the largest 64-bit value) must not overflow the position.
        if (size > file_length - m_position)
            break;
        m_position += size;
    }
    m_position = restore ? start : m_data_start;
    // next_block marked the blocks it walked over; without this reset end_block would patch the
    // last of them.
    m_block_start = -1;
    // A missing closing block replaces the lenient status 1 as well, but an unsupported version
    // stays 2.
    if (status != 2 && !found)
        status = 3;
    return status;
}

// Overwrites bytes from offset 0 and moves nothing. With blocks already in the file, the new
// header must be as long as the old one, or it runs into the first block or leaves old bytes
// before it.
int bfz_container::write_header()
{
    const std::string text = "%% ZIZ " + m_version_text + (m_binary ? " Binary\n" : " Ascii\n");
    std::string all = text;
    for (const std::string& c : m_comments)
        all += c;
    all += "%%\f\n";
    m_position = 0;
    if (!write(all.data(), 1, all.size()))
        return -1;
    m_data_start = m_position;
    return 0;
}

int bfz_container::close()
{
    if (m_fd < 0)
        return -1;
    int result = 0;
    if (m_writable && length() > bfz_size_limit)
    {
        // "3.0" has the length of "2.1", so the blocks stay where they are.
        m_version_text = "3.0";
        // write_header leaves the stream after the header, so the position is put back afterwards.
        // The rewrite has to come before the flush, and both before the descriptor is closed.
        const std::int64_t keep = m_position;
        if (write_header() != 0)
            result = -1;
        m_position = keep;
    }
    if (!flush())
        result = -1;
    ::close(m_fd);
    m_fd = -1;
    m_writable = false;
    m_block_start = -1;
    return result;
}

// Decodes the header and makes it the current block for block_size(), skip(0) and end_block. When
// the header cannot be read, the fields of the previous block stay.
std::int32_t bfz_container::next_block(std::int64_t* payload_size)
{
    unsigned char h[block_header_size];
    if (!m_binary)
        return m_tag; // text mode has no block headers
    if (m_fd < 0 || !pread_all(h, sizeof h, m_position))
        return 0;
    // Byte order is known only from the flags at 10 and 12, which are single bytes and read the
    // same either way. An old-form header is taken as big-endian whatever stands at 12.
    const bool extended = h[10] != 0;
    const bool little = extended && h[12] != 0;
    const bool swap = !little;
    const auto tag = swapped_if(GetLE<std::int32_t>(h, 0), swap);
    const auto size32 = swapped_if(GetLE<std::int32_t>(h, 4), swap);
    std::int64_t size = size32;
    m_version = 0;
    if (extended)
    {
        m_version = swapped_if(GetLE<std::uint16_t>(h, 13), swap);
        // A negative 32-bit size in an extended header sends the reader to offset 15; in the old
        // form it stays negative, which read_header takes as the end of the chain.
        if (size32 < 0)
            size = swapped_if(GetLE<std::int64_t>(h, 15), swap);
    }
    m_little_endian = little;
    m_word = swapped_if(GetLE<std::int16_t>(h, 8), swap);
    m_byte = h[11];
    m_tag = tag;
    m_position += static_cast<std::int64_t>(block_header_size);
    m_block_start = m_position;
    m_block_size = size;
    if (payload_size)
        *payload_size = size;
    return tag;
}

// Sizes up to 2147483646 go into both fields; from 2147483647 on the 32-bit field holds -1. Word
// and byte come from the members, so callers set or load them first.
bool bfz_container::write_block_header(std::int32_t tag, std::int16_t version, std::int64_t size)
{
    unsigned char h[block_header_size] = {};
    PutLE<std::int32_t>(h, 0, tag);
    PutLE<std::int32_t>(h, 4,
                        size >= 0 && size < 0x7FFFFFFF ? static_cast<std::int32_t>(size) : -1);
    PutLE<std::int16_t>(h, 8, m_word);
    h[10] = 1;
    h[11] = m_byte;
    h[12] = 1;
    PutLE<std::uint16_t>(h, 13, static_cast<std::uint16_t>(version));
    PutLE<std::int64_t>(h, 15, size);
    return write(h, 1, sizeof h);
}

int bfz_container::begin_block(std::int32_t tag, std::int16_t version, std::int64_t payload_size,
                               std::int16_t word, std::uint8_t byte)
{
    m_word = word;
    m_byte = byte;
    if (!m_binary)
        return -1;
    if (!write_block_header(tag, version, payload_size))
        return -1;
    // end_block writes the whole header anew, so tag and version are kept for it along with the
    // payload start.
    m_tag = tag;
    m_version = static_cast<std::uint16_t>(version);
    m_little_endian = true;
    m_block_start = m_position;
    return 0;
}

// For a header at 100 the payload starts at 132; with the stream at 182, the header at 100 is
// written again with size 50 and the stream returns to 182. The block stays current, so more
// payload and another call enlarge it.
int bfz_container::end_block()
{
    if (m_block_start < 0 || m_fd < 0 || !m_binary)
        return 0;
    const std::int64_t end = m_position;
    if (end >= bfz_size_limit)
        return -1;
    m_position = m_block_start - static_cast<std::int64_t>(block_header_size);
    const bool written =
        write_block_header(m_tag, static_cast<std::int16_t>(m_version), end - m_block_start);
    m_position = end;
    return written ? 0 : -1;
}

int bfz_container::rewrite_block_header(std::int64_t payload_start)
{
    const std::int64_t end = m_position;
    if (payload_start < static_cast<std::int64_t>(block_header_size))
        return -1;
    m_position = payload_start - static_cast<std::int64_t>(block_header_size);
    // Loads tag, version, word, byte and payload start from the file, so that end_block writes
    // this block's own values and not those of the block begun last.
    const std::int32_t tag = next_block();
    m_position = end;
    if (tag == 0)
        return -1;
    return end_block();
}

// Changes the header bytes in place without touching the current block's members, so a block that
// is still being written can be ended as usual afterwards.
int bfz_container::patch_block_size(std::int64_t payload_start, std::int64_t size)
{
    const auto at = payload_start - static_cast<std::int64_t>(block_header_size);
    unsigned char h[block_header_size];
    if (!m_writable || at < 0 || size < 0 || !pread_all(h, sizeof h, at))
        return -1;
    const bool extended = h[10] != 0;
    const bool swap = !(extended && h[12] != 0);
    const bool fits_32 = size < 0x7FFFFFFF;
    if (!extended && !fits_32)
        return -1; // the old form has no 64-bit size
    // Swapping before PutLE stores big-endian: size 258 becomes bytes 00 00 01 02 in an old-form
    // header. The value -1 is the same in both orders.
    PutLE<std::int32_t>(h, 4, swapped_if(fits_32 ? static_cast<std::int32_t>(size) : -1, swap));
    if (extended)
        PutLE<std::int64_t>(h, 15, swapped_if(size, swap));
    const std::int64_t keep = m_position;
    m_position = at;
    const bool written = write(h, 1, sizeof h);
    m_position = keep;
    return written ? 0 : -1;
}

bfz_georef_record::bfz_georef_record()
{
    // Starting from the reversed extremes, a running minimum and maximum takes its first finite
    // value for both ends.
    for (double* r : {x_range, y_range, z_range})
    {
        r[0] = std::numeric_limits<double>::max();
        r[1] = std::numeric_limits<double>::lowest();
    }
}

namespace
{
// The negated test also catches NaN at either end, which "r[1] < r[0]" would let through.
void normalise_range(double* r)
{
    if (!(r[1] >= r[0]))
    {
        r[0] = std::numeric_limits<double>::max();
        r[1] = std::numeric_limits<double>::lowest();
    }
}

// The byte order is that of the last header read or begun, so next_block must have been called for
// this block before its values are read.
template <typename T> bool read_values(bfz_container& s, T* values, std::size_t n)
{
    if (!s.read(values, sizeof(T), n))
        return false;
    if (!s.is_little_endian())
        SwapBytes(values, sizeof(T), n);
    return true;
}

bool read_ranges(bfz_container& s, bfz_georef_record& r)
{
    double v[6];
    if (!read_values(s, v, 6))
        return false;
    std::memcpy(r.x_range, v, sizeof r.x_range);
    std::memcpy(r.y_range, v + 2, sizeof r.y_range);
    std::memcpy(r.z_range, v + 4, sizeof r.z_range);
    return true;
}

// The fixed part is 48 bytes of ranges, 32 of group_a, 48 of ranges again, 24 of group_b, two
// single bytes and a 4-byte text length: 158 in all. The second copy of the ranges is read to step
// over it and then dropped.
bool read_georef_v2(bfz_container& s, bfz_georef_record& r)
{
    double again[6];
    std::int32_t n = 0;
    if (!read_ranges(s, r) || !read_values(s, r.group_a, 4) || !read_values(s, again, 6) ||
        !read_values(s, r.group_b, 3) || !s.read(&r.byte_1, 1, 1) || !s.read(&r.byte_2, 1, 1) ||
        !read_values(s, &n, 1))
        return false;
    // The text must lie inside the block: a damaged length never becomes a
    // huge allocation.
    if (n < 0 || s.block_size() < 158 || n > s.block_size() - 158)
        return false;
    r.coordinate_system.assign(static_cast<std::size_t>(n), '\0');
    return n == 0 || s.read(r.coordinate_system.data(), 1, static_cast<std::size_t>(n));
}

// The first float selects the layout. Exactly 1.0 means six floats, with the y range before the x
// range, and one integer; any other value leads to three integers and the ranges as doubles, as in
// version 1 but 4 bytes further on.
bool read_georef_v0(bfz_container& s, bfz_georef_record& r)
{
    float marker = 0;
    if (!read_values(s, &marker, 1))
        return false;
    if (marker == 1.0f)
    {
        float v[6];
        std::int32_t ignored = 0;
        if (!read_values(s, v, 6) || !read_values(s, &ignored, 1))
            return false;
        r.y_range[0] = v[0], r.y_range[1] = v[1];
        r.x_range[0] = v[2], r.x_range[1] = v[3];
        r.z_range[0] = v[4], r.z_range[1] = v[5];
        return true;
    }
    std::int32_t ignored[3];
    double tail[5];
    return read_values(s, ignored, 3) && read_ranges(s, r) && read_values(s, tail, 5);
}
} // namespace

int bfz_read_georef(bfz_container& stream, bfz_georef_record& record)
{
    if (!stream.is_open())
        return -1;
    bool ok = true;
    switch (stream.block_version())
    {
    case 0:
        ok = read_georef_v0(stream, record);
        break;
    case 1:
    {
        std::int32_t ignored[3];
        double tail[5];
        ok = read_values(stream, ignored, 3) && read_ranges(stream, record) &&
             read_values(stream, tail, 5);
        break;
    }
    case 2:
        ok = read_georef_v2(stream, record);
        break;
    default:
        break;
    }
    // Runs after a failed read too, so the caller gets ordered or empty ranges even with -1.
    normalise_range(record.x_range);
    normalise_range(record.y_range);
    normalise_range(record.z_range);
    return ok ? 0 : -1;
}

// Writes the payload alone; the caller puts begin_block with version 2 before it and can pass
// bfz_georef_size as the payload size. The bytes are gathered first and go out in one write.
int bfz_write_georef(const bfz_georef_record& record, bfz_container& stream)
{
    if (!stream.is_open())
        return -1;
    std::vector<unsigned char> b(static_cast<std::size_t>(bfz_georef_size(record)));
    std::size_t at = 0;
    auto put = [&b, &at](double v) { PutLE<double>(b.data(), at, v), at += 8; };
    auto ranges = [&]()
    {
        for (const double* r : {record.x_range, record.y_range, record.z_range})
            put(r[0]), put(r[1]);
    };
    ranges();
    for (double v : record.group_a)
        put(v);
    // The ranges go out a second time because the version 2 reader expects the copy between the
    // two groups.
    ranges();
    for (double v : record.group_b)
        put(v);
    b[at++] = record.byte_1;
    b[at++] = record.byte_2;
    PutLE<std::int32_t>(b.data(), at, static_cast<std::int32_t>(record.coordinate_system.size()));
    at += 4;
    std::memcpy(b.data() + at, record.coordinate_system.data(), record.coordinate_system.size());
    return stream.write(b.data(), 1, b.size()) ? 0 : -1;
}

// Must agree with the fields put by bfz_write_georef, whose buffer has exactly this size: a
// 5-character text gives 163.
std::int64_t bfz_georef_size(const bfz_georef_record& record)
{
    return 158 + static_cast<std::int64_t>(record.coordinate_system.size());
}

} // namespace Kve
