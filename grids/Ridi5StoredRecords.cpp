/*
 * Converts each record between its struct and its fixed byte image, one field at a time, so struct
 * padding and host byte order do not affect the layout. A cursor moves on by the size of each
 * field, so the order of calls alone decides the offsets, and each store must match its load step
 * for step. The cursors know no length: the caller provides a buffer of the full record size.
 * Partition tables nest the entry functions, and to_record fills a configuration record from a
 * live configuration.
 */
#include "grids/Ridi5StoredRecords.h"

#include "core/LittleEndian.h"
#include "grids/Ridi5CellConfiguration.h"

#include <algorithm>
#include <cstring>

namespace Kve::Ridi5
{

namespace
{
// Field cursors over a byte image, so each record reads as its table.
class writer
{
public:
    explicit writer(unsigned char* p) : m_p(p) {}
    // The type of the argument sets the width, so changing a field's type in a struct moves every
    // later field of the record.
    template <typename T> void put(T v) { PutLE<T>(m_p, m_at, v), m_at += sizeof(T); }
    void bytes(const void* b, std::size_t n) { std::memcpy(m_p + m_at, b, n), m_at += n; }
    void name(const std::string& s, std::size_t field)
    {
        // Clearing first leaves no old bytes after a short name. A longer name is cut at the field
        // size, and one that fills the field gets no NUL.
        std::memset(m_p + m_at, 0, field);
        std::memcpy(m_p + m_at, s.data(), std::min(s.size(), field));
        m_at += field;
    }
    void zeros(std::size_t n) { std::memset(m_p + m_at, 0, n), m_at += n; }

private:
    unsigned char* m_p;
    std::size_t m_at = 0;
};

class reader
{
public:
    explicit reader(const unsigned char* p) : m_p(p) {}
    template <typename T> T get()
    {
        T v = GetLE<T>(m_p, m_at);
        m_at += sizeof(T);
        return v;
    }
    // Takes the width from the destination, so a load reads as many bytes as the store of the same
    // field wrote.
    template <typename T> void get(T& v) { v = get<T>(); }
    void bytes(void* b, std::size_t n) { std::memcpy(b, m_p + m_at, n), m_at += n; }
    std::string name(std::size_t field)
    {
        const auto* begin = reinterpret_cast<const char*>(m_p + m_at);
        m_at += field;
        // strnlen stops at the end of the field, so a full name without a NUL does not run into
        // the next field.
        return std::string(begin, strnlen(begin, field));
    }
    void skip(std::size_t n) { m_at += n; }

private:
    const unsigned char* m_p;
    std::size_t m_at = 0;
};

// Writes 4 + 4 + 8 + 8 = 24 bytes, which must stay equal to record_header_size because table
// entries are placed by that constant.
void put_head(writer& w, const record_header& h)
{
    w.put(h.kind), w.put(h.size), w.put(h.next);
    w.bytes(h.reserved.data(), h.reserved.size());
}

void get_head(reader& r, record_header& h)
{
    r.get(h.kind), r.get(h.size), r.get(h.next);
    r.bytes(h.reserved.data(), h.reserved.size());
}
} // namespace

// Numbers the entries 0 to 3, since a default directory_entry has kind 0. A later load overwrites
// these kinds.
header_a::header_a()
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].kind = static_cast<std::int32_t>(i);
}

// Three int32 and four entries of 24 bytes make 12 + 96 = 108 bytes.
void store(const header_a& h, unsigned char* out)
{
    writer w(out);
    w.put(h.version), w.put(h.entry_count), w.put(h.second_version);
    for (const directory_entry& e : h.entries)
    {
        w.put(e.kind), w.put(e.count), w.put(e.offset);
        w.bytes(e.reserved.data(), e.reserved.size());
    }
}

void load(const unsigned char* in, header_a& h)
{
    reader r(in);
    r.get(h.version), r.get(h.entry_count), r.get(h.second_version);
    // All four entries are read, whatever entry_count says.
    for (directory_entry& e : h.entries)
    {
        r.get(e.kind), r.get(e.count), r.get(e.offset);
        r.bytes(e.reserved.data(), e.reserved.size());
    }
}

// The doubles start at offset 4 and the total is 4 + 32 + 16 + 2 = 54 bytes, a packed layout that
// a plain copy of the struct would not give.
void store(const header_b& h, unsigned char* out)
{
    writer w(out);
    w.put(h.version), w.put(h.origin_x), w.put(h.origin_y), w.put(h.cell_size);
    w.put(h.partition_size), w.put(h.min_column), w.put(h.max_column), w.put(h.min_row);
    w.put(h.max_row), w.put(h.user_byte), w.put(h.extent_valid);
}

void load(const unsigned char* in, header_b& h)
{
    reader r(in);
    r.get(h.version), r.get(h.origin_x), r.get(h.origin_y), r.get(h.cell_size);
    r.get(h.partition_size), r.get(h.min_column), r.get(h.max_column), r.get(h.min_row);
    r.get(h.max_row), r.get(h.user_byte), r.get(h.extent_valid);
}

void store(const stored_configuration_record& c, unsigned char* out)
{
    writer w(out);
    put_head(w, c.head);
    w.put(c.type), w.put(c.second_value), w.name(c.name, 32), w.put(c.property_count);
    // All 32 slots are written whatever property_count says, which keeps the record at 68 + 32 *
    // 40 = 1348 bytes.
    for (const stored_bin_slot& s : c.slots)
        w.put(s.id), w.name(s.name, 32), w.put(s.type);
}

void load(const unsigned char* in, stored_configuration_record& c)
{
    reader r(in);
    get_head(r, c.head);
    r.get(c.type), r.get(c.second_value);
    // The name lies between two integers, so it has to be read at this point for the following
    // fields to line up.
    c.name = r.name(32);
    r.get(c.property_count);
    for (stored_bin_slot& s : c.slots)
    {
        r.get(s.id);
        s.name = r.name(32);
        r.get(s.type);
    }
}

// The fields after the 24-byte head add 4 + 64 + 4 + 16 + 8 bytes, 120 in all.
void store(const stored_layer_record& l, unsigned char* out)
{
    writer w(out);
    put_head(w, l.head);
    w.put(l.id), w.name(l.name, 64), w.put(l.configuration_type);
    w.bytes(l.reserved.data(), l.reserved.size());
    w.put(l.value);
}

void load(const unsigned char* in, stored_layer_record& l)
{
    reader r(in);
    get_head(r, l.head);
    r.get(l.id);
    l.name = r.name(64);
    r.get(l.configuration_type);
    r.bytes(l.reserved.data(), l.reserved.size());
    r.get(l.value);
}

// The level takes a single byte, so value starts at offset 17 and the entry ends at 41.
void store(const partition_entry& e, unsigned char* out)
{
    writer w(out);
    w.put(e.variant), w.put(e.column), w.put(e.row), w.put(e.layer_id), w.put(e.level);
    w.put(e.value), w.put(e.configuration_type), w.put(e.record_size), w.put(e.block_offset);
}

void load(const unsigned char* in, partition_entry& e)
{
    reader r(in);
    r.get(e.variant), r.get(e.column), r.get(e.row), r.get(e.layer_id), r.get(e.level);
    r.get(e.value), r.get(e.configuration_type), r.get(e.record_size), r.get(e.block_offset);
}

void store(const stored_partition_table& t, unsigned char* out)
{
    writer w(out);
    put_head(w, t.head);
    // Always writes 1000 entries. Missing ones become blank entries, whose block offset of 0 marks
    // the end of the used part, and entries past 1000 are not written.
    for (std::size_t n = 0; n < partition_entries_per_table; ++n)
    {
        const partition_entry blank;
        // The position is computed from n because the cursor w covers only the head. Entry 2
        // starts at 24 + 41 * 2 = 106.
        store(n < t.entries.size() ? t.entries[n] : blank,
              out + record_header_size + partition_entry_size * n);
    }
}

void load(const unsigned char* in, stored_partition_table& t)
{
    reader r(in);
    get_head(r, t.head);
    // Replaces earlier contents, so a reused table also ends up with exactly 1000 entries.
    t.entries.assign(partition_entries_per_table, partition_entry{});
    for (std::size_t n = 0; n < partition_entries_per_table; ++n)
        load(in + record_header_size + partition_entry_size * n, t.entries[n]);
}

// Seven int32 make the 28 bytes of the block header, with the written mark last at offset 24. The
// cells are not part of this call.
void store(const partition_block_header& h, unsigned char* out)
{
    writer w(out);
    w.put(h.kind), w.put(h.size);
    for (std::int32_t v : h.values)
        w.put(v);
    w.put(h.written);
}

void load(const unsigned char* in, partition_block_header& h)
{
    reader r(in);
    r.get(h.kind), r.get(h.size);
    for (std::int32_t& v : h.values)
        r.get(v);
    r.get(h.written);
}

stored_configuration_record to_record(const grid_cell_configuration& configuration)
{
    // The head keeps its defaults: kind 0, size 1348 and a next offset of 0.
    stored_configuration_record r;
    r.type = configuration.type();
    r.second_value = configuration.second_value();
    r.name = configuration.name();
    r.property_count = configuration.property_count();
    // Stops at the shorter of the two lists. Three properties fill slots 0 to 2 and leave the rest
    // blank, and properties past the 32nd are left out, though property_count is copied as it is.
    for (std::size_t i = 0; i < configuration.properties().size() && i < r.slots.size(); ++i)
    {
        const grid_bin_property& p = configuration.properties()[i];
        r.slots[i] = {p.id, p.name, p.type};
    }
    return r;
}

} // namespace Kve::Ridi5
