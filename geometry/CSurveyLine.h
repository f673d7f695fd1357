#pragma once
// A planned survey line: a point, a single straight or curved section, or a
// route of consecutive sections. Answers which section applies to a
// position, its KP, offset, distances, bearings, speeds and time to go, and
// the position for a KP and offset; derives bargetrack, chord and split
// lines and polygons.
//
// Line flags: 1 usable as current line, 2 reversed, 4 KP increases along
// the line, 8 full search, 0x1000 KP at one unit per unit of length,
// 0x2000 scaled KP, 0x4000 KP mode held.
// Section codes: 0 first, 1 current, 2 (and others) last, 3 the whole line
// where a reader says so.
//
// Position questions update caches (the last position, the current section
// and each section's last query): one thread at a time per line.
//
// Stored form (version 5): int32 version, counted file name, counted line
// name, int32 kind, line number, user value, flags, section count, the
// sections (96 bytes each), double search distance (absent in version 4).

#include <cstdint>
#include <string>
#include <vector>

#include "core/ISerializable.h"
#include "geometry/CSection.h"
#include "geometry/SectionRecord.h"

class CRealPolygon;

class CSurveyLine : public Kve::ISerializable
{
public:
    enum Kind : std::int32_t { KindPoint = 0, KindSingle = 1, KindRoute = 2 };
    static constexpr std::uint32_t FlagUsable = 1, FlagReversed = 2, FlagKpIncreasing = 4,
                                   FlagFullSearch = 8, FlagKpUnit = 0x1000, FlagKpScaled = 0x2000,
                                   FlagKpModeHeld = 0x4000;

    CSurveyLine();
    CSurveyLine(const std::string& fileName, const std::string& lineName, std::int32_t kind,
                std::int32_t lineNumber, std::int32_t userValue);
    CSurveyLine(const CSurveyLine& other);
    CSurveyLine& operator=(const CSurveyLine& other);
    ~CSurveyLine() override;

    CSurveyLine& Assign(const CSurveyLine& other);
    void Clear();
    void ResetSections();
    void RemoveAllSections();
    void Init(const std::string& fileName, const std::string& lineName, std::int32_t kind,
              std::int32_t lineNumber, std::int32_t userValue);
    void SetAttributes(const std::string& fileName, const std::string& lineName,
                       std::int32_t lineNumber, std::int32_t userValue);
    bool operator==(const CSurveyLine& other) const;
    bool operator!=(const CSurveyLine& other) const { return !(*this == other); }
    bool IsSame(const CSurveyLine& other, bool ignoreSections) const;
    /// The file name's extension begins with ".bfz" (case-sensitive).
    bool IsBfzFile() const;
    std::int32_t GetVersion() const { return 5; }

    // Building the geometry.
    void SetPoint(double x, double y, double z, double attribute1, double attribute2,
                  double radius = 0.0);
    void SetSingleSection(double sx, double sy, double sz, double ex, double ey, double ez,
                          double kpStart, double kpEnd, double radius, double attribute1,
                          double attribute2);
    void SetSections(const std::vector<SectionRecord>* records);
    /// Appends a straight section ending at the point; KP 0 asks for a KP
    /// computed from the length.
    void AppendPoint(double x, double y, double z, double kp, double attribute1, double attribute2);
    void AddPoint(double x, double y, double z, double attribute1, double attribute2);
    void ExtendAlongBearing(double length);
    void SetNorthSection(double length);
    bool RemoveSections(int first, int count, bool keepKps);
    void Reverse(bool keepCurrent);
    void SetKpRange(double kpStart, double kpEnd);
    void SetStartKp(double kp);
    void UpdateKind();
    int UpdateKp();
    void UpdateKpFlags(double scale);

    // Sections.
    int FindSection(double x, double y);
    int ResolveSectionCode(int code) const;
    const CSection* GetSectionByCode(int code) const;
    const CSection* GetSectionAt(double x, double y);
    double GetSectionLength(int code) const;
    double GetSectionLengthAt(double x, double y);
    double GetSectionLength3D(int code) const;
    double GetSectionLength3DAt(double x, double y);
    double GetSectionKpScale(int code) const;
    double GetSectionStartTangent(int code) const;
    double GetSectionStartTangentAt(double x, double y);
    double GetSectionEndTangent(int code) const;
    double GetSectionEndTangentAt(double x, double y);
    void GetSectionStart(int code, double* x, double* y, double* z) const;
    void GetSectionStartAt(double px, double py, double* x, double* y, double* z);
    void GetSectionEnd(int code, double* x, double* y, double* z) const;
    void GetSectionEndAt(double px, double py, double* x, double* y, double* z);
    double GetSectionKpStart(int code) const;
    double GetSectionKpStartAt(double x, double y);
    double GetSectionKpEnd(int code) const;
    double GetSectionKpEndAt(double x, double y);
    double GetSectionKmStart(int code) const { return GetSectionKpStart(code) * 0.001; }
    double GetSectionKmStartAt(double x, double y) { return GetSectionKpStartAt(x, y) * 0.001; }
    double GetSectionKmEnd(int code) const { return GetSectionKpEnd(code) * 0.001; }
    double GetSectionKmEndAt(double x, double y) { return GetSectionKpEndAt(x, y) * 0.001; }
    double GetSectionAttribute1(int code) const;
    double GetSectionAttribute2(int code) const;
    double GetSectionRadius(int code) const;
    bool IsSectionArc(int code) const;
    bool IsSectionArcAt(double x, double y);
    bool GetSectionMid(int index, double* x, double* y, double* z, double* kp, double* attribute1,
                       double* attribute2) const;
    bool GetSection(int index, double* sx, double* sy, double* sz, double* ex, double* ey,
                    double* ez, double* kpStart, double* kpEnd, double* attribute1,
                    double* attribute2) const;
    bool GetSectionRecord(int index, SectionRecord& record) const;

    // Whole line.
    double GetLength() const;
    double GetLength3D() const;
    double GetKpScale() const;
    double GetOverallBearing() const;
    double GetCurrentBearing() const;
    double GetCurrentBearingKp() const;

    // Position questions.
    double GetBearingAt(double x, double y);
    double GetBearingAtKp(double x, double y);
    double GetOffset(double x, double y, double referenceBearing = 0.0);
    double GetDistanceAlong(double x, double y, double referenceBearing = 0.0);
    double GetDistanceRemaining(double x, double y, double referenceBearing = 0.0);
    double GetDistanceAlongByKp(double x, double y);
    double GetDistanceRemainingByKp(double x, double y);
    double GetDistanceToStart(double x, double y);
    double GetDistanceToEnd(double x, double y) const;
    double GetDistanceToFirstPoint(double x, double y) const;
    double GetDistanceToSectionStart(double x, double y);
    double GetDistanceToSectionEnd(double x, double y) const;
    double GetBearingToStart(double x, double y) const;
    double GetBearingToEnd(double x, double y) const;
    double GetBearingToSail(double x, double y);
    double GetKp(double x, double y);
    double GetKpOffset(double x, double y);
    double GetDz(double x, double y, double z);
    int GetSide(double x, double y);
    void ReleaseIfOffLine(double x, double y, double maximumOffset);
    double GetNearest3D(double x, double y, double z, double* nx, double* ny, double* nz);
    /// Speeds along and across the line and the time to go to the target
    /// (0 far end, 1 next end of the current section, 2 start of the line).
    bool GetApproach(double x, double y, double speed, double heading, double* speedAlong,
                     double* speedAcross, double* timeToGo, int target);
    int GetPositionValues(double x, double y, double* value1, double* value2);
    int GetPositionValuesAndLabels(double x, double y, double* value1, double* value2,
                                   std::string* label1, std::string* label2);
    void GetLabels(std::string* label1, std::string* label2) const;

    // Positions from values.
    bool PointAtKpOffset(double kp, double offset, double* x, double* y, double* z);
    int PositionFromValues(double value1, double value2, double* x, double* y);
    void ToPolygon(CRealPolygon& polygon, bool close) const;

    // Derived lines.
    int MakeBargetrackLine(const CSurveyLine* source, double crossOffset, double alongOffset,
                           double x, double y, double fifth, double heading);
    bool ArcsToChords(CSurveyLine& out, double angularStep) const;
    bool SplitInto(CSurveyLine& out, double step) const;

    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    void serialize_from(Kve::IArchive& archive) override;

    // Fields.
    const std::string& FileName() const { return m_fileName; }
    const std::string& LineName() const { return m_lineName; }
    std::int32_t GetKind() const { return m_kind; }
    std::int32_t LineNumber() const { return m_lineNumber; }
    std::int32_t UserValue() const { return m_userValue; }
    std::uint32_t Flags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    double SearchDistance() const { return m_searchDistance; }
    void SetSearchDistance(double d) { m_searchDistance = d; }
    bool FullSearchFallback() const { return m_fallback; }
    void SetFullSearchFallback(bool on) { m_fallback = on; }
    int CurrentSection() const { return m_current; }
    /// The index of the last section (-1 without sections).
    int GetLastSectionIndex() const { return static_cast<int>(m_sections.size()) - 1; }
    /// The section at an index; null when the index is negative or beyond the last section.
    const CSection* GetSectionAtIndex(int index) const
    {
        return index >= 0 && index < static_cast<int>(m_sections.size()) ? &m_sections[static_cast<std::size_t>(index)]
                                                                         : nullptr;
    }
    /// Makes a section the current one (a host that tracks the line itself);
    /// capped at the last section, at least -1.
    void SetCurrentSection(int index);
    std::size_t GetSectionCount() const { return m_sections.size(); }
    const std::vector<CSection>& Sections() const { return m_sections; }

private:
    int Search(int from, int to, double x, double y);
    bool InCatchment(const CSection& s, double d, double g, double x, double y) const;
    double EndBoundary(int index, int windowEnd) const;
    CSection* Found(double x, double y);
    double LengthBefore(int index) const;
    void ShiftKps(std::size_t from, double delta);
    void AssignSectionKps(double start, double scale);

    std::int32_t m_version = 5;
    std::string m_fileName;
    std::string m_lineName;
    std::int32_t m_kind = KindSingle;
    std::int32_t m_lineNumber = 0;
    std::int32_t m_userValue = 0;
    std::uint32_t m_flags = 0x0D;
    std::vector<CSection> m_sections;
    double m_searchDistance = 10.0;
    double m_lastX = 0.0;
    double m_lastY = 0.0;
    int m_current = -1;
    bool m_fallback = false;
};

/// The labels of the two position values of a line kind; kind 0 gives
/// "DtP" and "BtP (deg)" (the degree sign as the Windows-1252 byte 0xB0),
/// or "BtP" when plain. Other kinds leave the labels.
void GetLabelsForKind(int kind, std::string* label1, std::string* label2, bool plain);
