/*
 * Wraps one byte stream, either a container's or a plain file's, and shifts positions by a region
 * start so that callers work with offsets inside the grid's data. Opening picks the backend, and
 * later calls branch on whether m_container is set. The object that opened the stream closes it;
 * views made from it share the stream and its single position, so a caller seeks before it reads
 * or writes. On top of this, a record walker follows stored chains and checks each position before
 * reading.
 */
#include "grids/Ridi5GridFile.h"

#include "core/LittleEndian.h"
#include "grids/Ridi5StoredRecords.h"

#include <vector>

namespace Kve::Ridi5
{

grid_file::~grid_file()
{
    close();
}

bool grid_file::open(const std::string& path, bool read_only)
{
    // Lets go of any stream and writer lock this object still holds, so that reopening the same
    // path for writing is not refused by its own lock.
    close();
    m_path = path;
    m_read_only = read_only;
    m_modified = false;
    m_start = m_end = 0;

    // The writer lock comes first: a second writer must fail before it
    // touches anything.
    std::shared_ptr<CWinFile64> writer;
    if (!read_only)
    {
        writer = std::make_shared<CWinFile64>();
        if (!writer->Open(path, GridAccess::ReadWrite, GridShare::Read,
                          GridDisposition::OpenExisting))
            return false;
    }

    auto container = std::make_shared<bfz_container>();
    const auto mode = read_only ? std::ios::in | std::ios::binary
                                : std::ios::in | std::ios::out | std::ios::binary;
    if (container->open(path, mode) != 0)
        return false;
    // Set before the backend is known, because close acts on it for both kinds; a plain open that
    // fails takes it back.
    m_owns_stream = true;
    if (container->read_header() == 0)
    {
        m_container = std::move(container);
        m_owns_container = true;
        // In container mode m_plain carries no data, since the other methods test m_container
        // first. It stays null for a reader.
        m_plain = std::move(writer); // held only as the writer lock
        return true;
    }
    // Without a Bfz header m_container stays null, which marks the file as plain, and a writer's
    // lock handle becomes the data stream.
    container->close();
    if (writer)
        m_plain = std::move(writer);
    else
    {
        // A reader shares both reading and writing, so it can open while a writer holds the file.
        m_plain = std::make_shared<CWinFile64>();
        if (!m_plain->Open(path, GridAccess::Read, GridShare::ReadWrite,
                           GridDisposition::OpenExisting))
        {
            m_plain.reset();
            m_owns_stream = false;
            return false;
        }
    }
    return true;
}

void grid_file::close()
{
    // A view skips this block and only drops its references, leaving the shared stream to its
    // owner.
    if (m_owns_stream)
    {
        if (m_container)
            m_container->close();
        if (m_plain && m_plain->IsOpen())
        {
            // The destructor runs this too, so a failing flush must not throw out of it, and Abort
            // still has to follow.
            try
            {
                if (!m_read_only)
                    m_plain->Flush();
            }
            catch (const CFileException&)
            {
            }
            m_plain->Abort();
        }
    }
    m_container.reset();
    m_plain.reset();
    m_owns_stream = false;
    m_owns_container = false;
}

bool grid_file::is_open() const
{
    if (m_container)
        return m_container->is_open();
    return m_plain && m_plain->IsOpen();
}

void grid_file::set_region(std::int64_t start, std::int64_t end)
{
    m_start = start;
    m_end = end;
}

std::int64_t grid_file::available() const
{
    if (!is_open())
        return 0;
    try
    {
        const std::int64_t length = m_container ? m_container->length() : m_plain->GetLength();
        // Uses the present file length, not m_end, so a writer's growth counts. A length of 5000
        // and a start of 512 give 4488; a file shorter than the start gives 0, not a negative
        // bound.
        return std::max<std::int64_t>(0, length - m_start);
    }
    catch (const CFileException&)
    {
        return 0;
    }
}

std::int64_t grid_file::tell() const
{
    if (m_container)
        return m_container->tell() - m_start;
    return m_plain ? m_plain->GetPosition() - m_start : -1;
}

std::int64_t grid_file::seek(std::int64_t offset, std::ios_base::seekdir origin)
{
    if (!is_open())
        return -1;
    if (m_container)
    {
        // Only beg is shifted: with a start of 512, offset 100 goes to byte 612 and answers 100,
        // while cur and end offsets apply to the whole stream.
        const std::int64_t target = origin == std::ios::beg ? m_start + offset : offset;
        if (!m_container->seek(target, origin == std::ios::beg ? std::ios::beg : origin))
            return -1;
        return m_container->tell() - m_start;
    }
    try
    {
        std::int64_t target = m_start + offset;
        if (origin == std::ios::cur)
            target = m_plain->GetPosition() + offset;
        else if (origin == std::ios::end)
            target = m_plain->GetLength() + offset;
        if (target < 0)
            return -1;
        return m_plain->Seek(static_cast<std::uint64_t>(target), 0, true) - m_start;
    }
    catch (const CFileException&)
    {
        return -1;
    }
}

std::int64_t grid_file::seek_put_to_end()
{
    seek(m_end - m_start, std::ios::beg);
    return m_end - m_start;
}

bool grid_file::read(void* bytes, std::int64_t count)
{
    if (!is_open() || count < 0)
        return false;
    if (m_container)
        return m_container->read(bytes, 1, static_cast<std::size_t>(count));
    try
    {
        // A short read counts as failure, so a record cut off by the end of the file is not
        // accepted.
        return m_plain->Read(bytes, static_cast<std::size_t>(count)) ==
               static_cast<std::size_t>(count);
    }
    catch (const CFileException&)
    {
        return false;
    }
}

bool grid_file::write(const void* bytes, std::int64_t count)
{
    if (!is_open() || m_read_only || count < 0)
        return false;
    bool ok = false;
    if (m_container)
        ok = m_container->write(bytes, 1, static_cast<std::size_t>(count));
    else
    {
        try
        {
            m_plain->Write(bytes, static_cast<std::size_t>(count));
            ok = true;
        }
        catch (const CFileException&)
        {
            ok = false;
        }
    }
    // The region end only grows: with m_end at 1000, 50 bytes written at 980 move it to 1030,
    // while a rewrite further back leaves it. A view moves its own copy of m_end.
    const std::int64_t here = tell() + m_start;
    if (ok && here > m_end)
        m_end = here;
    return ok;
}

bool grid_file::flush()
{
    if (!is_open() || m_read_only)
        return is_open();
    if (m_container)
        return m_container->flush();
    try
    {
        m_plain->Flush();
        return true;
    }
    catch (const CFileException&)
    {
        return false;
    }
}

std::unique_ptr<grid_file> grid_file::make_view() const
{
    if (!is_open())
        return nullptr;
    auto view = std::make_unique<grid_file>();
    // The ownership flags keep their false defaults, so closing the view leaves the stream open.
    // The region is copied, so a later set_region on this object does not reach the view.
    view->m_plain = m_plain;
    view->m_container = m_container;
    view->m_path = m_path;
    view->m_start = m_start;
    view->m_end = m_end;
    view->m_read_only = m_read_only;
    view->m_modified = m_modified;
    return view;
}

bool walk_records(grid_file& file, std::int32_t count, std::int64_t first, std::int32_t kind,
                  std::size_t record_size, const std::function<void(const unsigned char*)>& visit,
                  std::string& error)
{
    const std::int64_t available = file.available();
    const auto size = static_cast<std::int64_t>(record_size);
    const std::string what = "record of kind " + std::to_string(kind);
    // Dividing avoids overflow: with 100 bytes available and records of 40, 100 / 40 is 2, so a
    // count of 3 is refused. The count also bounds the loop, so a chain that links back to itself
    // still ends.
    if (count < 0 || count > available / size)
    {
        error = "the count of " + std::to_string(count) + " " + what + "s does not fit in the file";
        return false;
    }
    std::vector<unsigned char> bytes(record_size);
    std::int64_t at = first;
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (at < 0 || at > available - size)
        {
            error = "the " + what + " at offset " + std::to_string(at) + " lies outside the file";
            return false;
        }
        if (file.seek(at, std::ios::beg) != at || !file.read(bytes.data(), size))
        {
            error = "the " + what + " at offset " + std::to_string(at) + " cannot be read";
            return false;
        }
        const auto stored_kind = GetLE<std::int32_t>(bytes.data(), 0);
        const auto stored_size = GetLE<std::int32_t>(bytes.data(), 4);
        // Both fields must match before visit sees the bytes, so a wrong link is not decoded as a
        // record.
        if (stored_kind != kind || stored_size != static_cast<std::int32_t>(size))
        {
            error = "the record at offset " + std::to_string(at) + " is of kind " +
                    std::to_string(stored_kind) + " and size " + std::to_string(stored_size) +
                    ", not a " + what + " of " + std::to_string(size) + " bytes";
            return false;
        }
        // Records are handed over as they are read, so a failure further on leaves the earlier
        // ones already visited.
        visit(bytes.data());
        // The link fills bytes 8 to 15, so record_size must be at least 16. The last record's link
        // is neither followed nor checked.
        at = GetLE<std::int64_t>(bytes.data(), 8);
    }
    return true;
}

} // namespace Kve::Ridi5
