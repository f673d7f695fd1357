/*
 * Holds a replay selection and carries it between the session archive, the settings store and
 * display texts. Mode selects the whole database (0), a fix range (1) or a time span (2), while a
 * zero From or To leaves that bound open, so that it follows the database. SetDatabaseRange
 * supplies the database's own range, pulls the stored bounds into it and may drop Mode to 0. That
 * range is neither archived nor saved, so a newly built object needs this call before its
 * descriptions and mode availability fit a database.
 */
#include "session/CReplayDef.h"

#include "core/CArchive.h"
#include "core/StringUtilities.h"
#include "core/TimeTexts.h"
#include "platform/SystemTime.h"
#include "session/SettingsSection.h"

#include <array>
#include <cstdio>

namespace
{
constexpr const char* kSection = "ReplayDef";

// The record has its own field order, which is not the member order of SYSTEMTIME; ReadTime must
// follow the same one.
void WriteTime(CArchive& archive, const CKVETime& time)
{
    const SYSTEMTIME st = time.IsValid() ? SystemTimeFromKveTime(time) : SYSTEMTIME{};
    archive << st.wDay << st.wDayOfWeek << st.wHour << st.wMilliseconds << st.wMinute << st.wMonth << st.wSecond
            << st.wYear;
}

CKVETime TimeFromSystemTime(const SYSTEMTIME& st)
{
    return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(st));
}

CKVETime ReadTime(CArchive& archive)
{
    SYSTEMTIME st;
    archive >> st.wDay >> st.wDayOfWeek >> st.wHour >> st.wMilliseconds >> st.wMinute >> st.wMonth >> st.wSecond >>
        st.wYear;
    return TimeFromSystemTime(st);
}

// On false the target keeps its value, so a time that cannot be read stays invalid, as SetDefaults
// left it.
bool ReadTimeValue(Kve::CKVERegistry& reg, const char* name, CKVETime& target)
{
    SYSTEMTIME st;
    if (!reg.ReadBinary(name, &st, sizeof st))
        return false;
    target = TimeFromSystemTime(st);
    return true;
}

// Stores the raw bytes of the structure in its member order, so this value and the archive form
// are not interchangeable.
void WriteTimeValue(Kve::CKVERegistry& reg, const char* name, const CKVETime& time)
{
    const SYSTEMTIME st = time.IsValid() ? SystemTimeFromKveTime(time) : SYSTEMTIME{};
    reg.WriteBinary(name, &st, sizeof st);
}

std::string Printf(const char* format, auto... values)
{
    return Kve::format_string(format, values...);
}
} // namespace

CReplayDef::CReplayDef()
{
    SetDefaults();
}

void CReplayDef::SetDefaults()
{
    Version = 1;
    Mode = 0;
    From = 0;
    To = 0;
    FromFix = 0;
    ToFix = 0;
    FromTime.SetInvalid();
    ToTime.SetInvalid();
    Flags = 0;
}

void CReplayDef::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        Version = 1;
        archive << Version << Mode << From << To << FromFix << ToFix;
        WriteTime(archive, FromTime);
        WriteTime(archive, ToTime);
        archive << Flags;
        return;
    }
    // The version goes into a local and is checked first, so a wrong one throws with the members
    // still unchanged.
    std::int32_t version = 0;
    archive >> version;
    if (version != 1)
        throw CArchiveException(CArchiveException::badSchema,
                                "File " + archive.GetFileName() + ": (CReplayDef class)");
    Version = version;
    // If the archive throws part way, members not yet read hold defaults instead of old values.
    Mode = From = To = FromFix = ToFix = Flags = 0;
    FromTime.SetInvalid();
    ToTime.SetInvalid();
    archive >> Mode >> From >> To >> FromFix >> ToFix;
    FromTime = ReadTime(archive);
    ToTime = ReadTime(archive);
    archive >> Flags;
}

void CReplayDef::CopyFrom(const CReplayDef& other)
{
    if (&other != this)
        *this = other;
}

// The database range counts too, so equal selections on different databases differ.
int CReplayDef::Differs(const CReplayDef& other) const
{
    if (&other == this)
        return 0;
    const bool same = Version == other.Version && Mode == other.Mode && From == other.From && To == other.To &&
                      FromFix == other.FromFix && ToFix == other.ToFix && !(FromTime != other.FromTime) &&
                      !(ToTime != other.ToTime) && Flags == other.Flags && DbFirstFix == other.DbFirstFix &&
                      DbLastFix == other.DbLastFix && !(DbStartTime != other.DbStartTime) &&
                      !(DbEndTime != other.DbEndTime);
    return same ? 0 : 1;
}

int CReplayDef::LoadFromRegistry(Kve::CKVERegistry& caller)
{
    SetDefaults();
    Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
    Kve::ReadInt32Value(reg, "Mode", Mode);
    Kve::ReadInt32Value(reg, "Flags", Flags);
    Kve::ReadInt32Value(reg, "From", From);
    Kve::ReadInt32Value(reg, "To", To);
    Kve::ReadInt32Value(reg, "FromFix", FromFix);
    Kve::ReadInt32Value(reg, "ToFix", ToFix);
    ReadTimeValue(reg, "FromTime", FromTime);
    ReadTimeValue(reg, "ToTime", ToTime);
    return 1;
}

void CReplayDef::SaveToRegistry(Kve::CKVERegistry& caller) const
{
    Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
    Kve::WriteDwordValue(reg, "Mode", Mode);
    Kve::WriteDwordValue(reg, "Flags", Flags);
    // Only the bounds the mode uses are written, in mode 0 not even From and To. Bounds saved
    // earlier in another mode are left in place.
    if (Mode == 2)
    {
        Kve::WriteDwordValue(reg, "From", From);
        Kve::WriteDwordValue(reg, "To", To);
        WriteTimeValue(reg, "FromTime", FromTime);
        WriteTimeValue(reg, "ToTime", ToTime);
    }
    else if (Mode == 1)
    {
        Kve::WriteDwordValue(reg, "From", From);
        Kve::WriteDwordValue(reg, "To", To);
        Kve::WriteDwordValue(reg, "FromFix", FromFix);
        Kve::WriteDwordValue(reg, "ToFix", ToFix);
    }
}

std::string CReplayDef::GetModeName(int mode) const
{
    if (mode == -1)
        mode = Mode;
    switch (mode)
    {
    case 0: return "Entire Database";
    case 1: return "Partial (Fixrange)";
    case 2: return "Partial (Timespan)";
    default: return {};
    }
}

std::string CReplayDef::GetDescription(int mode) const
{
    if (mode == -1)
        mode = Mode;
    // With both bounds open the text is that of the whole database, whatever the mode.
    if (From == 0 && To == 0)
        mode = 0;
    switch (mode)
    {
    case 0: return "Replay Entire Database";
    case 1:
        // An open bound shows the database's own: From 1, To 0, FromFix 120 and DbLastFix 900 give
        // "120 and 900".
        return Printf("Partial Replay between Fixnumber %d and %d", From ? FromFix : DbFirstFix,
                      To ? ToFix : DbLastFix);
    case 2:
    {
        const std::string start = FormatKveTime(From ? FromTime : DbStartTime, "%H:%M:%S");
        const std::string end = FormatKveTime(To ? ToTime : DbEndTime, "%H:%M:%S");
        return "Partial Replay between " + start + " and " + end;
    }
    default: return {};
    }
}

void CReplayDef::SetDatabaseRange(std::int32_t firstFix, std::int32_t lastFix, const CKVETime& startTime,
                                  const CKVETime& endTime)
{
    DbFirstFix = firstFix;
    DbLastFix = lastFix;
    DbStartTime = startTime;
    DbEndTime = endTime;
    ClampToDatabase(true);
}

bool CReplayDef::ClampToDatabase(bool reset)
{
    const std::int32_t a = DbFirstFix;
    const std::int32_t b = DbLastFix;
    bool changed = false;
    // A correction is applied in any mode, but counts as a change only if the current mode uses
    // that kind of bound.
    auto setFix = [&](std::int32_t& target, std::int32_t value) {
        target = value;
        changed = changed || Mode == 1;
    };
    auto setTime = [&](CKVETime& target, const CKVETime& value) {
        target = value;
        changed = changed || Mode == 2;
    };
    // Fix numbers may also run downwards, so each direction has mirrored tests. For a database
    // from 100 to 500, FromFix 300 and ToFix 200 pass the first two tests, then the third moves
    // ToFix to 500. If a equals b the first test hits for any FromFix, so mode 1 counts as
    // changed.
    if (a <= b)
    {
        if (FromFix < a || FromFix >= b)
            setFix(FromFix, a);
        if (ToFix > b || ToFix <= a)
            setFix(ToFix, b);
        if (ToFix <= FromFix)
            setFix(ToFix, b);
    }
    else
    {
        if (FromFix > a || FromFix <= b)
            setFix(FromFix, a);
        if (ToFix < b || ToFix >= a)
            setFix(ToFix, b);
        if (ToFix >= FromFix)
            setFix(ToFix, b);
    }
    if (FromTime < DbStartTime || !(FromTime < DbEndTime))
        setTime(FromTime, DbStartTime);
    if (ToTime > DbEndTime || !(ToTime > DbStartTime))
        setTime(ToTime, DbEndTime);
    if (!(ToTime > FromTime))
        setTime(ToTime, DbEndTime);
    // Taking over the database's bound here does not itself count as a change.
    if (From == 0)
    {
        FromFix = a;
        FromTime = DbStartTime;
    }
    if (To == 0)
    {
        ToFix = b;
        ToTime = DbEndTime;
    }
    if (reset && changed)
        Mode = 0;
    return changed;
}

// A partial mode needs two different ends; with equal ones ClampToDatabase(true) would drop it to
// mode 0 again.
bool CReplayDef::IsModeAvailable(int mode) const
{
    switch (mode)
    {
    case 0: return true;
    case 1: return DbFirstFix != DbLastFix;
    case 2: return DbStartTime != DbEndTime;
    default: return false;
    }
}
