#pragma once
// The stream of a Ridi5 grid: a Bfz container's own stream, or a plain file
// whose whole content is the grid's data region. Offsets are confined to the
// data region; views share the stream of the object that opened it.
//
// One writer, many readers: a grid file opened for writing holds the grid
// files' advisory writer lock, so a second writer's open fails; readers take
// no lock and follow the writer with `grid::refresh`.

#include "cad/BfzContainer.h"
#include "grids/GridFile.h"

#include <cstdint>
#include <functional>
#include <ios>
#include <memory>
#include <string>

namespace Kve::Ridi5
{

class grid_file
{
public:
    grid_file() = default;
    virtual ~grid_file();
    grid_file(const grid_file&) = delete;
    grid_file& operator=(const grid_file&) = delete;

    /// Opens the file as a container, or as a plain file when it does not
    /// begin with a Bfz header. False when it does not open, or when it is
    /// opened for writing while another writer holds it.
    bool open(const std::string& path, bool read_only);
    void close();
    bool is_open() const;
    bool is_read_only() const { return is_open() && m_read_only; }
    bool is_modified() const { return is_open() && m_modified; }
    bool owns_container() const { return m_owns_container; }
    bfz_container* container() const { return m_container.get(); }
    const std::string& path() const { return m_path; }

    void set_region(std::int64_t start, std::int64_t end);
    std::int64_t region_start() const { return m_start; }
    std::int64_t region_end() const { return m_end; }
    /// Bytes from the region start to the end of the file: the bound of
    /// every offset read from the file.
    std::int64_t available() const;

    /// std::ios::beg is relative to the region start. The new position less
    /// the region start, or -1 when the target is before the file's start.
    std::int64_t seek(std::int64_t offset, std::ios_base::seekdir origin);
    std::int64_t tell() const;
    void seek_put_to_start() { seek(0, std::ios::beg); }
    /// Moves to the region end; answers end - start.
    std::int64_t seek_put_to_end();

    bool read(void* bytes, std::int64_t count);
    /// False on a read-only or closed file; moves the region end up past
    /// what was written.
    bool write(const void* bytes, std::int64_t count);
    bool flush();

    /// A second object on the same stream and region, owning neither; null
    /// when no stream is open. Valid while this object is open.
    std::unique_ptr<grid_file> make_view() const;

private:
    std::shared_ptr<CWinFile64> m_plain;
    std::shared_ptr<bfz_container> m_container;
    std::string m_path;
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
    bool m_owns_stream = false;
    bool m_read_only = false;
    bool m_modified = false;
    bool m_owns_container = false;
};

/// Walks a chain of `count` stored records of one kind and size from
/// `first`, each next position taken from the record just read. Every
/// position and the count are checked against the file first; `error`
/// names what is wrong.
bool walk_records(grid_file& file, std::int32_t count, std::int64_t first, std::int32_t kind,
                  std::size_t record_size, const std::function<void(const unsigned char*)>& visit,
                  std::string& error);

} // namespace Kve::Ridi5
