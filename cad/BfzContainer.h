#pragma once
// The Bfz container as grid files use it: a text header, then a sequence of
// blocks, each behind a 32-byte block header.
//
// Text header: "%% ZIZ 2.1 Binary\n", comment lines, and an end line that
// begins with "%%" (written as "%%", form feed, "\n").
//
// Block header, extended form (the one written here), little-endian:
//
// | offset | size | field                                              |
// |--------|------|----------------------------------------------------|
// | 0      | 4    | int32 tag                                          |
// | 4      | 4    | int32 size; -1 when the 64-bit size holds it       |
// | 8      | 2    | int16 word (written 0)                             |
// | 10     | 1    | extended-form flag (1)                             |
// | 11     | 1    | byte (written 1)                                   |
// | 12     | 1    | little-endian flag (1: header and payload LE)      |
// | 13     | 2    | uint16 block version                               |
// | 15     | 8    | int64 size                                         |
// | 23     | 9    | name (zeros)                                       |
//
// The old form (flag 0 at offset 10) is big-endian, version 0, no 64-bit
// size. Readers swap payload values when `is_little_endian` is false.
//
// One object serves reading and writing; it is used by one thread at a time.

#include <cstdint>
#include <ios>
#include <string>
#include <vector>

namespace Kve
{

/// Files above this size are not opened for reading and get version "3.0".
inline constexpr std::int64_t bfz_size_limit = 2042626048;

/// Block tags of the grid files.
enum bfz_tag : std::int32_t
{
    bfz_tag_grd5_data = 1500,
    bfz_tag_grd5_metadata = 1501,
    bfz_tag_grd5_surface = 10635,
    bfz_tag_grd5_scalar = 10645,
    bfz_tag_grd5_image = 10650,
    bfz_tag_georef = 15000,
    bfz_tag_eof = 999999999,
};

/// The tag's name ("SD_GRD5_DATA" ...) from the table of 176 known ids,
/// answering the id; "UNKNOWN TAG ID: <id>" and 3 for any other.
int bfz_tag_name(std::int32_t tag, std::string& name);
std::string bfz_tag_name(std::int32_t tag);

class bfz_container
{
public:
    /// A strict container gives up on a first line without "%%"; a lenient
    /// one parses it as the header line all the same (status 1 stands).
    explicit bfz_container(bool strict = true) : m_strict(strict) {}
    ~bfz_container();
    bfz_container(const bfz_container&) = delete;
    bfz_container& operator=(const bfz_container&) = delete;

    /// mode: std::ios::in | std::ios::binary, or with std::ios::out as well
    /// (the file must exist). 0 on success; -1 empty path, size unknown or
    /// not opened; -2 when opened for input only and the file is larger than
    /// `bfz_size_limit`.
    int open(const std::string& path, std::ios_base::openmode mode);
    /// Opens by a C mode text ("rb", "r+", "w", "w+", "a" ...): "w" and
    /// "w+" create or empty the file first, "a" creates it when missing.
    int open(const std::string& path, const std::string& mode);
    /// 0 when the file begins with a Bfz header of version 2.x and its block
    /// chain reaches a closing block; 1 no header mark, 2 unsupported
    /// version, 3 no closing block among the first 1000 (not searched with
    /// `no_search`). The stream is then at the first block (status 0 and 3)
    /// or where it was (status 1 of a strict container, or with `restore`).
    /// A mode word "ASCII" selects text mode, in which no block header is
    /// read or written.
    int read_header(bool no_search = false, bool restore = false);
    bool is_text_mode() const { return !m_binary; }
    /// "Binary" (default) or "Ascii" in the header line written.
    void set_text_mode(bool text) { m_binary = !text; }
    /// Writes a new text header at offset 0 and leaves the stream after it.
    int write_header();
    /// Rewrites the header with version "3.0" when the file has grown beyond
    /// `bfz_size_limit`; -1 when no file is open.
    int close();
    bool is_open() const { return m_fd >= 0; }
    bool is_writable() const { return m_writable; }
    const std::string& path() const { return m_path; }

    /// Reads the block header at the current position and answers its tag
    /// (0 when no header could be read); the stream then stands at the
    /// payload. `payload_size` receives the block's size.
    std::int32_t next_block(std::int64_t* payload_size = nullptr);
    bool is_little_endian() const { return m_little_endian; }
    std::uint16_t block_version() const { return m_version; }
    std::int64_t block_size() const { return m_block_size; }

    std::int64_t tell() const { return m_position; }
    /// Moves forward by `count` bytes (0: the size of the current block).
    int skip(std::int64_t count = 0);
    /// origin std::ios::beg, cur or end; false for a negative target.
    bool seek(std::int64_t offset, std::ios_base::seekdir origin);
    std::int64_t length() const;
    /// All `item_size` x `count` bytes, or false.
    bool read(void* bytes, std::size_t item_size, std::size_t count);
    bool write(const void* bytes, std::size_t item_size, std::size_t count);
    bool flush();

    /// Writes an extended block header here; `payload_size` 0 leaves the
    /// size to `end_block`.
    /// `word` and `byte` go to offsets 8 and 11 of the header (this
    /// system's writers leave them 0 and 1).
    int begin_block(std::int32_t tag, std::int16_t version, std::int64_t payload_size, std::int16_t word = 0,
                    std::uint8_t byte = 1);
    /// The caller's word and byte of the last block header read or begun.
    std::int16_t block_word() const { return m_word; }
    std::uint8_t block_byte() const { return m_byte; }
    /// Patches the size of the block begun last to end here; 0 when none was
    /// begun, -1 at or beyond `bfz_size_limit` (nothing patched).
    int end_block();
    /// Ends the block whose payload starts at `payload_start` here.
    int rewrite_block_header(std::int64_t payload_start);
    /// Sets the size of the block whose payload starts at `payload_start`,
    /// keeping the header's form, byte order and every other field; the
    /// stream position is kept. -1 when the header cannot be read or
    /// written, or when an old-form header cannot hold the size.
    int patch_block_size(std::int64_t payload_start, std::int64_t size);

private:
    bool pread_all(void* bytes, std::size_t n, std::int64_t at) const;
    bool write_block_header(std::int32_t tag, std::int16_t version, std::int64_t size);

    bool m_strict = true;
    bool m_binary = true;
    int m_fd = -1;
    bool m_writable = false;
    std::string m_path;
    std::int64_t m_position = 0;
    std::string m_version_text = "2.1";
    std::vector<std::string> m_comments;
    std::int64_t m_data_start = 0;
    std::int64_t m_block_start = -1; // payload start of the block begun last
    std::int32_t m_tag = 0;
    std::int16_t m_block_header_version = 1;
    std::int16_t m_word = 0;
    std::uint8_t m_byte = 1;
    bool m_little_endian = true;
    std::uint16_t m_version = 1;
    std::int64_t m_block_size = 0;
};

/// The georeference record of a 15000 block. An empty range is (largest
/// double, lowest double).
struct bfz_georef_record
{
    bfz_georef_record();
    double x_range[2];
    double y_range[2];
    double z_range[2];
    std::string coordinate_system;
    std::string second_text; // not stored in the block
    double group_a[4] = {};
    double group_b[3] = {};
    std::uint8_t byte_1 = 0;
    std::uint8_t byte_2 = 0;
};

/// Reads the payload of the current 15000 block by its version; -1 when the
/// container is not open or the payload is short or damaged.
int bfz_read_georef(bfz_container& stream, bfz_georef_record& record);
/// Writes the version-2 payload; -1 when the container is not open or the
/// write failed.
int bfz_write_georef(const bfz_georef_record& record, bfz_container& stream);
/// 158 plus the length of the coordinate system text.
std::int64_t bfz_georef_size(const bfz_georef_record& record);

} // namespace Kve
