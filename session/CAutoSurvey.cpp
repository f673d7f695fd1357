#include "session/CAutoSurvey.h"

#include "core/CArchive.h"
#include "session/SettingsSection.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* kSection = "AutoSurvey";
constexpr std::int32_t kVersion = 4;

void WriteSystemTime(CArchive& archive, const SYSTEMTIME& t)
{
    archive << t.wYear << t.wMonth << t.wDayOfWeek << t.wDay << t.wHour << t.wMinute << t.wSecond
            << t.wMilliseconds;
}

void ReadSystemTime(CArchive& archive, SYSTEMTIME& t)
{
    archive >> t.wYear >> t.wMonth >> t.wDayOfWeek >> t.wDay >> t.wHour >> t.wMinute >> t.wSecond >>
        t.wMilliseconds;
}

// The calendar fields read as local time, in seconds since 1970.
std::time_t LocalSeconds(const SYSTEMTIME& t)
{
    std::tm fields = Kve::ToTm(t);
    return std::mktime(&fields);
}

bool ReadTimeValue(Kve::CKVERegistry& reg, const std::string& name, SYSTEMTIME& target)
{
    SYSTEMTIME value;
    if (!reg.ReadBinary(name, &value, sizeof value))
        return false;
    target = value;
    return true;
}

std::string RulePrefix(int n)
{
    return "AreaRule0" + std::to_string(n) + "_";
}

// Folded into (-180, 180] the way the heading test has always done it.
double FoldDifference(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d < 0)
        d += 360.0;
    if (d > 180.0)
        d -= 360.0;
    return d;
}

// The start and stop pair rule shared by the fix and MP tests; `strict`
// makes the "after the stop" comparison exclude the stop value itself.
template <class T>
int CheckWindow(T value, T start, T stop, bool useStart, bool useStop, bool ascending, bool strict)
{
    if (useStart && useStop)
    {
        if (start < stop)
        {
            if (value < start)
                return 0;
            if (strict ? value > stop : value >= stop)
                return 2;
            return 1;
        }
        if (value > start)
            return 0;
        if (strict ? value < stop : value <= stop)
            return 2;
        return 1;
    }
    if (useStart)
        return (ascending ? value < start : value > start) ? 0 : 1;
    if (useStop)
    {
        if (ascending)
            return (strict ? value > stop : value >= stop) ? 2 : 1;
        return (strict ? value < stop : value <= stop) ? 2 : 1;
    }
    return 1;
}
} // namespace

void CAutoSurvey::SetDefaults()
{
    Version = kVersion;
    Type = TypeDisabled;
    LineBearingType = 1;
    NextLineSelType = 1;
    StartRecording = StopRecording = 0;
    StartFix = StopFix = 0;
    StartDSOL = StopDEOL = 0;
    StartMP = StopMP = 0;
    StartTime = StopTime = Kve::SystemTimeNowUtc();
    UseOfftrackWindow = 0;
    OfftrackWindow = 25;
    SelectNextLine = 1;
    WaitSeconds = 5;
    HeadingCheck = 1;
    AreaRulesFlag = false;
    AreaRules.clear();
    AutoSplitMode = 3;
    MaxSizeDb = 104857600;
    MaxSizeDTM = 104857600;
    MaxPeriodMin = 60;
    LastSplitTime = 0;
    ExtraValue = 0;
    Backup.SetDefaults();
}

void CAutoSurvey::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
    {
        Version = kVersion;
        archive << Version << Type << LineBearingType << NextLineSelType << StartRecording << StopRecording
                << StartFix << StopFix << StartDSOL << StopDEOL << StartMP << StopMP;
        WriteSystemTime(archive, StartTime);
        WriteSystemTime(archive, StopTime);
        archive << UseOfftrackWindow << OfftrackWindow << SelectNextLine << WaitSeconds << AutoSplitMode
                << MaxSizeDb << MaxSizeDTM << MaxPeriodMin << ExtraValue;
        Backup.Serialize(archive);
        archive << HeadingCheck << static_cast<std::int32_t>(AreaRulesFlag ? 1 : 0)
                << static_cast<std::int32_t>(AreaRules.size());
        for (const CAreaRule& rule : AreaRules)
        {
            archive << rule.What << rule.When << rule.Else << rule.Option << rule.Parameter << rule.WhereId;
            archive.WriteString(rule.WhereFile);
            archive.WriteString(rule.WhereLine);
        }
        return;
    }
    SetDefaults();
    std::int32_t version = 0;
    archive >> version;
    if (version < 1 || version > kVersion)
        throw CArchiveException(CArchiveException::badSchema,
                                "File " + archive.GetFileName() + ": (CAutoSurvey class)");
    Version = version;
    archive >> Type >> LineBearingType >> NextLineSelType >> StartRecording >> StopRecording >> StartFix >>
        StopFix >> StartDSOL >> StopDEOL >> StartMP >> StopMP;
    ReadSystemTime(archive, StartTime);
    ReadSystemTime(archive, StopTime);
    archive >> UseOfftrackWindow >> OfftrackWindow >> SelectNextLine >> WaitSeconds >> AutoSplitMode >>
        MaxSizeDb >> MaxSizeDTM >> MaxPeriodMin >> ExtraValue;
    if (version >= 2)
        Backup.Serialize(archive);
    if (version >= 3)
        archive >> HeadingCheck;
    if (version >= 4)
    {
        std::int32_t flags = 0;
        archive >> flags;
        AreaRulesFlag = (flags & 1) != 0;
    }
    if (version >= 3)
    {
        std::int32_t count = 0;
        archive >> count;
        // Rules are read one by one: a damaged count ends at the end of the data.
        for (std::int32_t i = 0; i < count; ++i)
        {
            CAreaRule rule;
            archive >> rule.What >> rule.When >> rule.Else >> rule.Option >> rule.Parameter >> rule.WhereId;
            archive.ReadString(rule.WhereFile);
            archive.ReadString(rule.WhereLine);
            AreaRules.push_back(std::move(rule));
        }
    }
}

void CAutoSurvey::CopyFrom(const CAutoSurvey& other)
{
    if (&other == this)
        return;
    const std::int64_t lastSplit = LastSplitTime;
    *this = other;
    LastSplitTime = lastSplit;
}

int CAutoSurvey::LoadFromRegistry(Kve::CKVERegistry& caller)
{
    SetDefaults();
    {
        Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
        for (auto [name, member] : {std::pair{"Type", &Type}, {"LineBearingType", &LineBearingType},
                                    {"NextLineSelType", &NextLineSelType}, {"StartRecording", &StartRecording},
                                    {"StopRecording", &StopRecording}, {"StartFix", &StartFix},
                                    {"StopFix", &StopFix}, {"StartDSOL", &StartDSOL}, {"StopDEOL", &StopDEOL},
                                    {"StartMP", &StartMP}, {"StopMP", &StopMP}})
            Kve::ReadInt32Value(reg, name, *member);
        ReadTimeValue(reg, "StopTime", StopTime);
        ReadTimeValue(reg, "StartTime", StartTime);
        for (auto [name, member] :
             {std::pair{"UseOfftrackWindow", &UseOfftrackWindow}, {"OfftrackWindow", &OfftrackWindow},
              {"SelectNextLine", &SelectNextLine}, {"WaitSeconds", &WaitSeconds}, {"HeadingCheck", &HeadingCheck},
              {"AutoSplitMode", &AutoSplitMode}, {"MaxSizeDb", &MaxSizeDb}, {"MaxSizeDTM", &MaxSizeDTM},
              {"MaxPeriodMin", &MaxPeriodMin}})
            Kve::ReadInt32Value(reg, name, *member);
    }
    Backup.LoadFromRegistry(caller);
    Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
    std::int32_t count = 0;
    std::int32_t flags = 0;
    Kve::ReadInt32Value(reg, "AreaRulesCount", count);
    if (Kve::ReadInt32Value(reg, "AreaRulesFlag", flags))
        AreaRulesFlag = (flags & 1) != 0;
    for (std::int32_t n = 0; n < count; ++n)
    {
        const std::string prefix = RulePrefix(n);
        CAreaRule rule;
        bool any = Kve::ReadInt32Value(reg, prefix + "what", rule.What);
        any |= Kve::ReadInt32Value(reg, prefix + "when", rule.When);
        any |= Kve::ReadInt32Value(reg, prefix + "else", rule.Else);
        any |= Kve::ReadInt32Value(reg, prefix + "where_id", rule.WhereId);
        any |= reg.ReadString(prefix + "where_file", rule.WhereFile) != 0;
        any |= reg.ReadString(prefix + "where_line", rule.WhereLine) != 0;
        // A stored count beyond the rules there is damage, not empty rules.
        if (!any)
            break;
        AreaRules.push_back(std::move(rule));
    }
    return 1;
}

void CAutoSurvey::SaveToRegistry(Kve::CKVERegistry& caller) const
{
    Kve::DeleteSettingsSection(caller, kSection);
    {
        Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
        Kve::WriteRawInt32(reg, "Type", Type);
        Kve::WriteRawInt32(reg, "LineBearingType", LineBearingType);
        Kve::WriteRawInt32(reg, "NextLineSelType", NextLineSelType);
        for (auto [name, value] : {std::pair{"StartRecording", StartRecording}, {"StopRecording", StopRecording},
                                   {"StartFix", StartFix}, {"StopFix", StopFix}, {"StartDSOL", StartDSOL},
                                   {"StopDEOL", StopDEOL}, {"StartMP", StartMP}, {"StopMP", StopMP}})
            Kve::WriteDwordValue(reg, name, value);
        reg.WriteBinary("StopTime", &StopTime, sizeof StopTime);
        reg.WriteBinary("StartTime", &StartTime, sizeof StartTime);
        for (auto [name, value] :
             {std::pair{"UseOfftrackWindow", UseOfftrackWindow}, {"OfftrackWindow", OfftrackWindow},
              {"SelectNextLine", SelectNextLine}, {"WaitSeconds", WaitSeconds}, {"HeadingCheck", HeadingCheck}})
            Kve::WriteDwordValue(reg, name, value);
        Kve::WriteRawInt32(reg, "AutoSplitMode", AutoSplitMode);
        Kve::WriteRawInt32(reg, "MaxSizeDb", MaxSizeDb);
        Kve::WriteRawInt32(reg, "MaxSizeDTM", MaxSizeDTM);
        Kve::WriteDwordValue(reg, "MaxPeriodMin", MaxPeriodMin);
    }
    Backup.SaveToRegistry(caller);
    Kve::CKVERegistry reg = Kve::OpenSettingsSection(caller, kSection);
    Kve::WriteDwordValue(reg, "AreaRulesFlag", AreaRulesFlag ? 1 : 0);
    Kve::WriteDwordValue(reg, "AreaRulesCount", static_cast<std::int32_t>(AreaRules.size()));
    for (std::size_t n = 0; n < AreaRules.size(); ++n)
    {
        const CAreaRule& rule = AreaRules[n];
        const std::string prefix = RulePrefix(static_cast<int>(n));
        Kve::WriteRawInt32(reg, prefix + "what", rule.What);
        Kve::WriteRawInt32(reg, prefix + "when", rule.When);
        Kve::WriteRawInt32(reg, prefix + "else", rule.Else);
        Kve::WriteDwordValue(reg, prefix + "where_id", rule.WhereId);
        reg.WriteString(prefix + "where_file", rule.WhereFile);
        reg.WriteString(prefix + "where_line", rule.WhereLine);
    }
}

int CAutoSurvey::AddAreaRule(const CAreaRule& rule)
{
    AreaRules.push_back(rule);
    return static_cast<int>(AreaRules.size()) - 1;
}

bool CAutoSurvey::GetAreaRule(int index, CAreaRule& rule) const
{
    if (index < 0 || index >= GetAreaRuleCount())
        return false;
    rule = AreaRules[static_cast<std::size_t>(index)];
    return true;
}

std::string CAutoSurvey::GetTypeName(int type) const
{
    if (type == -1)
        type = Type;
    switch (type)
    {
    case TypeFix: return "Fix based";
    case TypeDistance: return "Distance based";
    case TypeMp: return "MP based";
    case TypeTime: return "Time based";
    case TypeArea: return "Area based";
    default: return "Disabled";
    }
}

std::string CAutoSurvey::GetSplitModeName(int mode) const
{
    if (mode == -1)
        mode = AutoSplitMode;
    switch (mode)
    {
    case 0: return "Disabled or Manual (F11)";
    case 1: return "Time";
    case 2: return "Db File Size";
    case 3: return "DTM File Size";
    default: return {};
    }
}

std::string CAutoSurvey::GetSelectionName(int index) const
{
    if (index == -1)
        index = NextLineSelType;
    switch (index)
    {
    case 0: return "Disabled";
    case 1: return "Planning";
    case 2: return "Dynamic";
    default: return {};
    }
}

std::string CAutoSurvey::GetSplitDescription(int mode) const
{
    if (mode == -1)
        mode = AutoSplitMode;
    auto megabytes = [](std::int32_t bytes) { return static_cast<double>(bytes / 1024) * (1.0 / 1024.0); };
    char text[128];
    switch (mode)
    {
    case 1:
        if (MaxPeriodMin == 1)
            return "Splitted every minute";
        if (MaxPeriodMin == 60)
            return "Splitted every hour";
        std::snprintf(text, sizeof text, "Splitted every %d minutes", MaxPeriodMin);
        return text;
    case 2:
        std::snprintf(text, sizeof text, "Splitted when storage file exceeds %.1lf MB", megabytes(MaxSizeDb));
        return text;
    case 3:
        std::snprintf(text, sizeof text, "Splitted when DTM file exceeds %.1lf MB", megabytes(MaxSizeDTM));
        return text;
    default: return {};
    }
}

int CAutoSurvey::CheckFix(std::int32_t fix, bool ascending) const
{
    const bool useStop = StopRecording != 0 && Type != TypeArea;
    return CheckWindow(fix, StartFix, StopFix, StartRecording != 0, useStop, ascending, false);
}

int CAutoSurvey::CheckDistance(double toStart, double toEnd) const
{
    if (StartRecording != 0 && StartDSOL + toStart < 0)
        return 0;
    if (StopRecording != 0 && Type != TypeArea && StopDEOL + toEnd < 0)
        return 2;
    return 1;
}

int CAutoSurvey::CheckMp(double mp, bool ascending) const
{
    const bool useStop = StopRecording != 0 && Type != TypeArea;
    return CheckWindow(mp, static_cast<double>(StartMP), static_cast<double>(StopMP), StartRecording != 0,
                       useStop, ascending, true);
}

int CAutoSurvey::CheckTime() const
{
    const std::time_t now = std::time(nullptr);
    if (StartRecording != 0 && now < LocalSeconds(StartTime))
        return 0;
    if (StopRecording != 0 && Type != TypeArea && now > LocalSeconds(StopTime))
        return 2;
    return 1;
}

int CAutoSurvey::CheckOfftrack(double offtrack) const
{
    if (Type == TypeTime || Type == TypeArea || UseOfftrackWindow == 0 || OfftrackWindow <= 0)
        return 1;
    return std::fabs(offtrack) <= OfftrackWindow ? 1 : 0;
}

int CAutoSurvey::CheckHeading(double a, double b) const
{
    if (HeadingCheck == 0 || (Type != TypeDistance && Type != TypeMp) ||
        (LineBearingType != 1 && LineBearingType != 2))
        return 1;
    return std::fabs(FoldDifference(a, b)) < 90.0 ? 1 : 0;
}

void CAutoSurvey::UpdateTimeWindow()
{
    if (LocalSeconds(StartTime) < std::time(nullptr))
    {
        StartTime = Kve::SystemTimeNowLocal();
        StartTime.wMilliseconds = 0;
    }
    if (!(LocalSeconds(StopTime) > LocalSeconds(StartTime)))
        StopTime = StartTime;
}

double CAutoSurvey::GetWindowSeconds() const
{
    return std::difftime(LocalSeconds(StopTime), LocalSeconds(StartTime));
}

int CAutoSurvey::IsSplitDue()
{
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t period = std::int64_t{MaxPeriodMin} * 60;
    if (now - LastSplitTime < period)
        return 0;
    LastSplitTime = now;
    return period > 0 ? 1 : 0;
}

void CAutoSurvey::ResetSplitTimer()
{
    LastSplitTime = static_cast<std::int64_t>(std::time(nullptr));
}
