/*
 * Walks the blocks of a Bfz stream within a byte range and reads their payloads. A file_iterator
 * reads a block's header only when asked: load() parses it and moves position_ to the payload,
 * next() steps over the payload, and children() gives an iterator limited to it. Copies share one
 * stream, so each read seeks first. The free functions at the end read text payloads through an
 * iterator, or a file's leading bytes without one.
 */
#include "cad/bfz/FileIterator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <map>
#include <sys/stat.h>

#include "core/FileOpenError.h"
#include "core/FileReadError.h"
#include "core/LittleEndian.h"

namespace Kve::bfz
{
namespace
{
// A tag whose payload size is known beforehand, so the stream holds neither flags nor size after
// it.
struct fixed_tag {
    std::uint32_t tag;
    std::uint32_t size;
};

constexpr std::uint32_t data_tag = 0x44617461; // "Data"

// Sorted by tag value for the halving search.
constexpr std::array<fixed_tag, 11> fixed_tags = {{
    {1400, 4},
    {1401, 4},
    {1402, 4},
    {0x436F6C72, 4}, // Colr
    {data_tag, 0},   // Data
    {0x46696C6C, 4}, // Fill
    {0x466F6E74, 6}, // Font
    {0x49646E72, 4}, // Idnr
    {0x53636D6E, 8}, // Scmn
    {0x53697A65, 4}, // Size
    {0x5374796C, 1}, // Styl
}};
// std::lower_bound needs this order. An entry added in the wrong place stops the build instead of
// making lookups fail.
static_assert(std::is_sorted(fixed_tags.begin(), fixed_tags.end(),
                             [](const fixed_tag& a, const fixed_tag& b) { return a.tag < b.tag; }));

const fixed_tag* find_fixed(std::uint32_t tag)
{
    auto it = std::lower_bound(fixed_tags.begin(), fixed_tags.end(), tag,
                               [](const fixed_tag& f, std::uint32_t t) { return f.tag < t; });
    // The search gives the first entry not below the tag, which may be a different one, hence the
    // comparison.
    return it != fixed_tags.end() && it->tag == tag ? &*it : nullptr;
}

std::int64_t stream_end(std::istream& s)
{
    // A stream still in a failed state from an earlier read would ignore the seek.
    s.clear();
    s.seekg(0, std::ios::end);
    const auto end = static_cast<std::int64_t>(s.tellg());
    return end < 0 ? 0 : end;
}
} // namespace

file_iterator::file_iterator(std::istream& stream, std::int64_t start, std::int64_t end, bool bounded, int version)
    : stream_(&stream), position_(start), end_(end), bounded_(bounded), version_(version), begin_(start)
{
}

static std::int64_t range_end(std::istream& stream, std::int64_t start, std::int64_t length, bool& bounded)
{
    const std::int64_t streamEnd = stream_end(stream);
    // A length of 0 or less means up to the end of the stream, and the range then counts as
    // unbounded. With 100 bytes in the stream, start 40 and length 80 give an end of 100, still
    // bounded.
    bounded = length > 0;
    // A range is never taken beyond the bytes really there.
    return bounded ? std::min(start + length, streamEnd) : streamEnd;
}

file_iterator::file_iterator(std::istream& stream, std::int64_t start, std::int64_t length)
    : stream_(&stream), begin_(start)
{
    end_ = range_end(stream, start, length, bounded_);
    unsigned char signature[8];
    seek(start);
    // The high bit of the first byte and the seven bytes after it must match. The low seven bits
    // are the version, so 0x81 gives 1.
    if (start < 0 || !stream.read(reinterpret_cast<char*>(signature), 8) ||
        (signature[0] & 0x80) == 0 || std::memcmp(signature + 1, signature_tail, 7) != 0)
        throw not_bfz_error();
    version_ = signature[0] & 0x7F;
    position_ = start + 8;
}

// For ranges that begin directly with a block: nothing is checked or skipped, and version 1 is
// assumed.
file_iterator file_iterator::without_signature(std::istream& stream, std::int64_t start, std::int64_t length)
{
    bool bounded = false;
    const std::int64_t end = range_end(stream, start, length, bounded);
    return file_iterator(stream, start, end, bounded, 1);
}

file_iterator& file_iterator::operator=(const file_iterator& other)
{
    if (other.stream_ != stream_)
        throw std::runtime_error("cross-file iterator assign");
    position_ = other.position_;
    end_ = other.end_;
    bounded_ = other.bounded_;
    loaded_ = other.loaded_;
    info_ = other.info_;
    version_ = other.version_;
    return *this;
}

void file_iterator::seek(std::int64_t at) const
{
    // Reading up to the end sets the fail state, and seekg does nothing until it is cleared.
    stream_->clear();
    stream_->seekg(at);
}

// Before loading, position_ is the start of the header, afterwards that of the payload; loaded_
// tells which. A header takes 4 bytes for fixed tags and 10 for others: a "name" block at 100 with
// 5 bytes of text has its payload at 110, and next() goes to 115.
void file_iterator::load()
{
    if (loaded_)
        return;
    seek(position_);
    // The limit is the end of the range, not of the stream, so a child iterator can't run into its
    // parent's next block.
    if (end_ - position_ < 4)
        throw unexpected_eof_error();
    unsigned char bytes[6];
    if (!stream_->read(reinterpret_cast<char*>(bytes), 4))
        throw unexpected_eof_error();
    info_.tag = GetLE<std::uint32_t>(bytes);
    position_ += 4;
    if (const fixed_tag* f = find_fixed(info_.tag))
    {
        info_.flags = 0;
        info_.size = f->size;
        if (f->tag == data_tag)
        {
            // "Data" stores no size and takes all that is left of the range. That needs a range
            // with a given length, such as a container's payload.
            if (!bounded_)
                throw structure_error();
            info_.size = static_cast<std::uint32_t>(std::min<std::int64_t>(end_ - position_, 0xFFFFFFFF));
        }
    }
    else
    {
        if (end_ - position_ < 6 || !stream_->read(reinterpret_cast<char*>(bytes), 6))
            throw unexpected_eof_error();
        info_.flags = GetLE<std::uint16_t>(bytes);
        info_.size = GetLE<std::uint32_t>(bytes, 2);
        position_ += 6;
    }
    // A payload may end exactly at the end of the range but not beyond it, so next() never passes
    // end_.
    if (!*stream_ || position_ + static_cast<std::int64_t>(info_.size) > end_)
        throw unexpected_eof_error();
    loaded_ = true;
}

block_info file_iterator::header()
{
    load();
    return info_;
}

std::uint64_t file_iterator::size()
{
    load();
    return info_.size;
}

std::int64_t file_iterator::data_start()
{
    load();
    return position_;
}

void file_iterator::next()
{
    // The size is needed to step on, so this reads the header if nobody has yet, and throws if
    // none is left.
    load();
    position_ += info_.size;
    loaded_ = false;
}

file_iterator file_iterator::children()
{
    load();
    if (!(info_.flags & 1))
        throw descend_error();
    return children_unchecked();
}

// Relies on load() having run, since position_ and info_ must describe the payload. The range is
// bounded, so "Data" blocks are allowed inside.
file_iterator file_iterator::children_unchecked() const
{
    return file_iterator(*stream_, position_, position_ + info_.size, true, version_);
}

file_iterator file_iterator::end() const
{
    file_iterator e(*this);
    // This is where next() arrives after the last block. The copy is marked as not loaded, because
    // the header it took along belongs to another place.
    e.position_ = end_;
    e.loaded_ = false;
    return e;
}

std::int64_t file_iterator::skip(std::int64_t offset, std::int64_t count)
{
    load();
    if (bounded_ && position_ + offset + count >= end_)
        throw unexpected_eof_error();
    position_ += offset;
    seek(position_);
    return count;
}

void file_iterator::read_data(void* bytes, std::size_t n, std::uint64_t offset)
{
    load();
    // Written as a subtraction so that a huge offset or n can't wrap around. With 10 bytes, offset
    // 8 and n 3, 3 exceeds the 2 left and it throws.
    if (offset > info_.size || n > info_.size - offset)
        throw structure_error();
    seek(position_ + static_cast<std::int64_t>(offset));
    if (n && !stream_->read(static_cast<char*>(bytes), static_cast<std::streamsize>(n)))
        throw unexpected_eof_error();
}

std::string read_text(file_iterator& it)
{
    std::string text(static_cast<std::size_t>(it.size()), '\0');
    if (!text.empty())
        it.read_data(text.data(), text.size());
    return text;
}

std::vector<std::pair<std::string, std::string>> read_text_map(file_iterator& it)
{
    const std::uint64_t size = it.size();
    if (size == 0)
        return {};
    std::uint64_t at = 0;
    auto take_u32 = [&]() {
        unsigned char b[4];
        // at never exceeds size, so the subtraction can't go below zero; each step is checked
        // before at moves.
        if (size - at < 4)
            throw structure_error();
        it.read_data(b, 4, at);
        at += 4;
        return GetLE<std::uint32_t>(b);
    };
    auto take_text = [&]() {
        const std::uint32_t n = take_u32();
        // Checked before the string is made, so a wrong length can't cause a huge allocation.
        if (n > size - at)
            throw structure_error();
        std::string s(n, '\0');
        if (n)
            it.read_data(s.data(), n, at);
        at += n;
        return s;
    };
    // A payload of 20 bytes has 16 left after the count, so at most 2 pairs are accepted.
    const std::uint32_t count = take_u32();
    // Every pair needs at least its two lengths.
    if (count > (size - at) / 8)
        throw structure_error();
    std::map<std::string, std::string> entries;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The key is read in a statement of its own because it stands before its value in the
        // stream. When a key is repeated the last value stays, and the result is in key order.
        std::string key = take_text();
        entries[std::move(key)] = take_text();
    }
    return {entries.begin(), entries.end()};
}

std::string read_file_to_string(const std::string& path, std::uint64_t limit, bool* reached)
{
    std::ifstream in(path, std::ios::binary);
    struct stat st{};
    if (!in.is_open() || ::stat(path.c_str(), &st) != 0)
        throw Kve::file_open_error(path);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (reached)
        *reached = size >= limit;
    std::string bytes(static_cast<std::size_t>(std::min(size, limit)), '\0');
    // Fewer bytes than the size asked for, as when the file shrinks meanwhile, is an error and not
    // a short result.
    if (!bytes.empty() && !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw Kve::file_read_error(path);
    return bytes;
}
} // namespace Kve::bfz
