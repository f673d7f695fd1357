/*
 * Reads and writes two keyed maps as a version 1, a 32-bit record count and the raw bytes of each
 * record. Keys are not written: loading takes them from the records again. A result record is
 * followed by its cells, and the reader learns their number from the record itself.
 */
#include "session/AdcpRecords.h"

#include "session/ArchiveErrors.h"

namespace Kve::Adcp
{
void CAdcpResultsSerializer::serialize_from(Kve::IArchive& archive, AdcpResultsMap& results)
{
    constexpr const char* kReader = "Kve::Adcp::CAdcpResultsSerializer::serialize_from";
    // Cleared before the first read, so a load that fails midway does not leave the old entries
    // behind.
    results.clear();
    ReadVersionOne(archive, kReader);
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        AdcpResultEntry entry;
        archive.ReadBytes(entry.record.bytes.data(), entry.record.bytes.size());
        const std::int32_t cells = entry.record.CellCount();
        if (cells < 0)
            ReportBadCount(archive, kReader);
        for (std::int32_t c = 0; c < cells; ++c)
        {
            AdcpCellRecord cell;
            archive.ReadBytes(cell.bytes.data(), cell.bytes.size());
            entry.cells.push_back(cell);
        }
        // std::move is only a cast here, so Key() still reads an intact record; a repeated key
        // keeps the later entry.
        results.insert_or_assign(entry.record.Key(), std::move(entry));
    }
}

void CAdcpResultsSerializer::serialize_to(Kve::IArchive& archive, const AdcpResultsMap& results)
{
    archive.WriteInt32(1).WriteUInt32(static_cast<std::uint32_t>(results.size()));
    for (const auto& [key, entry] : results)
    {
        AdcpResultRecord record = entry.record;
        // Set on a copy, as the map is const: a record saying 5 cells with 3 held is written with
        // 3, matching the cells that follow.
        record.Set<std::int32_t>(36, static_cast<std::int32_t>(entry.cells.size()));
        archive.WriteBytes(record.bytes.data(), record.bytes.size());
        for (const auto& cell : entry.cells)
            archive.WriteBytes(cell.bytes.data(), cell.bytes.size());
    }
}

void CAdcpSettingsSerializer::serialize_from(Kve::IArchive& archive, AdcpSettingsMap& settings)
{
    settings.clear();
    ReadVersionOne(archive, "Kve::Adcp::CAdcpSettingsSerializer::serialize_from");
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        AdcpSettingsRecord record;
        archive.ReadBytes(record.bytes.data(), record.bytes.size());
        // Of two records with the same key, the later one stays.
        settings.insert_or_assign(record.Key(), record);
    }
}

void CAdcpSettingsSerializer::serialize_to(Kve::IArchive& archive, const AdcpSettingsMap& settings)
{
    archive.WriteInt32(1).WriteUInt32(static_cast<std::uint32_t>(settings.size()));
    for (const auto& [key, record] : settings)
        archive.WriteBytes(record.bytes.data(), record.bytes.size());
}

} // namespace Kve::Adcp
