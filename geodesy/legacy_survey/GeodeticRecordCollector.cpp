/*
 * Picks the geodetic header records out of a header list, then indexes them by pointer for the
 * reader. Collecting comes first, and its map must outlive the index unchanged, because the index
 * owns no payload.
 */
#include "geodesy/legacy_survey/GeodeticRecordCollector.h"

#include "surveydb/CHdrList.h"

using namespace Kve::geo2::db;

bool IsGeodeticRecordId(std::int32_t id)
{
    switch (id)
    {
    case 11:
    case 12:
    case 13:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 139:
    case 153:
    case 188:
    case 206:
    case 228:
    case 236:
    case 237:
    case 246:
    case 247:
    case 272:
        return true;
    default:
        return false;
    }
}

geodetic_record_map CollectGeodeticRecords(const CHdrList& list)
{
    geodetic_record_map records;
    for (const auto& entry : list.Entries())
        // The upgrade's default shift between two datums is nobody's shift:
    // what the file would not hold, no text of it holds either.
    if (IsGeodeticRecordId(entry->nRecId) && list.IsWrittenEntry(*entry))
            records[entry->nRecId].push_back(entry->data);
    return records;
}

record_index IndexGeodeticRecords(const geodetic_record_map& records)
{
    record_index index;
    for (const auto& [id, payloads] : records)
        for (const auto& payload : payloads)
            if (payload.size() >= static_cast<std::size_t>(geodetic_record_size(id)))
                index[id].push_back(payload.data());
    return index;
}
