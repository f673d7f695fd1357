/*
 * Loads a coordinate manager from the geodetic header block of a survey database file. The
 * constructor reads the file's block list until it meets the header block, copies that block into
 * memory, indexes its entries by record id and lets init build a manager from the index. The index
 * holds pointers into the copied block, so the block must outlive it. A file that cannot be opened
 * or has no header block ends in a geo_error.
 */
#include "geodesy/setup/wdb_parser.h"

#include "core/BufferReadError.h"
#include "geodesy/operations/geo_error.h"
#include "geodesy/setup/db_init.h"

#include <fstream>

namespace Kve::geo2::db
{
namespace
{

constexpr std::int32_t header_block_id = 33;
constexpr std::size_t entry_head = 9; // size, flag byte, record id
constexpr std::size_t entry_link = 4;

/// A binary stream with its position and size: reads and skips past the
/// end fail with end_of_stream_read_error.
class byte_stream
{
public:
    explicit byte_stream(std::ifstream& in) : m_in(in)
    {
        m_in.seekg(0, std::ios::end);
        m_size = static_cast<std::int64_t>(m_in.tellg());
        m_in.seekg(0, std::ios::beg);
    }

    std::int32_t read_i32()
    {
        std::int32_t value = 0;
        read(&value, sizeof value);
        return value;
    }

    void read(void* target, std::size_t n)
    {
        if (!m_in.read(static_cast<char*>(target), static_cast<std::streamsize>(n)))
            throw Kve::end_of_stream_read_error();
        m_position += static_cast<std::int64_t>(n);
    }

    void skip(std::int64_t n)
    {
        // A negative size would move back and loop for ever.
        if (n < 0 || n > left())
            throw Kve::end_of_stream_read_error();
        // Seeking past the end of a file need not fail by itself, hence the check against left()
        // first.
        m_in.seekg(n, std::ios::cur);
        m_position += n;
    }

    std::int64_t left() const { return m_size - m_position; }

private:
    std::ifstream& m_in;
    std::int64_t m_position = 0;
    std::int64_t m_size = 0;
};

/// The header block's size with the stream at its start; 0 when there is none.
std::int64_t find_header_block(byte_stream& stream)
{
    try
    {
        const std::int32_t count = stream.read_i32();
        for (std::int32_t i = 0; i < count; ++i)
        {
            const std::int32_t id = stream.read_i32();
            const std::int32_t size = stream.read_i32();
            // Returning here leaves the stream at the block's first byte, where read_header_block
            // goes on reading.
            if (id == header_block_id)
                return size > 0 ? size : 0;
            stream.skip(size);
        }
    }
    catch (const Kve::end_of_stream_read_error&)
    {
    }
    return 0;
}

} // namespace

wdb_parser::wdb_parser() = default;

wdb_parser::~wdb_parser() = default;

std::vector<std::uint8_t> read_header_block(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw geo_error("wdb parser - could not open file stream");
    byte_stream stream(in);
    const std::int64_t size = find_header_block(stream);
    if (size == 0)
        return {};
    // Checked before the allocation, so a corrupt size cannot request up to 2 GB.
    if (size > stream.left())
        throw Kve::array_read_error();
    std::vector<std::uint8_t> block(static_cast<std::size_t>(size));
    stream.read(block.data(), block.size());
    return block;
}

void index_header_block(const std::uint8_t* data, std::size_t size, record_index& index)
{
    index.clear();
    std::size_t at = 0;
    while (size - at >= entry_head)
    {
        const std::int32_t length = get_i32(data, at);
        const std::int32_t id = get_i32(data, at + 5);
        if (length < 0)
            break;
        const std::size_t payload = at + entry_head;
        // Keeps `at` within `size`, so the unsigned subtraction in the loop condition cannot wrap.
        // In a 61-byte block a length of 48 just fits (52 against 52); 49 ends the walk, and
        // earlier entries stay indexed.
        if (static_cast<std::size_t>(length) + entry_link > size - payload)
            break;
        // A record shorter than its layout would be read past its end.
        const std::int32_t expected = geodetic_record_size(id);
        if (id != 0 && length >= expected)
            index[id].push_back(data + payload);
        at = payload + static_cast<std::size_t>(length) + entry_link;
    }
}

wdb_parser::wdb_parser(const std::string& path, bool build_operations)
{
    const std::vector<std::uint8_t> block = read_header_block(path);
    if (block.empty())
        throw geo_error("wdb parser - no P2/94 record available");
    record_index index;
    index_header_block(block.data(), block.size(), index);
    coordinate_manager built;
    // Without a datum record init is not run and the manager stays as default-constructed. Block
    // and index end with this constructor, so nothing init leaves in the manager may point into
    // them.
    if (index.count(record_ids::datum))
        init(index, &built, build_operations);
    manager = built;
}

} // namespace Kve::geo2::db
