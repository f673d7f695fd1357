#include "layout/ResultBufferItems.h"

#include "core/TimeTexts.h"
#include "layout/CRynex.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "layout/SourceSelection.h"
#include "session/AdcpRecords.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/SerializedResultBuffers.h"

#include <cstdio>

using namespace RynexEvaluation;

namespace
{
std::string SystemName(const CRynexShared& shared, std::int32_t id)
{
    const sSysDef* system = shared.systems ? shared.systems->FindSystem(id) : nullptr;
    return system ? FixedText(system->szName) : std::string();
}

CKVETime PingTime(const Kve::Adcp::AdcpResultRecord& record)
{
    const auto fields = record.PingTimeFields();
    SYSTEMTIME time{};
    time.wYear = fields[0];
    time.wMonth = fields[1];
    time.wDayOfWeek = fields[2];
    time.wDay = fields[3];
    time.wHour = fields[4];
    time.wMinute = fields[5];
    time.wSecond = fields[6];
    time.wMilliseconds = fields[7];
    if (time.wYear == 0)
        return CKVETime::FromTimeRecord(TimeRecord{}); // the all-zero record's time
    return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(time));
}

// Directions against the grid reference lose the record's grid convergence.
double Referenced(const CRynexItem& item, double direction, double convergence)
{
    return UsesTrueReference(item) ? direction : Fold360(direction - convergence);
}
} // namespace

void EvaluateAdcpItem(CRynexShared& shared, CRynexItem& group, const CKVETime& referenceTime,
                      std::vector<std::int32_t>& cells)
{
    MarkNoData(group);
    const std::int32_t systemId = group.sourceIds[CRynexItem::SlotSystem1];
    if (systemId < 1)
        return;
    CSerializedIpcBuffer* reader = shared.AdcpResultsReader();
    if (!reader || reader->GetState() == CSerializedIpcBuffer::kClosed)
        return;
    Kve::Adcp::AdcpResultsMap results;
    bool changed = false;
    const bool readOk = reader->Read(results, changed);
    Kve::Adcp::AdcpResultEntry entry;
    for (const auto& [key, candidate] : results)
        if (candidate.record.SystemId() == systemId)
        {
            entry = candidate;
            break;
        }
    const Kve::Adcp::AdcpResultRecord& record = entry.record;
    const double age = SecondsBetween(referenceTime, PingTime(record));

    const std::int32_t selection = group.sourceIds[CRynexItem::SlotExpansion];
    if (selection == SourceSelection::List)
    {
        ParseIdList(group, cells);
        return;
    }
    if (selection == SourceSelection::All)
    {
        cells.clear();
        for (const auto& cell : entry.cells)
            cells.push_back(cell.Index() + 1);
        return;
    }
    const Kve::Adcp::AdcpCellRecord* cell = nullptr;
    if (selection >= 1 && selection <= static_cast<std::int32_t>(entry.cells.size()))
        cell = &entry.cells[static_cast<std::size_t>(selection - 1)];

    const std::string systemName = SystemName(shared, systemId);
    ForEachSubItem(group, [&](CRynexItem& item, int id) {
        if (id == 502)
        {
            if (shared.systems && shared.systems->FindSystem(systemId))
                item.SetValueText(systemName);
            return;
        }
        if (id == 514)
        {
            item.SetValueInt(selection);
            return;
        }
        if (id >= 503 && id <= 513)
        {
            if (!readOk)
                return;
            switch (id)
            {
            case 503: item.SetValueTime(PingTime(record)); break;
            case 504: SetAge(item, age); break;
            case 505: item.SetValueUInt(static_cast<std::uint32_t>(record.PingNumber())); break;
            case 506: item.SetValueUInt(static_cast<std::uint32_t>(record.CellCount())); break;
            case 507: item.SetValueDouble(record.CellLength()); break;
            case 508: item.SetValueDouble(record.Easting()); break;
            case 509: item.SetValueDouble(record.Northing()); break;
            case 510: item.SetValueDouble(record.Height()); break;
            case 511:
                item.SetValueDouble(Referenced(item, record.AverageDirection(), record.ReferenceDirection()));
                break;
            case 512: item.SetValueDouble(record.AverageSpeed()); break;
            case 513: item.SetValueUInt(static_cast<std::uint32_t>(record.AverageCount())); break;
            }
            return;
        }
        if (!cell)
            return;
        switch (id)
        {
        case 515: item.SetValueDouble(cell->Depth()); break;
        case 516: item.SetValueDouble(record.Height() - cell->Depth()); break;
        case 517: item.SetValueDouble(Referenced(item, cell->Direction(), record.ReferenceDirection())); break;
        case 518: item.SetValueDouble(cell->HorizontalSpeed()); break;
        case 519: item.SetValueDouble(cell->VerticalSpeed()); break;
        case 520: item.SetValueUInt(cell->Status()); break;
        }
    });
    StaleTextStep(group, age);
}

std::string GetCatenaryMethodName(int method)
{
    switch (method)
    {
    case 0: return "[None]";
    case 1: return "KVE Default - Demo usage only";
    case 2: return "OrcaFlex";
    default: return "unknown catenary method";
    }
}

std::string GetTouchdownMethodName(int method)
{
    switch (method)
    {
    case 0: return "[None]";
    case 1: return "USBL Layback";
    case 2: return "OrcaFlex";
    case 3: return "Departure Angle";
    case 4: return "Tension";
    case 5: return "Touchdown";
    case 6: return "Stinger Fixed Parameters";
    default: return "unknown touchdown method";
    }
}

void GetLayoutSystemChoices(const CRynex& layout, const CSysDefList* systems, std::vector<std::string>& names,
                            std::vector<std::uint32_t>& values)
{
    names = {"[not selected]"};
    values = {0};
    for (std::int32_t id : layout.CollectSourceIds(CRynexItem::SlotSystem1))
    {
        if (id <= 0)
            continue;
        const sSysDef* system = systems ? systems->FindSystem(id) : nullptr;
        char text[64];
        if (system)
            names.push_back(FixedText(system->szName));
        else
        {
            std::snprintf(text, sizeof(text), "%s (%d)", "[unknown]", id);
            names.push_back(text);
        }
        values.push_back(static_cast<std::uint32_t>(id));
    }
}
