#pragma once
// The geodetic header records of a survey database's header list as the
// geodesy library's reader takes them: record id -> payloads in list order.

#include <cstdint>

#include "geodesy/setup/geodetic_records.h"
#include "geodesy/setup/wdb_formatter.h"

class CHdrList;

/// Ids 11 to 13, 15 to 23, 139, 153, 188, 206, 228, 236, 237, 246, 247, 272.
bool IsGeodeticRecordId(std::int32_t id);
Kve::geo2::db::geodetic_record_map CollectGeodeticRecords(const CHdrList& list);
/// Pointers into `records` for db::init; payloads shorter than their
/// record's layout are left out, so the reader never reads past one.
Kve::geo2::db::record_index IndexGeodeticRecords(const Kve::geo2::db::geodetic_record_map& records);
