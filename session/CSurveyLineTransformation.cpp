/*
 * Measures survey lines, sections and raw segments either in the grid plane or on the ellipsoid,
 * and rewrites a line's KPs to match. The project settings choose separately for distances and
 * bearings, with kind 0 meaning ellipsoidal or true. SetHelper installs the transformation helper
 * that supplies the ellipsoidal figures, together with the settings, and must run before a line
 * can be updated. Segment arrays and project records are turned into a CSurveyLine, passed through
 * UpdateLine and written back. The kinds last used are cached, so callers can ask whether the
 * settings have changed since.
 */
#include "session/CSurveyLineTransformation.h"

#include "cad/model/Objects.h"
#include "geometry/AngleFolding.h"
#include "geometry/CSurveyLine.h"
#include "geometry/PlaneGeometry.h"
#include "session/CProjectSettings.h"
#include "session/ChartDatumTransformationHelper.h"
#include "session/Geo2TransformationHelper.h"
#include "session/SurveyLineSegments.h"
#include "session/SurveyLinesInProjects.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A section whose sagitta exceeds this is measured as an arc; a flatter one counts as its chord.
constexpr double kArcSagitta = 0.05;

double ChordLength(const CSection& s)
{
    return Length2D(s.EndX() - s.StartX(), s.EndY() - s.StartY());
}

double SegmentChord(const sPolylineSegment& g)
{
    return Length2D(g.EndX - g.StartX, g.EndY - g.StartY);
}
} // namespace

CSurveyLineTransformation::CSurveyLineTransformation() = default;
CSurveyLineTransformation::~CSurveyLineTransformation() = default;

CSurveyLineTransformation::CSurveyLineTransformation(CDatumTrafo* definition, CProjectSettings* settings)
{
    SetChartDatum(definition, settings);
}

CSurveyLineTransformation::CSurveyLineTransformation(CDatumTrafo& definition, CProjectSettings& settings)
{
    SetChartDatum(&definition, &settings);
}

bool CSurveyLineTransformation::SetChartDatum(CDatumTrafo* definition, CProjectSettings* settings)
{
    return SetHelper(std::make_unique<Kve::ChartDatumTransformationHelper>(definition), settings);
}

bool CSurveyLineTransformation::SetChartDatum(CDatumTrafo& definition, CProjectSettings& settings)
{
    return SetChartDatum(&definition, &settings);
}

// On false the point is unchanged; otherwise all three coordinates are replaced together.
bool CSurveyLineTransformation::ConvertPointToGrid(Kve::cad::point_3d& point) const
{
    if (!HelperValid())
        return false;
    const auto grid = m_helper->ToGrid({point.position.x, point.position.y, point.position.z});
    if (!grid)
        return false;
    point.position.x = grid->X;
    point.position.y = grid->Y;
    point.position.z = grid->Height;
    return true;
}

// The caller keeps ownership of the settings passed in, which must outlive their use here; null
// makes this object create its own. Its own settings are destroyed before the new pointer is
// stored, so they must not be passed back in.
bool CSurveyLineTransformation::SetHelper(std::unique_ptr<Kve::ITransformationHelper> helper,
                                          CProjectSettings* settings)
{
    m_helper = std::move(helper);
    m_ownSettings.reset();
    m_settings = settings;
    // Called for its side effect of filling m_settings, which IsValid and UpdateLine test without
    // creating anything.
    if (!m_settings)
        Settings();
    return HelperValid();
}

bool CSurveyLineTransformation::SetGeo2Transformation(const std::string& text, CProjectSettings* settings)
{
    return SetHelper(std::make_unique<Kve::Geo2TransformationHelper>(text), settings);
}

CProjectSettings& CSurveyLineTransformation::Settings()
{
    if (!m_settings)
    {
        m_ownSettings = std::make_unique<CProjectSettings>(1, 0);
        m_settings = m_ownSettings.get();
    }
    return *m_settings;
}

// With update the current kind becomes the cached one, so asking again gives false until the
// setting changes.
bool CSurveyLineTransformation::KindChanged(std::int32_t current, std::int32_t& cached, bool update)
{
    const bool changed = current != cached;
    if (changed && update)
        cached = current;
    return changed;
}

bool CSurveyLineTransformation::DistanceKindChanged(bool update)
{
    return KindChanged(Settings().GetDistanceKind(), m_cachedDistanceKind, update);
}

bool CSurveyLineTransformation::BearingKindChanged(bool update)
{
    return KindChanged(Settings().GetBearingKind(), m_cachedBearingKind, update);
}

bool CSurveyLineTransformation::IsEllipsoidalDistance(bool update)
{
    const std::int32_t kind = Settings().GetDistanceKind();
    if (update)
        m_cachedDistanceKind = kind;
    return kind == 0;
}

bool CSurveyLineTransformation::IsTrueBearing(bool update)
{
    const std::int32_t kind = Settings().GetBearingKind();
    if (update)
        m_cachedBearingKind = kind;
    return kind == 0;
}

bool CSurveyLineTransformation::IsValid() const
{
    return m_settings && HelperValid();
}

// False can also mean that the line needed no work, since RecomputeKp declines KPs that already
// have the right kind. The kinds are cached even then.
bool CSurveyLineTransformation::UpdateLine(CSurveyLine* line, bool force)
{
    if (!line || !m_settings || !HelperValid())
        return false;
    m_cachedDistanceKind = m_settings->GetDistanceKind();
    m_cachedBearingKind = m_settings->GetBearingKind();
    return RecomputeKp(line, m_cachedDistanceKind, force);
}

bool CSurveyLineTransformation::UpdateSegments(sPolylineSegment* segments, std::int32_t count, bool force)
{
    CSurveyLine line;
    if (!ReadLineFromSegments(segments, count, line))
        return false;
    if (!UpdateLine(&line, force))
        return false;
    // Reached only after a successful update, so a line that is refused or already current leaves
    // the segments as they were.
    return WriteLineToSegments(line, segments, count);
}

bool CSurveyLineTransformation::UpdateSegments(TMSegment* segments, std::int32_t count, bool force)
{
    if (!segments || count <= 0)
        return false;
    std::vector<sPolylineSegment> copies(static_cast<std::size_t>(count));
    // The bytes are copied as they are, so both segment types must share one size and layout.
    // Working on a copy keeps the caller's array untouched on false.
    std::memcpy(copies.data(), segments, copies.size() * sizeof(sPolylineSegment));
    if (!UpdateSegments(copies.data(), count, force))
        return false;
    std::memcpy(segments, copies.data(), copies.size() * sizeof(sPolylineSegment));
    return true;
}

bool CSurveyLineTransformation::UpdateProjectRecord(CTMProjectFile& project, int record, bool force)
{
    CSurveyLine line;
    return ReadLineFromProject(project, record, line) && UpdateLine(&line, force) &&
           UpdateRecordFromLine(line, project, record);
}

// Lays new KPs along the line from one fixed end, using section lengths of the given kind. Points,
// lines with user scaled KPs and kinds other than 0 and 1 are refused; force overrides only the
// test for KPs already of that kind.
bool CSurveyLineTransformation::RecomputeKp(CSurveyLine* line, std::int32_t distanceKind, bool force)
{
    if (!line || line->GetKind() == CSurveyLine::KindPoint || (line->Flags() & FlagUserScaledKp))
        return false;
    const std::uint32_t flags = line->Flags();
    if (distanceKind == 1)
    {
        if ((flags & FlagGridKp) && !force)
            return false;
    }
    else if (distanceKind == 0)
    {
        if ((flags & FlagEllipsoidalKp) && !force)
            return false;
    }
    else
    {
        return false;
    }
    const auto& sections = line->Sections();
    const std::size_t n = sections.size();
    std::vector<double> lengths(n);
    for (std::size_t i = 0; i < n; ++i)
        lengths[i] = distanceKind == 1 ? GetSectionGridLength(sections[i]) : GetSectionEllipsoidalLength(sections[i]);
    const bool increasing = (flags & FlagKpIncreasing) != 0;
    if (n > 0 && !(flags & FlagReversed))
    {
        // The first KpStart is the anchor. With KpStart 10 and lengths 100 and 50, increasing KPs
        // run 10, 110, 160 and decreasing ones 10, -90, -140.
        double running = sections.front().KpStart();
        for (std::size_t i = 0; i < n; ++i)
        {
            const double start = running;
            running += increasing ? lengths[i] : -lengths[i];
            line->SetSectionKps(i, start, running);
        }
    }
    else if (n > 0)
    {
        // A reversed line is anchored at its last KpEnd and filled backwards, hence the opposite
        // signs. With KpEnd 160 and lengths 100 and 50, increasing KPs give the last section 110
        // to 160 and the first 10 to 110.
        double running = sections.back().KpEnd();
        for (std::size_t i = n; i-- > 0;)
        {
            const double end = running;
            running += increasing ? -lengths[i] : lengths[i];
            line->SetSectionKps(i, running, end);
        }
    }
    // Exactly one of the two kind flags remains set, which the early tests rely on; the other
    // flags are kept. A line without sections is marked too.
    const std::uint32_t kindFlags =
        distanceKind == 1 ? (flags | FlagGridKp) & ~FlagEllipsoidalKp : (flags | FlagEllipsoidalKp) & ~FlagGridKp;
    line->SetFlags(kindFlags);
    return true;
}

// ------------------------------------------------------------------ lengths

const CSection* CSurveyLineTransformation::SectionOf(const CSurveyLine* line, int which) const
{
    return line ? line->GetSectionByCode(which) : nullptr;
}

double CSurveyLineTransformation::GetLength(const CSurveyLine* line, int which)
{
    if (!line || line->GetKind() == CSurveyLine::KindPoint)
        return 0.0;
    // Any kind but 0 measures on the grid here, whereas RecomputeKp accepts just 1 for it.
    return Settings().GetDistanceKind() == 0 ? GetEllipsoidalLength(line, which) : GetGridLength(line, which);
}

double CSurveyLineTransformation::GetLengthAt(CSurveyLine* line, double x, double y)
{
    if (!line)
        return 0.0;
    // The search has to come first, because CurrentSection refers to the section it selects in the
    // line.
    line->FindSection(x, y);
    return GetLength(line, CurrentSection);
}

double CSurveyLineTransformation::GetGridLength(const CSurveyLine* line, int which) const
{
    if (!line)
        return 0.0;
    return line->GetSectionLength(which);
}

double CSurveyLineTransformation::GetEllipsoidalLength(const CSurveyLine* line, int which) const
{
    if (!line)
        return 0.0;
    if (which == WholeLine)
    {
        double sum = 0.0;
        for (const CSection& s : line->Sections())
            sum += GetSectionEllipsoidalLength(s);
        return sum;
    }
    const CSection* s = SectionOf(line, which);
    return s ? GetSectionEllipsoidalLength(*s) : 0.0;
}

double CSurveyLineTransformation::GetSectionGridLength(const CSection& section) const
{
    return section.Length();
}

double CSurveyLineTransformation::GetSectionEllipsoidalLength(const CSection& section) const
{
    const double grid = section.Length();
    if (!HelperValid() || grid == 0.0)
        return 0.0;
    const auto inverse = m_helper->GetInverse(section.StartX(), section.StartY(), section.EndX(), section.EndY());
    // A zero distance, as for an arc whose ends coincide, is no usable length, so the grid length
    // stands in.
    if (inverse.Distance == 0.0)
        return grid;
    if (section.Sagitta() > kArcSagitta)
    {
        // The helper measures between the end points, so the result is scaled by the ratio of arc
        // to chord: grid length 110, chord 100 and distance 100.04 give 110.044.
        const double chord = ChordLength(section);
        return chord > 0.0 ? inverse.Distance * grid / chord : inverse.Distance;
    }
    return inverse.Distance;
}

double CSurveyLineTransformation::GetSegmentGridLength(const sPolylineSegment& g) const
{
    return SegmentLength(g.StartX, g.StartY, g.EndX, g.EndY, g.Radius);
}

double CSurveyLineTransformation::GetSegmentEllipsoidalLength(const sPolylineSegment& g) const
{
    const double chord = SegmentChord(g);
    // Coinciding ends yield 0 here, while a section with length falls back to its grid length. The
    // test also keeps the chord nonzero for the division below.
    if (chord == 0.0 || !HelperValid())
        return 0.0;
    const double grid = GetSegmentGridLength(g);
    const auto inverse = m_helper->GetInverse(g.StartX, g.StartY, g.EndX, g.EndY);
    if (inverse.Distance == 0.0)
        return grid;
    // Any nonzero radius counts as an arc; the sagitta limit for sections does not apply to
    // segments.
    if (g.Radius == 0.0)
        return inverse.Distance;
    return inverse.Distance * grid / chord;
}

// ----------------------------------------------------------------- bearings

double CSurveyLineTransformation::GetBearing(const CSurveyLine* line, int which)
{
    if (!line || line->GetKind() == CSurveyLine::KindPoint)
        return 0.0;
    return Settings().GetBearingKind() == 0 ? GetTrueBearing(line, which) : GetGridBearing(line, which);
}

double CSurveyLineTransformation::GetBearingAt(CSurveyLine* line, double x, double y)
{
    if (!line)
        return 0.0;
    line->FindSection(x, y);
    return GetBearing(line, CurrentSection);
}

double CSurveyLineTransformation::GetGridBearing(const CSurveyLine* line, int which) const
{
    if (!line)
        return 0.0;
    if (which == WholeLine)
        return line->GetOverallBearing();
    const CSection* s = SectionOf(line, which);
    // A single section reports its start tangent, which on an arc differs from the chord direction
    // that GetSectionGridBearing returns.
    return s ? s->StartTangent() : 0.0;
}

// Callers check HelperValid first, since m_helper is used at once. The azimuth belongs to the
// chord, and arcCorrection turns it to the start tangent: tangent 60, chord bearing 45 and azimuth
// 46.2 give 61.2. Without a distance there is no usable azimuth, so the grid bearing plus the
// convergence at the start point is used.
double CSurveyLineTransformation::TrueBearingBetween(double x1, double y1, double x2, double y2,
                                                     double gridStartBearing, double arcCorrection) const
{
    const auto inverse = m_helper->GetInverse(x1, y1, x2, y2);
    if (inverse.Distance != 0.0)
        return inverse.Azimuth + arcCorrection;
    return NormalizeAngle360(gridStartBearing + m_helper->GetConvergence(x1, y1));
}

double CSurveyLineTransformation::GetTrueBearing(const CSurveyLine* line, int which) const
{
    if (!line || !HelperValid())
        return 0.0;
    if (which != WholeLine)
    {
        const CSection* s = SectionOf(line, which);
        return s ? GetSectionTrueBearing(*s) : 0.0;
    }
    const auto& sections = line->Sections();
    if (sections.empty())
        return 0.0;
    const CSection& first = sections.front();
    const CSection& last = sections.back();
    // A closed line has no direction from start to end, so it falls through to the overall grid
    // bearing plus convergence. The comparison is exact, so a nearly closed line still goes
    // through the inverse.
    if (first.StartX() != last.EndX() || first.StartY() != last.EndY())
    {
        const auto inverse = m_helper->GetInverse(first.StartX(), first.StartY(), last.EndX(), last.EndY());
        if (inverse.Distance != 0.0)
            return inverse.Azimuth;
    }
    return NormalizeAngle360(line->GetOverallBearing() + m_helper->GetConvergence(first.StartX(), first.StartY()));
}

double CSurveyLineTransformation::GetSectionGridBearing(const CSection& s) const
{
    return BearingFromDeltas(s.EndX() - s.StartX(), s.EndY() - s.StartY());
}

double CSurveyLineTransformation::GetSectionTrueBearing(const CSection& s) const
{
    if (!HelperValid() || s.Length() == 0.0)
        return 0.0;
    // Within the sagitta limit there is no correction, and the section gets the plain azimuth of
    // its chord.
    const double correction = s.Sagitta() > kArcSagitta ? s.StartTangent() - GetSectionGridBearing(s) : 0.0;
    return TrueBearingBetween(s.StartX(), s.StartY(), s.EndX(), s.EndY(), s.StartTangent(), correction);
}

double CSurveyLineTransformation::GetSegmentGridBearing(const sPolylineSegment& g) const
{
    return BearingFromDeltas(g.EndX - g.StartX, g.EndY - g.StartY);
}

double CSurveyLineTransformation::GetSegmentTrueBearing(const sPolylineSegment& g) const
{
    if (!HelperValid() || SegmentChord(g) == 0.0)
        return 0.0;
    // The tangent serves twice: its difference from the chord bearing is the arc correction, and
    // it is the start bearing for the fallback when the helper gives no distance.
    const double tangent = BearingDeg(g.StartX, g.StartY, g.EndX, g.EndY, g.Radius, true);
    const double correction = g.Radius != 0.0 ? tangent - GetSegmentGridBearing(g) : 0.0;
    return TrueBearingBetween(g.StartX, g.StartY, g.EndX, g.EndY, tangent, correction);
}
