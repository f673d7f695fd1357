#pragma once
// Applies the project's choice of distances and bearings to survey lines:
// recomputes KPs from grid or ellipsoidal section lengths, and gives
// lengths and bearings of lines, sections and CAD-engine polyline segments
// of the chosen kind. The geodetic work is a helper's (over a survey
// database's datum transformation, or over a coordinate-system text).
//
// Line flags used: 2 reversed, 4 KPs increase along the line, 4096 KPs are
// grid distances, 8192 KPs scaled by the user (never recomputed here),
// 16384 KPs are ellipsoidal distances.
//
// No lock: one thread at a time. A session borrows it; it must outlive that
// use. An invalid or missing helper makes ellipsoidal lengths and true
// bearings 0 and KP updates refused.

#include "session/ITransformationHelper.h"
#include "session/PolylineSegment.h"

#include <cstdint>
#include <memory>
#include <string>

class CDatumTrafo;
class CTMProjectFile;
class CProjectSettings;
class CSection;
class CSurveyLine;
namespace Kve::cad
{
class point_3d;
}

class CSurveyLineTransformation
{
public:
    static constexpr std::uint32_t FlagReversed = 2;
    static constexpr std::uint32_t FlagKpIncreasing = 4;
    static constexpr std::uint32_t FlagGridKp = 4096;
    static constexpr std::uint32_t FlagUserScaledKp = 8192;
    static constexpr std::uint32_t FlagEllipsoidalKp = 16384;
    /// Which part of a line a length or bearing is of.
    enum Which : int { FirstSection = 0, CurrentSection = 1, LastSection = 2, WholeLine = 3 };

    CSurveyLineTransformation();
    /// A chart-datum helper over the definition (borrowed); the settings are
    /// borrowed when given, else made and owned (watched for reloads).
    CSurveyLineTransformation(CDatumTrafo* definition, CProjectSettings* settings);
    CSurveyLineTransformation(CDatumTrafo& definition, CProjectSettings& settings);
    virtual ~CSurveyLineTransformation();
    CSurveyLineTransformation(const CSurveyLineTransformation&) = delete;
    CSurveyLineTransformation& operator=(const CSurveyLineTransformation&) = delete;

    /// Replaces the helper and the settings: borrowed when given, else
    /// project settings of its own (watched for reloads). Answers whether
    /// the new helper is valid.
    bool SetHelper(std::unique_ptr<Kve::ITransformationHelper> helper, CProjectSettings* settings);
    /// Replaces the helper by a chart-datum helper over the definition.
    bool SetChartDatum(CDatumTrafo* definition, CProjectSettings* settings);
    bool SetChartDatum(CDatumTrafo& definition, CProjectSettings& settings);
    /// A helper over a coordinate-system text; an unreadable text leaves an
    /// invalid helper.
    bool SetGeo2Transformation(const std::string& coordinateSystemText, CProjectSettings* settings);
    const Kve::ITransformationHelper* GetHelper() const { return m_helper.get(); }

    bool DistanceKindChanged(bool update);
    bool BearingKindChanged(bool update);
    bool IsEllipsoidalDistance(bool update);
    bool IsTrueBearing(bool update);
    bool IsValid() const;

    bool UpdateLine(CSurveyLine* line, bool force);
    bool UpdateSegments(sPolylineSegment* segments, std::int32_t count, bool force);
    bool UpdateSegments(TMSegment* segments, std::int32_t count, bool force);
    /// Reads the record into a line, recomputes its KPs and writes them back;
    /// true when all three succeed.
    bool UpdateProjectRecord(CTMProjectFile& project, int record, bool force);
    /// Recomputes the line's KPs from its section lengths of `distanceKind`
    /// (0 ellipsoidal, 1 grid), walking from its start KP (from its end KP
    /// when reversed).
    bool RecomputeKp(CSurveyLine* line, std::int32_t distanceKind, bool force);
    /// Replaces the position of a CAD point given in WGS 84 (x longitude,
    /// y latitude) by its survey grid position; nothing without a valid helper.
    /// False (the point unchanged) when it cannot be converted.
    bool ConvertPointToGrid(Kve::cad::point_3d& point) const;

    double GetLength(const CSurveyLine* line, int which);
    double GetLengthAt(CSurveyLine* line, double x, double y);
    double GetGridLength(const CSurveyLine* line, int which) const;
    double GetEllipsoidalLength(const CSurveyLine* line, int which) const;
    double GetSectionGridLength(const CSection& section) const;
    double GetSectionEllipsoidalLength(const CSection& section) const;
    double GetSegmentGridLength(const sPolylineSegment& segment) const;
    double GetSegmentEllipsoidalLength(const sPolylineSegment& segment) const;

    double GetBearing(const CSurveyLine* line, int which);
    double GetBearingAt(CSurveyLine* line, double x, double y);
    double GetGridBearing(const CSurveyLine* line, int which) const;
    double GetTrueBearing(const CSurveyLine* line, int which) const;
    double GetSectionGridBearing(const CSection& section) const;
    double GetSectionTrueBearing(const CSection& section) const;
    double GetSegmentGridBearing(const sPolylineSegment& segment) const;
    double GetSegmentTrueBearing(const sPolylineSegment& segment) const;

    /// The settings in use (made on first use when none were given).
    CProjectSettings& Settings();

private:
    bool HelperValid() const { return m_helper && m_helper->IsValid(); }
    bool KindChanged(std::int32_t current, std::int32_t& cached, bool update);
    const CSection* SectionOf(const CSurveyLine* line, int which) const;
    double TrueBearingBetween(double x1, double y1, double x2, double y2, double gridStartBearing,
                              double arcCorrection) const;

    std::unique_ptr<Kve::ITransformationHelper> m_helper;
    CProjectSettings* m_settings = nullptr;
    std::unique_ptr<CProjectSettings> m_ownSettings;
    std::int32_t m_cachedDistanceKind = 2;
    std::int32_t m_cachedBearingKind = 2;
};
