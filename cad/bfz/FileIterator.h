#pragma once
// The Bfz object stream: an 8-byte signature, then blocks with
// four-character tags, little-endian.
//
// Signature: byte 0 = 0x80 | version (written 0x81), then "BFZ", 0D 0A 1A 0A.
//
// Block:
// | field | width  | present                                             |
// |-------|--------|-----------------------------------------------------|
// | tag   | uint32 | always (first character in the most significant     |
// |       |        | byte, so the bytes appear reversed on disk)         |
// | flags | uint16 | not for the fixed-size tags; bit 0: sub-blocks      |
// | size  | uint32 | not for the fixed-size tags                         |
// | data  | size   | always                                              |
//
// Fixed-size tags and their data sizes: "Colr" 4, "Data" 0 (the rest of
// the enclosing range), "Fill" 4, "Font" 6, "Idnr" 4, "Scmn" 8, "Size" 4,
// "Styl" 1; also the numeric attribute tags 1400, 1401 and 1402 (4 bytes),
// which the writers have always stored without flags and size.
//
// An iterator stands on one block of a range; every operation seeks the
// shared stream to its own position first, so iterators over one stream
// can be used in turn. Nothing beyond the range (or the stream's end) is
// ever taken as a block.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "cad/bfz/BfzErrors.h"

namespace Kve::bfz
{
#pragma pack(push, 1)
struct block_info {
    std::uint32_t tag;
    std::uint16_t flags;
    std::uint32_t size;
};
#pragma pack(pop)
static_assert(sizeof(block_info) == 10);

inline constexpr unsigned char signature_tail[7] = {'B', 'F', 'Z', 0x0D, 0x0A, 0x1A, 0x0A};

class file_iterator
{
public:
    /// Reads and checks the signature at `start` (`not_bfz_error`); the
    /// range ends at start + length, or at the stream's end for length 0.
    file_iterator(std::istream& stream, std::int64_t start, std::int64_t length);
    /// The same range rule without a signature; version 1.
    static file_iterator without_signature(std::istream& stream, std::int64_t start, std::int64_t length);

    file_iterator(const file_iterator&) = default;
    /// Throws std::runtime_error "cross-file iterator assign" for an
    /// iterator of another stream.
    file_iterator& operator=(const file_iterator& other);
    virtual ~file_iterator() = default;

    block_info header();
    std::uint64_t size();
    std::uint32_t tag() { return header().tag; }
    std::uint16_t flags() { return header().flags; }
    void next();
    /// An iterator over the block's data; `descend_error` without flags bit 0.
    file_iterator children();
    file_iterator children_unchecked() const;
    file_iterator end() const;
    /// Moves by `offset`; `unexpected_eof_error` when position + offset +
    /// count reaches the end of a bounded range. Returns count.
    std::int64_t skip(std::int64_t offset, std::int64_t count);

    bool operator==(const file_iterator& o) const { return position_ == o.position_; }
    bool operator!=(const file_iterator& o) const { return !(*this == o); }
    bool at_end() const { return position_ >= end_; }

    int version() const { return version_; }
    /// Where the block's data starts (loads the header).
    std::int64_t data_start();
    /// Reads `n` bytes of the data from `offset` on; `structure_error` when
    /// the block holds fewer.
    void read_data(void* bytes, std::size_t n, std::uint64_t offset = 0);
    std::istream& stream() const { return *stream_; }

private:
    file_iterator(std::istream& stream, std::int64_t start, std::int64_t end, bool bounded, int version);
    void load();
    void seek(std::int64_t at) const;

    std::istream* stream_;
    std::int64_t position_ = 0;
    std::int64_t end_ = 0;
    bool bounded_ = true; // false: the range runs to the stream's end
    bool loaded_ = false;
    block_info info_{0, 0, 0};
    int version_ = 1;
    std::int64_t begin_ = 0;
};

/// The whole data as text.
std::string read_text(file_iterator& it);
/// Count, then (length, key, length, value) pairs; a later duplicate key
/// wins; the result in key order. Counts and lengths are checked against
/// the block: `structure_error`.
std::vector<std::pair<std::string, std::string>> read_text_map(file_iterator& it);
/// The data as (x, y) double pairs; a size not a multiple of 16 is a
/// `structure_error`.
template <typename Vertex> void read_vertices_2d(file_iterator& it, std::vector<Vertex>& out);
/// A list of fixed-size elements read in one go; a size not a multiple of
/// the element size is a `structure_error`.
template <typename T> void read_array(file_iterator& it, std::vector<T>& out, std::size_t elementSize = sizeof(T))
{
    const std::uint64_t size = it.size();
    if (size % elementSize != 0)
        throw structure_error();
    out.resize(static_cast<std::size_t>(size / elementSize));
    if (size)
        it.read_data(out.data(), static_cast<std::size_t>(size));
}
template <typename Vertex> void read_vertices_2d(file_iterator& it, std::vector<Vertex>& out)
{
    static_assert(sizeof(Vertex) == 16);
    read_array(it, out, 16);
}

/// Reads min(file size, limit) bytes of the file; throws
/// Kve::file_open_error or Kve::file_read_error with the path. `reached`
/// tells whether the file is at least `limit` bytes long.
std::string read_file_to_string(const std::string& path, std::uint64_t limit, bool* reached = nullptr);
} // namespace Kve::bfz
