#pragma once
// The processing history of a point-data file (record type 15 per item).
//
// CHistoryItem v3 (298 bytes): i32 3, i32 action, user and comment as padded
//   string fields of 128 (0x80 + 128 bytes), start and end time (16 each).
// CHistoryItem v2: i32 2, i32 action, counted user, counted comment, times.
// CHistoryItem v1 (read): i32 1, i32 action, times.
// CHistory: i32 version (2: items v3; 1: items v2), i32 count, items.

#include "core/CKVETime.h"
#include "core/ISerializable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kve::YWD2
{

class CHistoryItem : public ISerializable
{
public:
    std::int32_t version = 3;
    std::int32_t action = 0;
    CKVETime startTime;
    CKVETime endTime;
    std::string user;
    std::string comment;

    CHistoryItem() = default;
    CHistoryItem(std::int32_t a, const CKVETime& start, const CKVETime& end, std::string u = {},
                 std::string c = {})
        : action(a), startTime(start), endTime(end), user(std::move(u)), comment(std::move(c))
    {
    }
    void Clear() { *this = CHistoryItem(); }
    std::string GetActionName() const;
    static std::int32_t CurrentVersion() { return 3; }
    bool operator==(const CHistoryItem& o) const
    {
        return action == o.action && startTime == o.startTime && endTime == o.endTime &&
               user == o.user && comment == o.comment;
    }

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
};

class CHistory : public ISerializable
{
public:
    std::int32_t version = 2;
    std::vector<CHistoryItem> items;

    void Clear()
    {
        version = 2;
        items.clear();
    }
    CHistoryItem& SetItem(const CHistoryItem& item);
    std::int32_t CountItems(std::int32_t action) const;
    // n counts from 1; beyond the matches, or n <= 0, the last match.
    const CHistoryItem* FindItem(std::int32_t action, std::int32_t n) const;
    // which: 1 start, 2 end.
    CKVETime GetItemTime(std::int32_t action, std::int32_t which, std::int32_t n) const;
    bool operator==(const CHistory& o) const { return items == o.items; }
    bool operator!=(const CHistory& o) const { return !(*this == o); }

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;
};

} // namespace Kve::YWD2
