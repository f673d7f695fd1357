/*
 * Opens a grid, builds its layers and partitions, loads partitions on request and rewrites the
 * metadata and georeference blocks when a modified grid closes. Opening locates the blocks of a
 * container, which sets the region holding the grid, then reads two headers whose directory
 * entries lead to configurations, layers and partition tables. The block positions and sizes noted
 * while reading are what write_metadata works from, and a successful rewrite updates them.
 * Partitions belong to per-layer containers while the cache holds plain pointers to them, so the
 * cache must be emptied first.
 */
#include "grids/Ridi5Grid.h"

#include "core/FileUtilities.h"
#include "core/JsonUtilities.h"
#include "grids/Ridi5Sampling.h"

#include <cstdio>
#include <limits>

namespace Kve::Ridi5
{

namespace
{
// Bounds a single allocation, not the total: read_chunks still keeps the whole tail in memory at
// once.
constexpr std::int64_t trailing_chunk_size = 10485760;

// Null when v is not an object or lacks the key. The object test comes first because JsonCpp does
// not accept isMember on a number or string. The pointer refers into v and lasts only as long as
// that value does.
const ::Json::Value* member(const ::Json::Value& v, const char* key)
{
    return v.isObject() && v.isMember(key) ? &v[key] : nullptr;
}

// Writes through one buffer of at most 65536 bytes, so 150000 zeros go out as 65536, 65536 and
// 18928. The count sizes the buffer and must not be negative.
bool write_zeros(bfz_container& c, std::int64_t count)
{
    const std::vector<char> zeros(static_cast<std::size_t>(std::min<std::int64_t>(count, 65536)));
    for (std::int64_t left = count; left > 0;)
    {
        const auto n = std::min<std::int64_t>(left, static_cast<std::int64_t>(zeros.size()));
        if (!c.write(zeros.data(), 1, static_cast<std::size_t>(n)))
            return false;
        left -= n;
    }
    return true;
}

/// The bytes from `from` to `to` in chunks of at most 10 MiB.
bool read_chunks(bfz_container& c, std::int64_t from, std::int64_t to,
                 std::vector<std::vector<char>>& chunks)
{
    c.seek(from, std::ios::beg);
    for (std::int64_t at = from; at < to; at += trailing_chunk_size)
    {
        // The last chunk takes the remainder: 25 MiB become chunks of 10, 10 and 5. When from is
        // not below to, no chunk is added and the read counts as successful.
        chunks.emplace_back(static_cast<std::size_t>(std::min(trailing_chunk_size, to - at)));
        if (!c.read(chunks.back().data(), 1, chunks.back().size()))
            return false;
    }
    return true;
}

// Tags of the blocks that may enclose the data block. Their size has to follow when the blocks
// inside them grow or shrink.
bool is_parent_tag(std::int32_t tag)
{
    return tag == bfz_tag_grd5_surface || tag == bfz_tag_grd5_scalar || tag == bfz_tag_grd5_image;
}
} // namespace

grid::grid() = default;

// Destroying a modified, writable grid therefore still writes its metadata.
grid::~grid()
{
    close();
}

// Returns false in every case, so readers can write "return fail(...)" or "load(...) ||
// fail(what)". The path is put in front, which is why open sets m_path before anything can fail.
bool grid::fail(const std::string& what)
{
    m_error = m_path + ": " + what;
    return false;
}

std::string grid::illumination_key() const
{
    char key[32];
    std::snprintf(key, sizeof key, "IlluminationV%d", illumination_version);
    return key;
}

// Overwrites the members named here and leaves others in place when the document is already an
// object; anything else is replaced by an empty object first.
void grid::reset_metadata()
{
    if (!m_metadata.isObject())
        m_metadata = ::Json::Value(::Json::objectValue);
    m_metadata["Version"] = format_version;
    ::Json::Value& range = m_metadata["RangeData"];
    range["zMin"] = 0.0;
    range["zMax"] = 0.0;
    range["isZDirty"] = true;
    range["varianceMin"] = 0.0;
    range["varianceMaz"] = 0.0;
    range["isVarianceDirty"] = true;
    ::Json::Value& area = m_metadata["PopulatedArea"];
    area["originRow"] = 0;
    area["originCol"] = 0;
    area["rows"] = -1;
    area["cols"] = -1;
    area["isDirty"] = true;
    // Several settings are single-precision in the grid library; the
    // document carries them widened, as it always did.
    auto widened = [](float v) { return static_cast<double>(v); };
    ::Json::Value& light = m_metadata[illumination_key()];
    light["type"] = "Precomputed";
    light["surface"] = 2;
    light["sunIntensity"] = 0.8;
    light["red"] = 255;
    light["green"] = 255;
    light["blue"] = 255;
    light["alpha"] = 255;
    light["sunAzimuth"] = 315.0;
    light["sunInclination"] = 45.0;
    // 0.2f widened is about 0.200000003, not 0.2, so writing a plain 0.2 here would change the
    // stored number.
    light["ambient"] = widened(0.2f);
    light["specular"] = widened(0.1f);
    light["verticalLightScale"] = 2.0;
    light["softShadows"] = 0.35;
    light["ambientMin"] = widened(0.01f);
    light["ambientMax"] = 1.0;
    light["specularMin"] = widened(0.03f);
    light["specularMax"] = widened(0.4f);
    light["verticalLightScaleMin"] = widened(0.2f);
    light["verticalLightScaleMax"] = 20.0;
    light["softShadowsMin"] = widened(0.03f);
    light["softShadowsMax"] = widened(0.95f);
    m_metadata["SurfProperties"]["illuminationMode"] = "Precomputed";
}

// ---------------------------------------------------------------- open, refresh, close

bool grid::open(const std::string& path, bool read_only)
{
    // The previous grid must be flushed and written while its own file object is still in place,
    // before m_file is replaced below.
    close();
    m_error.clear();
    m_path = path;
    m_file = std::make_unique<grid_file>();
    if (!m_file->open(path, read_only))
        return fail(
            read_only
                ? "the file cannot be opened"
                : "the file cannot be opened for writing (missing, or another program writes it)");
    // Without a container there are no blocks to read a document from, so a default one is made.
    // With one, the blocks must be read before the header, because they decide the region in which
    // the header lies.
    if (!m_file->container())
        reset_metadata();
    else if (!read_container_blocks())
        return false; // the file stays open without layers or partitions
    // The header goes first: both loaders take their record counts and offsets from its directory
    // entries, and partition boxes need its origin and cell size.
    if (read_header() && load_layers() && load_partitions())
    {
        m_empty = m_containers.empty();
        return true;
    }
    // Closed directly rather than through close(), so this path writes no metadata into a file
    // that could not be understood.
    m_file->close();
    return false;
}

std::size_t grid::partition_count() const
{
    std::size_t n = 0;
    for (const auto& [id, container] : m_containers)
        n += container->size();
    return n;
}

// The cache goes first because it holds plain pointers to partitions that the containers own.
// Pointers handed out by find_partition are invalid afterwards.
void grid::drop_partitions()
{
    m_cache.clear();
    m_containers.clear();
}

// Rereads header, layers and partitions, but not the metadata blocks. Answers 0 when the grid is
// closed or the reload fails, 1 when the counts are unchanged, 2 for fewer partitions, 3 for more,
// and 4 when just the number of layers differs. Partitions take precedence: going from 10 to 12
// along with a new layer gives 3. A partition replaced by another goes unnoticed, since only
// counts are compared.
std::int32_t grid::refresh()
{
    if (!is_open())
        return 0;
    m_error.clear();
    const std::size_t partitions_before = partition_count();
    const std::size_t layers_before = m_layers.size();
    drop_partitions();
    if (read_header() && load_layers())
    {
        const std::size_t layers_after = m_layers.size();
        if (load_partitions())
        {
            const std::size_t partitions_after = partition_count();
            m_empty = m_containers.empty();
            if (partitions_after > partitions_before)
                return 3;
            if (partitions_after < partitions_before)
                return 2;
            return layers_after == layers_before ? 1 : 4;
        }
    }
    // A half-loaded grid is not kept: what was read is dropped and the file closed, so the caller
    // has to open it again.
    drop_partitions();
    m_file->close();
    return 0;
}

void grid::close()
{
    // Flushing precedes the metadata because write_metadata places its blocks behind the end of
    // the data as it then stands, and because the modified test below should see the result of the
    // flush.
    m_cache.flush_all();
    if (m_file && m_file->is_open() && !m_file->is_read_only() &&
        (m_file->is_modified() || m_modified))
        write_metadata(true);
    // Has to run before drop_partitions, after which the containers are empty for every grid. With
    // containers present the earlier value stays.
    m_empty = m_containers.empty() ? true : m_empty;
    drop_partitions();
    if (m_file)
    {
        m_file->close();
        m_file.reset();
    }
    // The reserve belonged to the closed file; the next one starts from the default unless its
    // metadata block supplies another.
    m_metadata_reserve = default_metadata_reserve;
}

// ---------------------------------------------------------------- readers

bool grid::read_header()
{
    if (!is_open())
        return fail("the file is not open");
    unsigned char a[header_a_size];
    unsigned char b[header_b_size];
    // The two headers lie back to back at the start of the region, so both reads follow from this
    // one seek.
    m_file->seek_put_to_start();
    if (!m_file->read(a, sizeof a) || !m_file->read(b, sizeof b))
        return fail("the grid header cannot be read (the file is too short)");
    load(a, m_header_a);
    load(b, m_header_b);
    return true;
}

// Expects an optional enclosing grid block, then data, metadata and georeference in that order.
// Along the way it records the start and size of each, which write_metadata needs to replace them
// in place.
bool grid::read_container_blocks()
{
    bfz_container& c = *m_file->container();
    const std::int64_t length = c.length();
    std::int64_t size = 0;
    std::int32_t tag = c.next_block(&size);
    // Stays -1 when no grid block encloses the data; write_metadata then has no outer size to
    // patch.
    m_parent_start = -1;
    if (is_parent_tag(tag))
    {
        m_parent_start = c.tell();
        m_parent_size = size;
        tag = c.next_block(&size);
        if (tag != bfz_tag_grd5_data)
            return fail("the grid block is not followed by its data block");
    }
    else if (tag != bfz_tag_grd5_data)
    {
        // No grid blocks: the file is read as if it were plain.
        m_end_of_blocks = c.tell();
        m_trailing_position = tag == bfz_tag_eof ? -1 : m_end_of_blocks;
        c.seek(0, std::ios::beg);
        // A region starting at 0 also marks the file as having no place for metadata:
        // write_metadata refuses it.
        m_file->set_region(0, 0);
        return true;
    }

    const std::int64_t d = c.tell();
    // Compared by subtraction, since d + size could overflow for a damaged size.
    if (size < 0 || size > length - d)
        return fail("the data block extends beyond the end of the file");
    m_data_block_size = size;
    m_file->set_region(d, d + size);
    c.seek(d + size, std::ios::beg);

    if (c.next_block(&size) != bfz_tag_grd5_metadata)
        return fail("the metadata block is missing");
    const std::int64_t meta_start = c.tell();
    // The block begins with two 32-bit numbers, reserve and text length, so fewer than 8 bytes
    // cannot hold them.
    if (size < 8 || size > length - meta_start)
        return fail("the metadata block is damaged (size " + std::to_string(size) + ")");
    m_metadata_block_size = size;
    std::int32_t rl[2];
    if (!c.read(rl, 4, 2))
        return fail("the metadata block cannot be read");
    // The two numbers are read as raw bytes and need swapping when the container is not
    // little-endian.
    if (!c.is_little_endian())
        SwapBytes(rl, 4, 2);
    const std::int32_t reserve = rl[0], text_length = rl[1];
    // Both sizes come from the file: the text must lie inside its reserve
    // and the reserve inside the block.
    if (text_length < 0 || reserve < text_length || reserve > size - 8)
        return fail("the metadata block is damaged (reserve " + std::to_string(reserve) +
                    ", text length " + std::to_string(text_length) + ", block size " +
                    std::to_string(size) + ")");
    m_metadata_reserve = reserve;
    std::string text(static_cast<std::size_t>(reserve), '\0');
    if (reserve > 0 && !c.read(text.data(), 1, text.size()))
        return fail("the metadata text cannot be read");
    // The text ends at the first zero byte. With no zero in it, find gives npos and the minimum
    // keeps the full reserve.
    text.resize(std::min(text.find('\0'), text.size()));
    m_metadata = Json::parse(text);
    // The writer and the users index the document by key: anything but an
    // object is a damaged block.
    if (!m_metadata.isObject())
        return fail("the metadata text is not a JSON object");

    // Moves on by the block's stated size, not from where the text ended, because a block may be
    // larger than 8 bytes plus its reserve.
    c.seek(meta_start + size, std::ios::beg);
    if (c.next_block(&size) != bfz_tag_georef)
        return fail("the georeference block is missing");
    const std::int64_t georef_start = c.tell();
    if (size < 0 || size > length - georef_start)
        return fail("the georeference block extends beyond the end of the file");
    m_georef_block_size = size;
    bfz_georef_record record;
    if (bfz_read_georef(c, record) != 0)
        return fail("the georeference block is damaged");
    // A record without a coordinate system leaves the present one untouched.
    if (!record.coordinate_system.empty())
        m_coordinate_system = record.coordinate_system;

    m_end_of_blocks = georef_start + size;
    m_trailing_position = m_end_of_blocks;
    c.seek(m_end_of_blocks, std::ios::beg);
    // -1 means that the end block follows directly and there is nothing to preserve. Any other
    // value is where foreign trailing blocks start, which must move if the blocks before them
    // change size.
    if (c.next_block() == bfz_tag_eof)
        m_trailing_position = -1;
    c.seek(d, std::ios::beg);
    return true;
}

bool grid::load_layers()
{
    std::string what;
    return m_layers.load(*m_file, m_header_a.entries[1], what) || fail(what);
}

// Adds each stored record to out as it is walked, so after a failure out may hold part of the
// configurations.
bool grid::load_configurations(grid_cell_configuration_container& out)
{
    const directory_entry& entry = m_header_a.entries[0];
    std::string what;
    return walk_records(
               *m_file, entry.count, entry.offset, kind_configuration, configuration_record_size,
               [&out](const unsigned char* bytes)
               {
                   stored_configuration_record record;
                   Ridi5::load(bytes, record);
                   out.add(std::make_shared<grid_cell_configuration>(record));
               },
               what) ||
           fail(what);
}

// Reads the configurations from the file again on each call that finds the layer. Only a failed
// configuration read sets the error text; an unknown layer just gives false.
bool grid::layer_configuration(std::int32_t layer_id, configuration_ptr& out)
{
    grid_layer layer;
    grid_cell_configuration_container configurations;
    return is_open() && m_layers.find(layer_id, layer) && load_configurations(configurations) &&
           configurations.find(layer.configuration_type, out);
}

// Creates the container on first use, so ask only when about to add a partition: an empty
// container would still make m_containers non-empty, which is what m_empty is judged by.
grid_partition_container& grid::partition_container(std::int32_t layer_id)
{
    std::unique_ptr<grid_partition_container>& c = m_containers[layer_id];
    if (!c)
        c = std::make_unique<grid_partition_container>();
    return *c;
}

bool grid::load_partitions()
{
    grid_cell_configuration_container configurations;
    if (!load_configurations(configurations))
        return false;
    // The callback returns nothing and so cannot stop the walk. Once damage is set, the loop
    // condition makes the remaining tables pass without effect.
    std::string damage, what;
    const directory_entry& entry = m_header_a.entries[2];
    const bool read = walk_records(
        *m_file, entry.count, entry.offset, kind_partition_table, partition_table_record_size,
        [&](const unsigned char* bytes)
        {
            for (std::size_t n = 0; n < partition_entries_per_table && damage.empty(); ++n)
            {
                partition_entry e;
                Ridi5::load(bytes + record_header_size + partition_entry_size * n, e);
                // A zero offset ends this table: entries after it are not looked at, and the walk
                // goes on with the next table.
                if (e.block_offset == 0)
                    break;
                configuration_ptr configuration;
                // An entry whose configuration is unknown is skipped without failing the load.
                if (!configurations.find(e.configuration_type, configuration))
                    continue;
                // The cell size read from the file decides how many bytes a
                // partition reads: it must be the configuration's own.
                if (e.record_size != configuration->record_size() || e.record_size <= 0)
                {
                    damage = "a partition entry has cell records of " +
                             std::to_string(e.record_size) + " bytes where its configuration " +
                             std::to_string(e.configuration_type) + " has " +
                             std::to_string(configuration->record_size());
                    break;
                }
                auto partition = std::make_unique<grid_partition>(e);
                partition_box(m_header_b.origin_x, m_header_b.origin_y, partition->level,
                              partition->column, partition->row, m_header_b.cell_size,
                              partition->x_range, partition->y_range);
                // A refused partition is still held by the local pointer. The call reaches the
                // partition's own release, not that of the unique_ptr, which deletes the object at
                // the end of the scope.
                if (!partition_container(e.layer_id).add(partition))
                    partition->release();
            }
        },
        what);
    // Checked before the walk's result, as the walk itself can succeed over a table with a damaged
    // entry.
    if (!damage.empty())
        return fail(damage);
    return read || fail(what);
}

// Returns a loaded partition or null. The container keeps ownership, so the pointer must not be
// deleted or held across refresh or close.
grid_partition* grid::find_partition(std::int32_t layer_id, std::int32_t level,
                                     std::int32_t configuration_type, std::int32_t variant,
                                     std::int32_t column, std::int32_t row)
{
    // Repeated requests for the same partition end here without a container search. The level is
    // not compared because last_used is already asked for that level.
    grid_partition* last = m_cache.last_used(level);
    if (last && last->is_loaded() && last->layer_id == layer_id && last->column == column &&
        last->row == row && last->configuration_type == configuration_type &&
        last->variant == variant)
        return last;
    const auto found = m_containers.find(layer_id);
    if (found == m_containers.end() || !is_open())
        return nullptr;
    grid_partition* p = found->second->find(level, configuration_type, variant, column, row);
    if (!p || !p->load(*m_file, false))
        return nullptr;
    // Added after a successful load, so a partition that failed to load does not enter the cache
    // here.
    m_cache.add(p);
    return p;
}

// ---------------------------------------------------------------- writer

bfz_georef_record grid::georeference_record() const
{
    bfz_georef_record georef;
    if (!m_empty && m_header_b.extent_valid)
        header_extent(m_header_b, georef.x_range, georef.y_range);
    // A writer's document may lack the range or hold other types there; the
    // height range is then left empty rather than failing the close.
    const ::Json::Value* range = member(m_metadata, "RangeData");
    const ::Json::Value* low = range ? member(*range, "zMin") : nullptr;
    const ::Json::Value* high = range ? member(*range, "zMax") : nullptr;
    // A reversed range such as 5 to 3 is ignored, while equal ends, as in the 0 to 0 of a fresh
    // document, are accepted.
    if (low && high && low->isNumeric() && high->isNumeric() && high->asDouble() >= low->asDouble())
        georef.z_range[0] = low->asDouble(), georef.z_range[1] = high->asDouble();
    georef.coordinate_system = m_coordinate_system;
    return georef;
}

// Writes metadata and georeference directly behind the data, then the saved tail or an end block.
// Space is claimed first, contents follow, and enclosing sizes come last. The members describing
// the layout change only after everything succeeded.
bool grid::write_metadata(bool update_data_block_size)
{
    // Only a grid whose blocks were found has a place for them: a container
    // read as if plain has its region at 0, where the text header lies.
    if (!is_open() || m_file->is_read_only() || !m_file->container() || m_file->region_start() <= 0)
        return false;
    bfz_container& c = *m_file->container();
    const std::int64_t old_length = c.length();
    // seek_put_to_end answers relative to the region, hence the added start.
    const std::int64_t blocks_start = m_file->region_start() + m_file->seek_put_to_end();

    const std::string text = Json::to_string(m_metadata);
    const auto text_length = static_cast<std::int32_t>(text.size());
    // With a reserve of 1000 in a 1008-byte block, a text of 300 gets 700 bytes of padding and the
    // block stays at 1008. A text of 1200 exceeds the reserve, gets half its length (600) as new
    // room, and the block becomes 1808.
    const std::int32_t spare = m_metadata_reserve - text_length;
    // A block stored with room beyond its reserve keeps that room: a smaller
    // block would leave stale bytes in front of the blocks that follow.
    const auto padding = static_cast<std::int32_t>(std::max<std::int64_t>(
        spare >= 0 ? spare : text_length / 2, m_metadata_block_size - 8 - text_length));
    const std::int64_t metadata_size = 8 + static_cast<std::int64_t>(text_length) + padding;
    // True for any change of size, not just growth: the georeference block may also become
    // shorter, and the tail has to move then too.
    bool grew = metadata_size != m_metadata_block_size;

    const bfz_georef_record georef = georeference_record();
    const std::int64_t georef_size = bfz_georef_size(georef);
    if (georef_size != m_georef_block_size)
        grew = true;
    // Each of the two blocks has a 32-byte header besides its contents. Starting at 5000 with
    // contents of 1008 and 200 bytes, the end is 5000 + 64 + 1208 = 6272.
    const std::int64_t new_end = blocks_start + 2 * 32 + metadata_size + georef_size;

    const bool move_trailing = grew && m_trailing_position > 0;
    std::vector<std::vector<char>> chunks;
    // The tail must be in memory before the first write, since the new blocks may overwrite the
    // place it occupies.
    if (move_trailing && !read_chunks(c, m_trailing_position, old_length, chunks))
        return false; // the tail could not be saved: leave the file as it is

    // Only the bytes beyond the file's end can be refused for want of space.
    // They are claimed first, while every old block is still whole, so a
    // full disk leaves the grid as it was (with unused bytes after its end
    // block). What follows overwrites space the file already holds.
    std::int64_t final_length = new_end;
    if (move_trailing)
        final_length += std::max<std::int64_t>(old_length - m_trailing_position, 0);
    else if (m_trailing_position < 0 && m_file->owns_container())
        final_length += 32;
    // Only the part beyond the old length is filled, so nothing existing is touched. When the
    // result fits into the old length, nothing is claimed.
    if (final_length > old_length &&
        !(c.seek(old_length, std::ios::beg) && write_zeros(c, final_length - old_length)))
        return false;
    c.seek(blocks_start, std::ios::beg);

    // Reserve first, then text length, the order read_container_blocks expects.
    const std::int32_t sizes[2] = {text_length + padding, text_length};
    const std::vector<char> zeros(static_cast<std::size_t>(padding), 0);
    // From here on each step is joined with ok, so the first failure stops all further writing.
    bool ok = c.begin_block(bfz_tag_grd5_metadata, 1, 0) == 0 && c.write(sizes, 4, 2) &&
              c.write(text.data(), 1, text.size()) && c.write(zeros.data(), 1, zeros.size()) &&
              c.end_block() == 0;
    ok = ok && c.begin_block(bfz_tag_georef, 2, 0) == 0 && bfz_write_georef(georef, c) == 0 &&
         c.end_block() == 0;
    for (std::vector<char>& chunk : chunks)
    {
        ok = ok && c.write(chunk.data(), 1, chunk.size());
        // Swapping with an empty vector frees the chunk's memory at once, where clear would keep
        // its capacity.
        std::vector<char>().swap(chunk);
    }
    if (!move_trailing && m_trailing_position < 0 && m_file->owns_container())
        ok = ok && c.begin_block(bfz_tag_eof, 1, 0) == 0;
    ok = ok && c.flush();

    // The sizes of the blocks that enclose the rewritten ones are patched
    // last, once what they describe is in place. A grid block that reached
    // to the end of the old blocks or beyond moves its end with them, or a
    // reader's block search would stop inside them.
    const std::int64_t shift = new_end - m_end_of_blocks;
    // The start test rules out -1, a grid without an enclosing block. A parent that ends before
    // the old blocks did not contain them and keeps its size.
    const bool encloses = m_parent_start > 0 && m_parent_start + m_parent_size >= m_end_of_blocks;
    // The data block ends where the metadata block begins, so the position is put there before its
    // header is rewritten.
    if (update_data_block_size)
        ok = ok && c.seek(blocks_start, std::ios::beg) &&
             c.rewrite_block_header(m_file->region_start()) == 0;
    if (encloses && shift != 0)
        ok = ok && c.patch_block_size(m_parent_start, m_parent_size + shift) == 0;
    ok = ok && c.flush();
    if (!ok)
        return false;

    // The grid now describes the file as it stands, so a second rewrite in
    // this session moves what really follows the blocks.
    m_metadata_reserve = text_length + padding;
    m_metadata_block_size = metadata_size;
    m_georef_block_size = georef_size;
    if (update_data_block_size)
        m_data_block_size = blocks_start - m_file->region_start();
    if (encloses)
        m_parent_size += shift;
    // The moved tail begins right behind the new blocks; without this, a second rewrite would read
    // it from its old place.
    if (move_trailing)
        m_trailing_position = new_end;
    m_end_of_blocks = new_end;
    return true;
}

} // namespace Kve::Ridi5
