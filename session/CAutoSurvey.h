#pragma once
// Automatic surveying along planned lines: what starts and stops recording
// (fix numbers, distances to the line ends, MP values, clock times or
// areas), how the next line is chosen, the off-track window and heading
// check, when storage files are split, and the automatic data transfer.
// The survey session writes it as its automatic-survey record and keeps it
// in a level "AutoSurvey" of its settings.
//
// Record (version 4; versions 1 to 3 read):
//   int32 version | int32 Type, LineBearingType, NextLineSelType |
//   int32 StartRecording, StopRecording, StartFix, StopFix, StartDSOL,
//   StopDEOL, StartMP, StopMP | StartTime, StopTime (SYSTEMTIME, eight
//   uint16 each) | int32 UseOfftrackWindow, OfftrackWindow, SelectNextLine,
//   WaitSeconds | int32 AutoSplitMode, MaxSizeDb, MaxSizeDTM, MaxPeriodMin |
//   int32 extra value | backup record (v2+) | int32 HeadingCheck (v3+) |
//   int32 area-rule flags, bit 0 AreaRulesFlag (v4+) | int32 rule count and
//   per rule int32 what, when, else, option, double parameter, int32
//   where_id, text where_file, text where_line (v3+)

#include "core/CObject.h"
#include "geometry/CRealPolygon.h"
#include "platform/SystemTime.h"
#include "session/CBackup.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace Kve
{
class CKVERegistry;
}

/// A rule of the area-based survey; the polygon is in memory only.
struct CAreaRule
{
    std::int32_t What = 1;
    std::int32_t When = 0;
    std::string WhereFile;
    std::string WhereLine;
    std::int32_t WhereId = 0;
    std::int32_t Else = 3;
    std::int32_t Option = 0;
    double Parameter = 0.0;
    CRealPolygon Polygon;
};

/// The polygon of a route, named by the route's file, name and record.
struct CAreaPolygon
{
    std::string FileName;
    std::string LineName;
    std::int32_t Record = 0;
    CRealPolygon Polygon;
};

class CAutoSurvey : public CObject
{
public:
    enum : std::int32_t { TypeDisabled, TypeFix, TypeDistance, TypeMp, TypeTime, TypeArea };

    CAutoSurvey() { SetDefaults(); }

    void SetDefaults();
    /// A version outside 1 to 4 raises CArchiveException badSchema; every
    /// archive error reaches the caller, so that a session read stops where
    /// the record went wrong.
    void Serialize(CArchive& archive) override;
    void CopyFrom(const CAutoSurvey& other);

    int LoadFromRegistry(Kve::CKVERegistry& caller);
    void SaveToRegistry(Kve::CKVERegistry& caller) const;

    int AddAreaRule(const CAreaRule& rule);
    int GetAreaRuleCount() const { return static_cast<int>(AreaRules.size()); }
    bool GetAreaRule(int index, CAreaRule& rule) const;

    std::string GetTypeName(int type = -1) const;
    std::string GetSplitModeName(int mode = -1) const;
    /// 0 "Disabled", 1 "Planning", 2 "Dynamic"; -1 takes `NextLineSelType`;
    /// anything else is empty.
    std::string GetSelectionName(int index = -1) const;
    std::string GetSplitDescription(int mode = -1) const;

    // Recording window tests: 0 before the start, 1 inside, 2 after the stop.
    int CheckFix(std::int32_t fix, bool ascending) const;
    int CheckDistance(double toStart, double toEnd) const;
    int CheckMp(double mp, bool ascending) const;
    int CheckTime() const;
    /// 1 accepted, 0 refused.
    int CheckOfftrack(double offtrack) const;
    int CheckHeading(double a, double b) const;
    void UpdateTimeWindow();
    double GetWindowSeconds() const;
    int IsSplitDue();
    void ResetSplitTimer();

    std::int32_t Version;
    std::int32_t Type;
    std::int32_t LineBearingType;
    std::int32_t NextLineSelType;
    std::int32_t StartRecording;
    std::int32_t StopRecording;
    std::int32_t StartFix;
    std::int32_t StopFix;
    std::int32_t StartDSOL;
    std::int32_t StopDEOL;
    std::int32_t StartMP;
    std::int32_t StopMP;
    SYSTEMTIME StartTime;
    SYSTEMTIME StopTime;
    std::int32_t UseOfftrackWindow;
    std::int32_t OfftrackWindow;
    std::int32_t SelectNextLine;
    std::int32_t WaitSeconds;
    std::int32_t HeadingCheck;
    bool AreaRulesFlag;
    std::vector<CAreaRule> AreaRules;
    std::vector<CAreaPolygon> AreaPolygons;
    std::int32_t AutoSplitMode;
    std::int32_t MaxSizeDb;
    std::int32_t MaxSizeDTM;
    std::int32_t MaxPeriodMin;
    std::int64_t LastSplitTime = 0;
    std::int32_t ExtraValue;
    CBackup Backup;
};
