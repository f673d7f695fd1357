#pragma once
// Which part of a recorded database is replayed: all of it, a fix range or
// a time span, kept inside the database's actual range. A record of the
// session file and a level "ReplayDef" of the caller's settings.
//
// Record: int32 version 1 | int32 Mode, From, To, FromFix, ToFix |
//         FromTime, ToTime as eight uint16 of the calendar form in the order
//         day, day of week, hour, milliseconds, minute, month, second, year
//         (an invalid time as eight zeros) | int32 Flags

#include "core/CKVETime.h"
#include "core/CObject.h"

#include <cstdint>
#include <string>

namespace Kve
{
class CKVERegistry;
}

class CReplayDef : public CObject
{
public:
    CReplayDef();

    /// The stored members to their defaults; the database range stays.
    void SetDefaults();
    /// Another version than 1 raises CArchiveException badSchema; nothing is caught here.
    void Serialize(CArchive& archive) override;
    void CopyFrom(const CReplayDef& other);
    int Differs(const CReplayDef& other) const;

    int LoadFromRegistry(Kve::CKVERegistry& caller);
    void SaveToRegistry(Kve::CKVERegistry& caller) const;

    /// -1: `Mode`.
    std::string GetModeName(int mode = -1) const;
    /// Fills a combo box (anything with ResetContent, AddString(text, data)
    /// and GetCount) with the three mode names; returns the item count.
    template <class Combo>
    int FillModeChoices(Combo& combo) const
    {
        combo.ResetContent();
        for (int mode = 0; mode < 3; ++mode)
            combo.AddString(GetModeName(mode), mode);
        return combo.GetCount();
    }
    std::string GetDescription(int mode = -1) const;

    void SetDatabaseRange(std::int32_t firstFix, std::int32_t lastFix, const CKVETime& startTime,
                          const CKVETime& endTime);
    /// Moves the range into the database's; with `reset`, a correction of
    /// the range the mode uses falls back to mode 0. True when anything of
    /// the mode's range was corrected.
    bool ClampToDatabase(bool reset);
    bool IsModeAvailable(int mode) const;

    CKVETime GetFromTime() const { return FromTime; }
    CKVETime GetToTime() const { return ToTime; }
    CKVETime GetDbStartTime() const { return DbStartTime; }
    CKVETime GetDbEndTime() const { return DbEndTime; }

    std::int32_t Version;
    std::int32_t Mode;
    std::int32_t From;
    std::int32_t To;
    std::int32_t FromFix;
    std::int32_t ToFix;
    CKVETime FromTime;
    CKVETime ToTime;
    std::int32_t Flags;
    // The replayed database's range, in memory only.
    std::int32_t DbFirstFix = 0;
    std::int32_t DbLastFix = 0;
    CKVETime DbStartTime;
    CKVETime DbEndTime;
};
