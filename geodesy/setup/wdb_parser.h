#pragma once
// Reads the geodesy of a survey database file: finds its header block
// (block id 33 of the block file), indexes the header records and builds a
// coordinate manager from the geodetic ones (db::init).
//
// Block file: int32 block count, then per block int32 id, int32 payload
// size and the payload. Header block entries: see geodetic_records.h.
// Every size read is checked against the bytes really there: a damaged
// block table counts as a missing header block, a damaged or cut entry
// ends the index, a known record shorter than its layout is not indexed.

#include "geodesy/operations/coordinate_manager.h"
#include "geodesy/setup/geodetic_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::geo2::db
{

struct wdb_parser
{
    /// An empty manager; no file is read.
    wdb_parser();
    /// Reads the file's geodesy into `manager` (operations built on request).
    /// Throws geo_error "wdb parser - could not open file stream" or "wdb
    /// parser - no P2/94 record available", Kve::array_read_error for a
    /// header block longer than the file, and what db::init throws.
    wdb_parser(const std::string& path, bool build_operations);
    virtual ~wdb_parser();

    coordinate_manager manager;
};

/// The payload of the file's header block (block 33); empty when the file
/// has none or its block table is damaged. Throws as the parser does.
std::vector<std::uint8_t> read_header_block(const std::string& path);

/// Indexes the entries of a header block payload (the index is cleared first).
void index_header_block(const std::uint8_t* data, std::size_t size, record_index& index);

} // namespace Kve::geo2::db
