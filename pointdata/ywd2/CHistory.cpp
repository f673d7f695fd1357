/*
 * Writes and reads the processing history and finds entries in it by action number. A CHistory
 * stores a version, a count and its items one after another, and its own version decides the item
 * version: history 2 writes items 3, history 1 writes items 2. Reading needs no such link, as each
 * item carries its own version.
 */
#include "pointdata/ywd2/CHistory.h"

#include "core/CountedStrings.h"
#include "core/IArchive.h"

namespace Kve::YWD2
{

std::string CHistoryItem::GetActionName() const
{
    static const char* names[] = {"Recording",
                                  "Import",
                                  "Organized",
                                  "Tide Processor",
                                  "Validate",
                                  "Tide Manager",
                                  "Export",
                                  "Sound Velocity Processor",
                                  "SidescanViewer",
                                  "Track Import",
                                  "YWD Recording Format"};
    // Actions count from 1, the table from 0: action 2 gives names[1], Import. A number outside 1
    // to 11 gives an empty string.
    return action >= 1 && action <= 11 ? names[action - 1] : "";
}

void CHistoryItem::serialize_to(IArchive& ar, unsigned v) const
{
    // 0 asks for the current layout, version 3. A refused version returns before the first write,
    // so no partial item lands in the archive.
    if (v != 0 && v != 3 && v != 2)
    {
        ar.ReportError(7, "HISTORY ITEM");
        return;
    }
    ar.WriteInt32(v == 2 ? 2 : 3).WriteInt32(action);
    if (v == 2)
    {
        WriteCountedString(ar, user);
        WriteCountedString(ar, comment);
    }
    else
    {
        WritePaddedString(ar, user, 128);
        WritePaddedString(ar, comment, 128);
    }
    startTime.serialize_to(ar, 0);
    endTime.serialize_to(ar, 0);
}

void CHistoryItem::serialize_from(IArchive& ar)
{
    ar.ReadInt32(version);
    if (version < 1 || version > 3)
        ar.ReportError(7, "YWD HISTORY ITEM");
    ar.ReadInt32(action);
    if (version >= 2)
    {
        // Serves both layouts: a version 3 field opens with 0x80, which is the count 128 to this
        // reader.
        ReadCountedString(ar, user);
        ReadCountedString(ar, comment);
    }
    startTime.serialize_from(ar);
    endTime.serialize_from(ar);
}

CHistoryItem& CHistory::SetItem(const CHistoryItem& item)
{
    // Searching from the back replaces the last item of this action and keeps earlier ones. The
    // returned reference holds until items next grows or is cleared.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->action == item.action)
        {
            *it = item;
            return *it;
        }
    items.push_back(item);
    return items.back();
}

std::int32_t CHistory::CountItems(std::int32_t action) const
{
    std::int32_t n = 0;
    for (const auto& i : items)
        n += i.action == action;
    return n;
}

const CHistoryItem* CHistory::FindItem(std::int32_t action, std::int32_t n) const
{
    const CHistoryItem* last = nullptr;
    std::int32_t seen = 0;
    for (const auto& i : items)
    {
        if (i.action != action)
            continue;
        last = &i;
        // With matches at 0, 3 and 5, n = 2 stops at 3; n = 9 runs out and n = 0 never counts, so
        // both end with 5.
        if (n > 0 && ++seen == n)
            return last;
    }
    return last;
}

CKVETime CHistory::GetItemTime(std::int32_t action, std::int32_t which, std::int32_t n) const
{
    const CHistoryItem* item = FindItem(action, n);
    if (!item || (which != 1 && which != 2))
        return CKVETime();
    return which == 1 ? item->startTime : item->endTime;
}

void CHistory::serialize_to(IArchive& ar, unsigned v) const
{
    if (v != 0 && v != 2 && v != 1)
    {
        ar.ReportError(7, "HISTORY");
        return;
    }
    ar.WriteInt32(v == 1 ? 1 : 2).WriteInt32(static_cast<std::int32_t>(items.size()));
    for (const auto& i : items)
        i.serialize_to(ar, v == 1 ? 2 : 3);
}

void CHistory::serialize_from(IArchive& ar)
{
    items.clear();
    ar.ReadInt32(version);
    if (version != 1 && version != 2)
        ar.ReportError(7, "YWD HISTORY");
    std::int32_t n = 0;
    ar.ReadInt32(n);
    // Items are appended as they are really read: n comes from the file.
    for (std::int32_t i = 0; i < n; ++i)
    {
        CHistoryItem item;
        item.serialize_from(ar);
        items.push_back(item);
    }
}

} // namespace Kve::YWD2
