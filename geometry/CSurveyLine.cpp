/*
 * Models a survey line as an ordered list of sections and answers where a position lies relative
 * to it. Most methods that build or edit the list finish with UpdateKp, which brings KPs, flags
 * and end markers back into step. Position queries go through FindSection, which picks a section
 * and remembers it in m_current with the position, and then let that section compute the value.
 * Methods that read m_current without searching depend on the query made before them. The rest
 * derive offset, chorded or split lines and store or load the line.
 */
#include "geometry/CSurveyLine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/CountedStrings.h"
#include "core/FileNameOf.h"
#include "core/IArchive.h"
#include "geometry/AngleFolding.h"
#include "geometry/CRealPolygon.h"
#include "geometry/Flags.h"
#include "geometry/Intersections.h"
#include "geometry/MathConstants.h"
#include "geometry/PlaneGeometry.h"

using namespace Kve::Geo;

namespace
{
// Two KPs closer than this count as equal in UpdateKp, and a KP range this close to the length
// counts as unit scale in GetKpScale.
constexpr double KpTolerance = 0.005;

// Lets callers pass null for results they do not want.
void Put(double* p, double v)
{
    if (p)
        *p = v;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because toupper is undefined for negative char values, which
               // accented letters can give.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}
} // namespace

CSurveyLine::CSurveyLine() { Clear(); }

CSurveyLine::CSurveyLine(const std::string& fileName, const std::string& lineName,
                         std::int32_t kind, std::int32_t lineNumber, std::int32_t userValue)
{
    Init(fileName, lineName, kind, lineNumber, userValue);
}

CSurveyLine::CSurveyLine(const CSurveyLine& other) : Kve::ISerializable() { Assign(other); }

CSurveyLine& CSurveyLine::operator=(const CSurveyLine& other) { return Assign(other); }

CSurveyLine::~CSurveyLine() = default;

// Copies the search state as well, so the copy goes on from the same current section and last
// position. Only the section list needs the self-assignment test; the other members can be
// assigned to themselves.
CSurveyLine& CSurveyLine::Assign(const CSurveyLine& o)
{
    m_version = o.m_version;
    m_fileName = o.m_fileName;
    m_lineName = o.m_lineName;
    m_kind = o.m_kind;
    m_lineNumber = o.m_lineNumber;
    m_userValue = o.m_userValue;
    m_flags = o.m_flags;
    if (this != &o)
        m_sections = o.m_sections;
    m_searchDistance = o.m_searchDistance;
    m_lastX = o.m_lastX;
    m_lastY = o.m_lastY;
    m_current = o.m_current;
    m_fallback = o.m_fallback;
    return *this;
}

// With m_current at -1 no section is chosen, so FindSection cannot answer from the remembered
// position (0, 0) and has to search.
void CSurveyLine::Clear()
{
    m_version = 5;
    m_fileName.clear();
    m_lineName.clear();
    m_kind = KindSingle;
    m_lineNumber = 0;
    m_userValue = 0;
    m_sections.clear();
    m_current = -1;
    m_lastX = m_lastY = 0.0;
    m_flags = 0x0D;
    m_fallback = false;
    m_searchDistance = 10.0;
}

// Unlike Clear, this keeps the names, kind, numbers and search distance.
void CSurveyLine::ResetSections()
{
    m_sections.clear();
    m_current = -1;
    m_lastX = m_lastY = 0.0;
    m_flags = 0x0D;
}

// Keeps the flags as well as the names and numbers. ArcsToChords and SplitInto rely on this: they
// assign the whole line, empty it here and append new points under the same flags.
void CSurveyLine::RemoveAllSections()
{
    m_sections.clear();
    m_current = -1;
}

void CSurveyLine::Init(const std::string& fileName, const std::string& lineName, std::int32_t kind,
                       std::int32_t lineNumber, std::int32_t userValue)
{
    Clear();
    m_fileName = fileName;
    m_lineName = lineName;
    m_kind = kind;
    m_lineNumber = lineNumber;
    m_userValue = userValue;
    m_current = -1;
}

// UpdateKp at the end also resets m_current, so the next position query on a line of several
// sections searches afresh.
void CSurveyLine::SetAttributes(const std::string& fileName, const std::string& lineName,
                                std::int32_t lineNumber, std::int32_t userValue)
{
    m_fileName = fileName;
    m_lineName = lineName;
    m_lineNumber = lineNumber;
    m_userValue = userValue;
    UpdateKind();
    UpdateKp();
}

// Compares the stored content only. The last position, the current section and m_fallback do not
// count, so a query does not make two equal lines differ.
bool CSurveyLine::operator==(const CSurveyLine& o) const
{
    return m_version == o.m_version && m_fileName == o.m_fileName && m_lineName == o.m_lineName &&
           m_lineNumber == o.m_lineNumber && m_kind == o.m_kind && m_userValue == o.m_userValue &&
           m_flags == o.m_flags && m_searchDistance == o.m_searchDistance &&
           m_sections == o.m_sections;
}

// Stricter than operator==, since the last position and the current section must match too. With
// ignoreSections set the number of sections is still compared, but not their content.
bool CSurveyLine::IsSame(const CSurveyLine& o, bool ignoreSections) const
{
    if (this == &o)
        return true;
    bool same = m_version == o.m_version && m_fileName == o.m_fileName &&
                m_lineName == o.m_lineName && m_lineNumber == o.m_lineNumber &&
                m_kind == o.m_kind && m_userValue == o.m_userValue && m_flags == o.m_flags &&
                m_searchDistance == o.m_searchDistance &&
                m_sections.size() == o.m_sections.size() && m_lastX == o.m_lastX &&
                m_lastY == o.m_lastY && m_current == o.m_current;
    if (!same || ignoreSections || m_sections.empty())
        return same;
    return m_sections == o.m_sections;
}

bool CSurveyLine::IsBfzFile() const
{
    if (m_fileName.empty())
        return false;
    std::string leaf(Kve::FileNameOf(m_fileName, "/\\"));
    std::size_t dot = leaf.rfind('.');
    return dot != std::string::npos && leaf.compare(dot, 4, ".bfz") == 0;
}

// ---------------------------------------------------------------- building

void CSurveyLine::SetPoint(double x, double y, double z, double a1, double a2, double radius)
{
    // A point is one section whose start and end coincide. The KP range 0 to 1 keeps the two KPs
    // further apart than KpTolerance, so UpdateKp leaves them alone and does not reassign them
    // from a length of 0.
    m_sections.assign(1, CSection(x, y, z, x, y, z, 0.0, 1.0, radius, a1, a2, false, false));
    m_kind = KindPoint;
    UpdateKp();
}

void CSurveyLine::SetSingleSection(double sx, double sy, double sz, double ex, double ey, double ez,
                                   double kpStart, double kpEnd, double radius, double a1,
                                   double a2)
{
    m_sections.clear();
    CSection s(sx, sy, sz, ex, ey, ez, kpStart, kpEnd, radius, a1, a2, false, false);
    // A section without length is not stored, which leaves the line empty; UpdateKp then returns
    // at once.
    if (s.Length() > 0.0) {
        m_sections.push_back(s);
        UpdateKind();
    }
    UpdateKp();
}

void CSurveyLine::SetSections(const std::vector<SectionRecord>* records)
{
    // A null or empty list leaves the line unchanged, whereas a list holding only records without
    // length empties it.
    if (!records || records->empty())
        return;
    m_sections.clear();
    for (const SectionRecord& r : *records) {
        CSection s(r, false, false);
        if (s.Length() > 0.0)
            m_sections.push_back(s);
    }
    m_sections.shrink_to_fit();
    UpdateKind();
    UpdateKp();
}

// A K of 0 means that no KP was given: the first point then starts at 0, and later points continue
// from the previous end KP at the previous section's scale.
void CSurveyLine::AppendPoint(double x, double y, double z, double K, double a1, double a2)
{
    if (m_sections.empty()) {
        m_kind = KindPoint;
        m_sections.emplace_back(x, y, z, x, y, z, 0.0, 1.0, 0.0, a1, a2, false, false);
        UpdateKind();
        UpdateKp();
        // Both KPs move together so that the width of 1 survives. K = 500 gives the range 500 to
        // 501.
        if (K != 0.0) {
            m_sections[0].m_kpStart += K;
            m_sections[0].m_kpEnd += K;
            m_sections[0].UpdateKpScale(false);
        }
        return;
    }
    CSection& last = m_sections.back();
    double k = last.KpScale();
    // The old last section is about to become an inner one, so it loses its end marker. UpdateKp
    // sets the marker on the new last section.
    SetFlag(&last.m_flags, CSection::ExtendsBeyondEnd, false);
    // A line holding only a point has no leg yet. The second point turns that section into a real
    // one that starts at the point, so the list still has one entry afterwards.
    bool replacePoint = m_sections.size() == 1 && last.Length() == 0.0;
    double sx = replacePoint ? last.StartX() : last.EndX();
    double sy = replacePoint ? last.StartY() : last.EndY();
    double sz = replacePoint ? last.StartZ() : last.EndZ();
    double k0 = replacePoint ? last.KpStart() : last.KpEnd();
    // The end KP may depend on the length, which is known only once the section exists, so it is
    // built with k0 twice and corrected next. From an end KP of 1200 at scale 1, a point 50 away
    // gets KP 1250. The reference last must not be used after push_back, which may move the
    // elements.
    CSection s(sx, sy, sz, x, y, z, k0, k0, 0.0, a1, a2, false, false);
    s.m_kpEnd = K != 0.0 ? K : k0 + s.Length() * k;
    s.UpdateKpScale(false);
    if (replacePoint)
        m_sections[0] = s;
    else
        m_sections.push_back(s);
    if (m_sections.size() >= 2)
        m_kind = KindRoute;
    else
        m_kind = m_sections[0].Length() == 0.0 ? KindPoint : KindSingle;
    UpdateKp();
}

void CSurveyLine::AddPoint(double x, double y, double z, double a1, double a2)
{
    AppendPoint(x, y, z, 0.0, a1, a2);
}

// Works only on a line of exactly one section. BearingField can be the tangent at the last queried
// position when that section is an arc, so an earlier query can affect the direction. The
// coordinates are passed by value, so growth of the list inside AppendPoint does no harm to them.
void CSurveyLine::ExtendAlongBearing(double length)
{
    if (m_sections.size() != 1)
        return;
    const CSection& s = m_sections[0];
    double b = s.BearingField() * RadPerDeg;
    AppendPoint(s.EndX() + length * std::sin(b), s.EndY() + length * std::cos(b), s.EndZ(), 0.0,
                s.Attribute1(), s.Attribute2());
}

// Replaces the only section by a straight one along grid north, centred on the old start point,
// with the old KPs and attributes. A start at y 100 and a length of 40 give y 80 to 120.
void CSurveyLine::SetNorthSection(double length)
{
    if (m_sections.size() != 1)
        return;
    const CSection& s = m_sections[0];
    CSection n(s.StartX(), s.StartY() - length / 2.0, s.StartZ(), s.StartX(),
               s.StartY() + length / 2.0, s.StartZ(), s.KpStart(), s.KpEnd(), 0.0, s.Attribute1(),
               s.Attribute2(), false, false);
    if (n.Length() <= 0.0)
        return;
    m_sections[0] = n;
    UpdateKind();
    UpdateKp();
}

void CSurveyLine::ShiftKps(std::size_t from, double delta)
{
    for (std::size_t i = from; i < m_sections.size(); ++i) {
        m_sections[i].m_kpStart += delta;
        m_sections[i].m_kpEnd += delta;
        m_sections[i].UpdateKpScale(false);
    }
}

// Takes sections f to e out of the line, where e is the last index affected, cut off at the end of
// the list. With six sections, f = 2 and m = 3 give e = 4. At the tail they are dropped; in the
// middle they are joined into one straight section, so the line stays connected.
bool CSurveyLine::RemoveSections(int f, int m, bool keepKps)
{
    int n = static_cast<int>(m_sections.size());
    if (f < 0 || f > n - 1 || m <= 0)
        return false;
    int e = std::max(f, std::min(f + m, n) - 1);
    if (e == n - 1) {
        m_sections.resize(static_cast<std::size_t>(f));
    } else if (f > 0) {
        // The start values are read from a copy, and the joined section is written into the slot
        // of the last one before erase shifts the list. After the erase it is found at index f,
        // and the reference last no longer denotes it.
        const CSection first = m_sections[f];
        CSection& last = m_sections[e];
        double formerEnd = last.KpEnd(), formerScale = last.KpScale();
        last.Set(first.StartX(), first.StartY(), first.StartZ(), last.EndX(), last.EndY(),
                 last.EndZ(), first.KpStart(), last.KpEnd(), 0.0);
        m_sections.erase(m_sections.begin() + f, m_sections.begin() + e);
        // The joined section is usually shorter than the path it replaces. With keepKps its end KP
        // follows from its new length at the former scale, and the sections behind it move by the
        // difference: start 100, length 250 and scale 1 give an end of 350, so a former end of 400
        // shifts them by -50. Without it the range 100 to 400 stays and the scale changes.
        if (keepKps) {
            CSection& joined = m_sections[f];
            joined.m_kpEnd = joined.Length() * formerScale + joined.KpStart();
            joined.UpdateKpScale(false);
            ShiftKps(static_cast<std::size_t>(f) + 1, joined.KpEnd() - formerEnd);
        }
    } else {
        // The first KP is noted before the erase so that the remaining sections can be shifted to
        // start at the same value.
        double firstKp = m_sections[0].KpStart();
        m_sections.erase(m_sections.begin(), m_sections.begin() + e);
        if (keepKps)
            ShiftKps(0, firstKp - m_sections[0].KpStart());
    }
    m_sections.shrink_to_fit();
    UpdateKind();
    UpdateKp();
    return true;
}

// A point has no direction and stays untouched. Otherwise both the order of the sections and each
// section itself must be turned, or the ends would no longer meet.
void CSurveyLine::Reverse(bool keepCurrent)
{
    if (m_kind == KindPoint)
        return;
    int n = static_cast<int>(m_sections.size());
    int formerCurrent = m_current;
    if (m_kind == KindSingle) {
        if (m_sections.empty())
            return;
        m_sections[0].Reverse();
    } else {
        std::reverse(m_sections.begin(), m_sections.end());
        for (CSection& s : m_sections)
            s.Reverse();
    }
    // UpdateKp sees the swapped KPs and so renews FlagKpIncreasing. It also resets m_current,
    // which is why the former index was saved; of five sections, index 1 becomes 3.
    UpdateKp();
    if (keepCurrent && formerCurrent != -1)
        m_current = std::max(0, n - 1 - formerCurrent);
    // Toggled rather than set, so that a second reversal brings the flag back.
    m_flags ^= FlagReversed;
}

// Gives the sections consecutive KPs in which each end is the next start. Start 1000, scale -1 and
// lengths 300 and 200 give 1000 to 700 and 700 to 500.
void CSurveyLine::AssignSectionKps(double start, double scale)
{
    double running = start;
    for (CSection& s : m_sections) {
        s.m_kpStart = running;
        running += s.Length() * scale;
        s.m_kpEnd = running;
        s.UpdateKpScale(false);
    }
}

// Changes this section only; the neighbours and the KP flags of the line stay as they were.
bool CSurveyLine::SetSectionKps(std::size_t index, double kpStart, double kpEnd)
{
    if (index >= m_sections.size())
        return false;
    CSection& s = m_sections[index];
    s.m_kpStart = kpStart;
    s.m_kpEnd = kpEnd;
    s.UpdateKpScale(true);
    return true;
}

// Spreads the range evenly over the length: 0 to 1000 on a line of 500 gives scale 2. A line
// without length is left alone, since the scale would divide by 0.
void CSurveyLine::SetKpRange(double kpStart, double kpEnd)
{
    double length = GetLength();
    if (length <= 0.0)
        return;
    double scale = (kpEnd - kpStart) / length;
    AssignSectionKps(kpStart, scale);
    UpdateKpFlags(scale);
}

void CSurveyLine::SetStartKp(double kp)
{
    AssignSectionKps(kp, (m_flags & FlagKpIncreasing) ? 1.0 : -1.0);
    // Only the magnitude of the scale matters here, so 1.0 also serves falling KPs.
    UpdateKpFlags(1.0);
}

// A line without sections also ends up as KindPoint, so the kind alone does not prove that
// m_sections[0] exists.
void CSurveyLine::UpdateKind()
{
    if (m_sections.size() >= 2)
        m_kind = KindRoute;
    else if (m_sections.size() == 1 && m_sections[0].Length() != 0.0)
        m_kind = KindSingle;
    else
        m_kind = KindPoint;
}

// Has to run after a change to the section list, because it marks the outer ends, renews the KP
// flags and replaces m_current, which might otherwise point to a section that has moved or gone.
// An empty line is left as it is.
int CSurveyLine::UpdateKp()
{
    if (m_sections.empty())
        return m_current;
    // Equal first and last KPs are taken as no KPs at all, and the sections are numbered by length
    // from the first KP, up or down as FlagKpIncreasing says. That flag is therefore read here
    // before it is renewed below.
    if (std::fabs(m_sections.front().KpStart() - m_sections.back().KpEnd()) < KpTolerance) {
        AssignSectionKps(m_sections.front().KpStart(), (m_flags & FlagKpIncreasing) ? 1.0 : -1.0);
        m_flags |= FlagKpUnit;
        m_flags &= ~(FlagKpScaled | FlagKpModeHeld);
    } else {
        UpdateKpFlags(0.0);
    }
    SetFlag(&m_flags, FlagKpIncreasing, m_sections.back().KpEnd() >= m_sections.front().KpStart());
    SetFlag(&m_sections.front().m_flags, CSection::ExtendsBeforeStart, true);
    SetFlag(&m_sections.back().m_flags, CSection::ExtendsBeyondEnd, true);
    // The extension flags of the two outer sections may just have changed, so results they cached
    // for the last position are dropped.
    for (CSection* s : {&m_sections.front(), &m_sections.back()})
        s->m_cacheValid = false;
    // A single section is current at once, while with several the next query has to search the
    // whole line.
    m_current = m_sections.size() == 1 ? 0 : -1;
    return m_current;
}

// A scale of 0 means that the line's own scale is to be used. A magnitude of 1 within 1e-6 sets
// the unit flag and ends a held mode; with any other scale a held mode keeps the flags as they
// are.
void CSurveyLine::UpdateKpFlags(double scale)
{
    if (scale == 0.0)
        scale = GetKpScale();
    if (std::fabs(std::fabs(scale) - 1.0) < 1e-6) {
        m_flags |= FlagKpUnit;
        m_flags &= ~(FlagKpScaled | FlagKpModeHeld);
    } else if (!(m_flags & FlagKpModeHeld)) {
        m_flags &= ~FlagKpUnit;
        m_flags |= FlagKpScaled;
    }
}

// ---------------------------------------------------------------- search

double CSurveyLine::EndBoundary(int i, int windowEnd) const
{
    int n = static_cast<int>(m_sections.size());
    const CSection& s = m_sections[i];
    // At the end of the line or of the search window the boundary is square to the end tangent: a
    // tangent of 300 gives 30. Elsewhere the bisector of the corner serves both neighbours as
    // their common boundary.
    if (i == n - 1 || i == windowEnd - 1)
        return NormalizeAngle360(NormalizeAngle360(s.EndTangent()) + 90.0);
    return BisectorBearing(s, m_sections[i + 1]);
}

// Tests whether the position lies between two boundary lines, one through the start with bearing d
// and one through the end with bearing g. Lines that do not meet form a strip, and the position is
// inside when it is on different sides of them. Otherwise they form a wedge seen from their
// intersection.
bool CSurveyLine::InCatchment(const CSection& s, double d, double g, double x, double y) const
{
    double x1 = s.StartX(), y1 = s.StartY(), x2 = s.EndX(), y2 = s.EndY();
    double ix, iy;
    if (!IntersectLinesByBearing(x1, y1, d, x2, y2, g, &ix, &iy)) {
        double rd = d * RadPerDeg, rg = g * RadPerDeg;
        return SideOfLineTol(x1, y1, x1 + std::sin(rd), y1 + std::cos(rd), x, y) !=
               SideOfLineTol(x2, y2, x2 + std::sin(rg), y2 + std::cos(rg), x, y);
    }
    double bS = BearingDeg(ix, iy, x1, y1, 0.0, true);
    double bE = BearingDeg(ix, iy, x2, y2, 0.0, true);
    double bQ = BearingDeg(ix, iy, x, y, 0.0, true);
    // Chooses which end bounds the wedge clockwise, so that A - B spans the section and not the
    // rest of the circle. The turn of an arc decides this, and for a straight section the side on
    // which the intersection lies.
    bool startFirst = s.IsArc() ? s.Radius() < 0.0 : SideOfLineTol(x1, y1, x2, y2, ix, iy) == -1;
    double A = startFirst ? bS : bE, B = startFirst ? bE : bS;
    // Both angles are measured clockwise from B. With A = 100 and B = 60 the wedge spans 40: a
    // position at 80 gives 20 and is inside, one at 50 gives 350 and is outside.
    return NormalizeAngle360(A - B) >= NormalizeAngle360(bQ - B);
}

// Checks sections from up to but not including to, and returns -1 when no catchment holds the
// position. Catchments can overlap, for example where the line folds back, so the smallest offset
// wins and the earlier section on a tie.
int CSurveyLine::Search(int from, int to, double x, double y)
{
    int best = -1;
    double bestOffset = 0.0;
    double start = NormalizeAngle360(m_sections[from].StartTangent() + 90.0);
    int n = static_cast<int>(m_sections.size());
    for (int i = from; i < to; ++i) {
        CSection& s = m_sections[i];
        // The first section of the window uses the bisector with its successor even when the
        // window ends right after it; only the last section of the line has none.
        double end = i == from ? (i == n - 1 ? NormalizeAngle360(s.EndTangent() + 90.0)
                                             : BisectorBearing(s, m_sections[i + 1]))
                               : EndBoundary(i, to);
        if (InCatchment(s, start, end, x, y)) {
            double o;
            if (s.IsArc()) {
                // An arc is measured against its chord, through a temporary straight section with
                // the same ends in plan.
                CSection chord(s.StartX(), s.StartY(), s.EndZ(), s.EndX(), s.EndY(), s.EndZ(), 0.0,
                               0.0, 0.0, 0.0, 0.0, false, false);
                o = std::fabs(chord.GetOffset(x, y, 0.0));
            } else {
                o = std::fabs(s.GetOffset(x, y, 0.0));
            }
            if (best == -1 || o < bestOffset) {
                best = i;
                bestOffset = o;
            }
        }
        // The end boundary is handed on as the next start boundary, so neighbours share one line
        // and leave no gap between them.
        start = end;
    }
    return best;
}

void CSurveyLine::SetCurrentSection(int index)
{
    // The cast to int comes before the subtraction, so an empty line gives -1 and not a huge
    // unsigned value.
    const int last = static_cast<int>(m_sections.size()) - 1;
    m_current = std::max(-1, std::min(index, last));
}

// Returns -1 only for an empty line; otherwise some section is always chosen, if need be the one
// at the nearer end. The choice depends on the previous one, because the search normally starts
// around m_current.
int CSurveyLine::FindSection(double x, double y)
{
    // Repeated queries for one position cost nothing, so other methods call each other freely with
    // the same x and y. The shortcut trusts m_current, which must therefore be reset when sections
    // change.
    if (x == m_lastX && y == m_lastY && m_current != -1)
        return m_current;
    m_lastX = x;
    m_lastY = y;
    int n = static_cast<int>(m_sections.size());
    if (n == 0)
        return m_current = -1;
    if (n == 1)
        return m_current = 0;
    int result;
    if (m_current == -1 || (m_flags & FlagFullSearch)) {
        result = Search(0, n, x, y);
    } else {
        // The window reaches from the current section in both directions until the summed lengths,
        // the current one included, exceed m_searchDistance. With distance 10, lengths 4, 5, 6, 20
        // and index 2 current, it covers indices 1 to 3. This saves work and keeps the result from
        // jumping to a distant part of the line that passes close by.
        int c = std::min(m_current, n - 1);
        int lo = 0, hi = n - 1;
        double sum = 0.0;
        for (int i = c; i >= 0; --i) {
            sum += m_sections[i].Length();
            if (sum > m_searchDistance) {
                lo = i;
                break;
            }
        }
        sum = 0.0;
        for (int i = c; i < n; ++i) {
            sum += m_sections[i].Length();
            if (sum > m_searchDistance) {
                hi = i;
                break;
            }
        }
        result = Search(lo, hi + 1, x, y);
        if (result == -1) {
            // An empty window result leads to a search of the whole line unless the position may
            // simply lie off an outer end. That is assumed when the first section is current and
            // its end is not passed, or the last is current and its start is not undershot;
            // m_fallback overrides this.
            bool full = m_fallback;
            if (!full) {
                if (c == 0)
                    full = m_sections[0].GetDistanceAlong(x, y, 0.0) > m_sections[0].Length();
                else if (c == n - 1)
                    full = m_sections[n - 1].GetDistanceAlong(x, y, 0.0) < 0.0;
                else
                    full = true;
            }
            if (full)
                result = Search(0, n, x, y);
        }
    }
    // No catchment holds the position, as happens before the start or past the end, so the nearer
    // end of the line decides, the start on a tie.
    if (result == -1) {
        const CSection &first = m_sections.front(), &last = m_sections.back();
        double toStart = Length2D(x - first.StartX(), y - first.StartY());
        double toEnd = Length2D(x - last.EndX(), y - last.EndY());
        result = toStart <= toEnd ? 0 : n - 1;
    }
    return m_current = result;
}

// Code 0 is the first section, 1 the current one and other values the last. A current index that
// is not valid falls back to 0, so the caller has to rule out an empty line first.
int CSurveyLine::ResolveSectionCode(int code) const
{
    int n = static_cast<int>(m_sections.size());
    int index = code == 0 ? 0 : (code == 1 ? m_current : n - 1);
    return index >= 0 && index < n ? index : 0;
}

const CSection* CSurveyLine::GetSectionByCode(int code) const
{
    // Code 3 stands for the whole line, which no single section can represent. The length and
    // scale getters handle it before they come here; the others return 0 for it.
    if (code == 3 || m_sections.empty())
        return nullptr;
    return &m_sections[ResolveSectionCode(code)];
}

// The pointer leads into m_sections and is valid only until the list changes.
CSection* CSurveyLine::Found(double x, double y)
{
    int i = FindSection(x, y);
    return i < 0 ? nullptr : &m_sections[i];
}

const CSection* CSurveyLine::GetSectionAt(double x, double y) { return Found(x, y); }

namespace
{
// By position: the section found, or the first when none is found.
template <typename F> double ValueAt(CSurveyLine& line, const CSection* s, F f)
{
    if (!s && line.GetSectionCount() > 0)
        s = &line.Sections()[0];
    return s ? f(*s) : 0.0;
}
} // namespace

double CSurveyLine::GetSectionLength(int code) const
{
    if (code == 3)
        return GetLength();
    const CSection* s = GetSectionByCode(code);
    return s ? s->Length() : 0.0;
}

double CSurveyLine::GetSectionLengthAt(double x, double y)
{
    return ValueAt(*this, Found(x, y), [](const CSection& s) { return s.Length(); });
}

double CSurveyLine::GetSectionLength3D(int code) const
{
    if (code == 3)
        return GetLength3D();
    const CSection* s = GetSectionByCode(code);
    return s ? s->Length3D() : 0.0;
}

double CSurveyLine::GetSectionLength3DAt(double x, double y)
{
    return ValueAt(*this, Found(x, y), [](const CSection& s) { return s.Length3D(); });
}

double CSurveyLine::GetSectionKpScale(int code) const
{
    if (code == 3)
        return GetKpScale();
    const CSection* s = GetSectionByCode(code);
    return s ? s->KpScale() : 0.0;
}

double CSurveyLine::GetSectionStartTangent(int code) const
{
    const CSection* s = GetSectionByCode(code);
    return s ? s->StartTangent() : 0.0;
}

double CSurveyLine::GetSectionStartTangentAt(double x, double y)
{
    return ValueAt(*this, Found(x, y), [](const CSection& s) { return s.StartTangent(); });
}

double CSurveyLine::GetSectionEndTangent(int code) const
{
    const CSection* s = GetSectionByCode(code);
    return s ? s->EndTangent() : 0.0;
}

double CSurveyLine::GetSectionEndTangentAt(double x, double y)
{
    return ValueAt(*this, Found(x, y), [](const CSection& s) { return s.EndTangent(); });
}

void CSurveyLine::GetSectionStart(int code, double* x, double* y, double* z) const
{
    const CSection* s = GetSectionByCode(code);
    Put(x, s ? s->StartX() : 0.0);
    Put(y, s ? s->StartY() : 0.0);
    Put(z, s ? s->StartZ() : 0.0);
}

void CSurveyLine::GetSectionStartAt(double px, double py, double* x, double* y, double* z)
{
    // The search is made for its effect on m_current, which code 1 then reads.
    FindSection(px, py);
    GetSectionStart(1, x, y, z);
}

void CSurveyLine::GetSectionEnd(int code, double* x, double* y, double* z) const
{
    const CSection* s = GetSectionByCode(code);
    Put(x, s ? s->EndX() : 0.0);
    Put(y, s ? s->EndY() : 0.0);
    Put(z, s ? s->EndZ() : 0.0);
}

void CSurveyLine::GetSectionEndAt(double px, double py, double* x, double* y, double* z)
{
    FindSection(px, py);
    GetSectionEnd(1, x, y, z);
}

double CSurveyLine::GetSectionKpStart(int code) const
{
    const CSection* s = GetSectionByCode(code);
    return s ? s->KpStart() : 0.0;
}

double CSurveyLine::GetSectionKpStartAt(double x, double y)
{
    return ValueAt(*this, Found(x, y), [](const CSection& s) { return s.KpStart(); });
}

double CSurveyLine::GetSectionKpEnd(int code) const
{
    const CSection* s = GetSectionByCode(code);
    return s ? s->KpEnd() : 0.0;
}

double CSurveyLine::GetSectionKpEndAt(double x, double y)
{
    return ValueAt(*this, Found(x, y), [](const CSection& s) { return s.KpEnd(); });
}

double CSurveyLine::GetSectionAttribute1(int code) const
{
    const CSection* s = GetSectionByCode(code);
    return s ? s->Attribute1() : 0.0;
}

double CSurveyLine::GetSectionAttribute2(int code) const
{
    const CSection* s = GetSectionByCode(code);
    return s ? s->Attribute2() : 0.0;
}

double CSurveyLine::GetSectionRadius(int code) const
{
    const CSection* s = GetSectionByCode(code);
    return s ? s->Radius() : 0.0;
}

bool CSurveyLine::IsSectionArc(int code) const
{
    const CSection* s = GetSectionByCode(code);
    return s && s->IsArc();
}

bool CSurveyLine::IsSectionArcAt(double x, double y)
{
    // ValueAt works in doubles, so the answer travels as 1.0 or 0.0.
    return ValueAt(*this, Found(x, y), [](const CSection& s) { return s.IsArc() ? 1.0 : 0.0; }) != 0.0;
}

bool CSurveyLine::GetSectionMid(int index, double* x, double* y, double* z, double* kp,
                                double* a1, double* a2) const
{
    if (index < 0 || index >= static_cast<int>(m_sections.size()))
        return false;
    const CSection& s = m_sections[index];
    s.GetMidpoint(x, y, z);
    Put(kp, (s.KpStart() + s.KpEnd()) / 2.0);
    Put(a1, s.Attribute1());
    Put(a2, s.Attribute2());
    return true;
}

bool CSurveyLine::GetSection(int index, double* sx, double* sy, double* sz, double* ex, double* ey,
                             double* ez, double* kpStart, double* kpEnd, double* a1,
                             double* a2) const
{
    // This index is a plain position in the list, not one of the section codes, and outputs stay
    // untouched when it is out of range.
    if (index < 0 || index >= static_cast<int>(m_sections.size()))
        return false;
    const CSection& s = m_sections[index];
    Put(sx, s.StartX()), Put(sy, s.StartY()), Put(sz, s.StartZ());
    Put(ex, s.EndX()), Put(ey, s.EndY()), Put(ez, s.EndZ());
    Put(kpStart, s.KpStart()), Put(kpEnd, s.KpEnd());
    Put(a1, s.Attribute1()), Put(a2, s.Attribute2());
    return true;
}

bool CSurveyLine::GetSectionRecord(int index, SectionRecord& record) const
{
    if (index < 0 || index >= static_cast<int>(m_sections.size()))
        return false;
    m_sections[index].GetRecord(record);
    return true;
}

// ---------------------------------------------------------------- whole line

double CSurveyLine::GetLength() const
{
    double sum = 0.0;
    for (const CSection& s : m_sections)
        sum += s.Length();
    return sum;
}

double CSurveyLine::GetLength3D() const
{
    double sum = 0.0;
    for (const CSection& s : m_sections)
        sum += s.Length3D();
    return sum;
}

double CSurveyLine::LengthBefore(int index) const
{
    double sum = 0.0;
    for (int i = 0; i < index; ++i)
        sum += m_sections[i].Length();
    return sum;
}

double CSurveyLine::GetKpScale() const
{
    double L = GetLength();
    if (L <= 0.0)
        return 0.0;
    double d = m_sections.back().KpEnd() - m_sections.front().KpStart();
    // Snaps to exactly 1 or -1 so that rounded KPs still count as unit scale. A KP range of 1000
    // on a length of 1000.003 would otherwise give 0.999997, which misses the 1e-6 limit in
    // UpdateKpFlags.
    if (std::fabs(std::fabs(d) - L) < KpTolerance)
        return d < 0.0 ? -1.0 : 1.0;
    return d / L;
}

double CSurveyLine::GetOverallBearing() const
{
    if (m_sections.empty())
        return 0.0;
    const CSection &a = m_sections.front(), &b = m_sections.back();
    return BearingDeg(a.StartX(), a.StartY(), b.EndX(), b.EndY(), 0.0, true);
}

// Makes no search: the value belongs to the section of the last query, and on an arc to the
// position queried there. Callers run a position query first.
double CSurveyLine::GetCurrentBearing() const
{
    if (m_current < 0 || m_current >= static_cast<int>(m_sections.size()))
        return 0.0;
    return m_sections[m_current].BearingField();
}

double CSurveyLine::GetCurrentBearingKp() const
{
    double b = GetCurrentBearing();
    // Turns the bearing to the direction of increasing KP; with falling KPs 350 becomes 170.
    return (m_flags & FlagKpIncreasing) ? b : NormalizeAngle360(b + 180.0);
}

// ---------------------------------------------------------------- positions

double CSurveyLine::GetBearingAt(double x, double y)
{
    CSection* s = Found(x, y);
    return s ? s->GetBearingAt(x, y) : 0.0;
}

double CSurveyLine::GetBearingAtKp(double x, double y)
{
    if (!Found(x, y))
        return 0.0;
    double b = GetBearingAt(x, y);
    return (m_flags & FlagKpIncreasing) ? b : NormalizeAngle360(b + 180.0);
}

double CSurveyLine::GetOffset(double x, double y, double g)
{
    CSection* s = Found(x, y);
    return s ? s->GetOffset(x, y, g) : 0.0;
}

// Adds the lengths of the sections before the one found to the distance within it: 50 into the
// third section behind lengths 300 and 200 gives 550. GetApproach relies on a negative result to
// see that the position is before the start.
double CSurveyLine::GetDistanceAlong(double x, double y, double g)
{
    int i = FindSection(x, y);
    return i < 0 ? 0.0 : LengthBefore(i) + m_sections[i].GetDistanceAlong(x, y, g);
}

double CSurveyLine::GetDistanceRemaining(double x, double y, double g)
{
    int i = FindSection(x, y);
    if (i < 0)
        return 0.0;
    double rest = m_sections[i].GetDistanceRemaining(x, y, g);
    for (std::size_t j = static_cast<std::size_t>(i) + 1; j < m_sections.size(); ++j)
        rest += m_sections[j].Length();
    return rest;
}

// On a route the distance comes from the KP difference, divided by the scale of the section found:
// KP 1600 on a line from 1000 at scale 2 gives 300. That one scale is applied to the whole
// stretch, and a scale of 0 is replaced by 1 to keep the division defined.
double CSurveyLine::GetDistanceAlongByKp(double x, double y)
{
    if (m_kind != KindRoute)
        return GetDistanceAlong(x, y, 0.0);
    CSection* s = Found(x, y);
    if (!s)
        return 0.0;
    double scale = s->KpScale() == 0.0 ? 1.0 : s->KpScale();
    return (s->GetKp(x, y) - m_sections.front().KpStart()) / scale;
}

double CSurveyLine::GetDistanceRemainingByKp(double x, double y)
{
    if (m_kind != KindRoute)
        return GetDistanceRemaining(x, y, 0.0);
    return GetLength() - GetDistanceAlongByKp(x, y);
}

// The search does not affect the distance but moves m_current. GetDistanceToFirstPoint gives the
// same value without that side effect.
double CSurveyLine::GetDistanceToStart(double x, double y)
{
    if (FindSection(x, y) < 0)
        return 0.0;
    return Length2D(x - m_sections[0].StartX(), y - m_sections[0].StartY());
}

double CSurveyLine::GetDistanceToEnd(double x, double y) const
{
    if (m_sections.empty())
        return 0.0;
    return Length2D(x - m_sections.back().EndX(), y - m_sections.back().EndY());
}

double CSurveyLine::GetDistanceToFirstPoint(double x, double y) const
{
    if (m_sections.empty())
        return 0.0;
    return Length2D(x - m_sections[0].StartX(), y - m_sections[0].StartY());
}

double CSurveyLine::GetDistanceToSectionStart(double x, double y)
{
    CSection* s = Found(x, y);
    return s ? Length2D(x - s->StartX(), y - s->StartY()) : 0.0;
}

double CSurveyLine::GetDistanceToSectionEnd(double x, double y) const
{
    if (m_sections.empty())
        return 0.0;
    // Uses the section of the last query, or the first if there is none, and does not search for x
    // and y.
    int i = m_current >= 0 && m_current < static_cast<int>(m_sections.size()) ? m_current : 0;
    return Length2D(x - m_sections[i].EndX(), y - m_sections[i].EndY());
}

double CSurveyLine::GetBearingToStart(double x, double y) const
{
    if (m_sections.empty())
        return 0.0;
    return BearingFromDeltas(m_sections[0].StartX() - x, m_sections[0].StartY() - y);
}

double CSurveyLine::GetBearingToEnd(double x, double y) const
{
    if (m_sections.empty())
        return 0.0;
    return BearingFromDeltas(m_sections.back().EndX() - x, m_sections.back().EndY() - y);
}

double CSurveyLine::GetBearingToSail(double x, double y)
{
    CSection* s = Found(x, y);
    return s ? s->GetBearingToTarget(x, y) : 0.0;
}

double CSurveyLine::GetKp(double x, double y)
{
    CSection* s = Found(x, y);
    return s ? s->GetKp(x, y) : 0.0;
}

double CSurveyLine::GetKpOffset(double x, double y)
{
    CSection* s = Found(x, y);
    return s ? s->GetKpOffset(x, y) : 0.0;
}

double CSurveyLine::GetDz(double x, double y, double z)
{
    CSection* s = Found(x, y);
    return s ? s->GetDz(x, y, z) : 0.0;
}

int CSurveyLine::GetSide(double x, double y)
{
    CSection* s = Found(x, y);
    return s ? s->GetSide(x, y) : 0;
}

// Drops the current section when the position is too far off, so that the next FindSection at a
// new position covers the whole line instead of a window around a stale choice. It has no use for
// single sections or when full search is on.
void CSurveyLine::ReleaseIfOffLine(double x, double y, double maximumOffset)
{
    if (m_kind != KindRoute || (m_flags & FlagFullSearch))
        return;
    if (std::fabs(GetOffset(x, y, 0.0)) > maximumOffset)
        m_current = -1;
}

// Compares 3-D distances to the sections directly and leaves m_current alone. The nearest point is
// computed only once, for the winner, and an empty line returns 0 without writing the outputs.
double CSurveyLine::GetNearest3D(double x, double y, double z, double* nx, double* ny, double* nz)
{
    if (m_sections.empty())
        return 0.0;
    std::size_t best = 0;
    double d = m_sections[0].Distance3D(x, y, z);
    if (m_kind == KindRoute)
        for (std::size_t i = 1; i < m_sections.size(); ++i) {
            double di = m_sections[i].Distance3D(x, y, z);
            if (di < d)
                d = di, best = i;
        }
    double cx, cy, cz;
    m_sections[best].ClosestPoint3D(x, y, z, &cx, &cy, &cz);
    Put(nx, cx), Put(ny, cy), Put(nz, cz);
    return d;
}

bool CSurveyLine::GetApproach(double x, double y, double v, double h, double* along,
                              double* across, double* timeToGo, int target)
{
    int i = FindSection(x, y);
    if (i < 0)
        return false;
    // For a point, v is split along and across the bearing to that point. A time is given only
    // when the position closes in by more than 0.05, which also avoids dividing by almost 0.
    if (m_kind == KindPoint) {
        double w = (h - GetBearingToStart(x, y)) * RadPerDeg;
        Put(along, v * std::cos(w));
        Put(across, v * std::sin(w));
        double sa = v * std::cos(w);
        Put(timeToGo, sa > 0.05 ? GetDistanceToFirstPoint(x, y) / sa : 0.0);
        return true;
    }
    // GetCurrentBearing is valid here because FindSection has just run. With v = 2 and h 60
    // degrees off the section, along is 1 and across about 1.73.
    double w = (h - GetCurrentBearing()) * RadPerDeg;
    double sa = v * std::cos(w);
    Put(along, sa);
    Put(across, v * std::sin(w));
    Put(timeToGo, 0.0);
    if (std::fabs(sa) <= 0.05)
        return true;
    bool forward = sa > 0.05;
    // Both distance calls use the same position, so they keep the section already found. The order
    // matters: a position before the start is never also counted as beyond the end.
    bool before = GetDistanceAlong(x, y, 0.0) < 0.0;
    bool beyond = !before && GetDistanceRemaining(x, y, 0.0) < 0.0;
    const CSection& cur = m_sections[m_current];
    double toFirst = GetDistanceToFirstPoint(x, y), f = 0.0;
    // Picks the distance f to travel. Target 0 means the end of the whole line that lies ahead,
    // target 1 the next section end ahead or the nearer line end from outside, and target 2 the
    // start of the line. Where the movement leads away from the target, f stays 0 and so does the
    // time.
    switch (target) {
    case 0:
        if (before)
            f = forward ? toFirst + GetLength() : 0.0;
        else if (beyond)
            f = forward ? 0.0 : toFirst;
        else if (forward)
            f = m_kind == KindRoute ? GetLength() - GetDistanceAlongByKp(x, y)
                                    : GetDistanceRemaining(x, y, 0.0);
        else
            f = GetDistanceAlongByKp(x, y);
        break;
    case 1:
        if (before)
            f = forward ? toFirst : 0.0;
        else if (beyond)
            f = forward ? 0.0 : GetDistanceToEnd(x, y);
        else
            f = forward ? Length2D(x - cur.EndX(), y - cur.EndY())
                        : Length2D(x - cur.StartX(), y - cur.StartY());
        break;
    case 2:
        if (before)
            f = forward ? toFirst : 0.0;
        else if (beyond)
            f = forward ? 0.0 : toFirst;
        else
            f = forward ? 0.0 : GetDistanceAlongByKp(x, y);
        break;
    default:
        break;
    }
    // Travel backwards along the line has a negative sa, hence the absolute value: f = 300 and sa
    // = -1.5 give 200.
    Put(timeToGo, std::fabs(f / sa));
    return true;
}

// What the two values mean depends on the kind returned: distance and bearing to a point, or KP
// and offset on a section. A route gives its KP divided by 1000, so 1250 becomes 1.25, and
// PositionFromValues reverses this.
int CSurveyLine::GetPositionValues(double x, double y, double* v1, double* v2)
{
    bool found = FindSection(x, y) >= 0;
    switch (m_kind) {
    case KindPoint:
        Put(v1, found ? GetDistanceToFirstPoint(x, y) : 0.0);
        Put(v2, GetBearingToStart(x, y));
        break;
    case KindSingle:
        Put(v1, found ? GetKp(x, y) : 0.0);
        Put(v2, found ? GetOffset(x, y, 0.0) : 0.0);
        break;
    case KindRoute:
        Put(v1, found ? GetKp(x, y) * 0.001 : 0.0);
        Put(v2, found ? GetOffset(x, y, 0.0) : 0.0);
        break;
    default:
        break;
    }
    return m_kind;
}

int CSurveyLine::GetPositionValuesAndLabels(double x, double y, double* v1, double* v2,
                                            std::string* label1, std::string* label2)
{
    int kind = GetPositionValues(x, y, v1, v2);
    GetLabels(label1, label2);
    return kind;
}

void CSurveyLine::GetLabels(std::string* label1, std::string* label2) const
{
    GetLabelsForKind(m_kind, label1, label2, false);
}

void GetLabelsForKind(int kind, std::string* label1, std::string* label2, bool plain)
{
    const char* a = nullptr;
    const char* b = nullptr;
    switch (kind) {
    // The escape is the degree sign as one Latin-1 byte, so this label is not valid UTF-8; plain
    // leaves it out.
    case 0: a = "DtP", b = plain ? "BtP" : "BtP (\xB0)"; break;
    case 1: a = "MP", b = "DX"; break;
    case 2: a = "KP", b = "DX"; break;
    default: return;
    }
    if (label1)
        *label1 = a;
    if (label2)
        *label2 = b;
}

// Chooses the section by KP instead of by position. KPs outside the line's range go to the first
// or last section, which extrapolates them.
bool CSurveyLine::PointAtKpOffset(double K, double a, double* x, double* y, double* z)
{
    int n = static_cast<int>(m_sections.size());
    if (n == 0)
        return false;
    if (n == 1) {
        m_current = 0;
    } else {
        bool rising = m_flags & FlagKpIncreasing;
        auto matches = [&](const CSection& s) {
            return rising ? (s.KpStart() <= K && K <= s.KpEnd()) : (s.KpStart() >= K && K >= s.KpEnd());
        };
        if (rising ? K <= m_sections.front().KpStart() : K >= m_sections.front().KpStart()) {
            m_current = 0;
        } else if (rising ? K >= m_sections.back().KpEnd() : K <= m_sections.back().KpEnd()) {
            // The current section is kept while its range holds K, so at a KP shared by two
            // sections the result does not switch between them. Otherwise the first match is
            // taken; if K falls into a gap between ranges, a valid current section stays.
            m_current = n - 1;
        } else if (m_current < 0 || m_current >= n || !matches(m_sections[m_current])) {
            int found = -1;
            for (int i = 0; i < n && found < 0; ++i)
                if (matches(m_sections[i]))
                    found = i;
            if (found >= 0)
                m_current = found;
            else if (m_current < 0 || m_current >= n)
                m_current = 0;
        }
    }
    double px, py;
    m_sections[m_current].PointAtKpOffset(K, a, &px, &py, z);
    Put(x, px);
    Put(y, py);
    // Remembering the computed point lets a following query at exactly these coordinates use this
    // section without a search. The locals are needed because x and y may be null.
    m_lastX = px;
    m_lastY = py;
    return true;
}

int CSurveyLine::PositionFromValues(double v1, double v2, double* x, double* y)
{
    // On a reversed line the offset changes sign before it reaches PointAtKpOffset, which counts
    // offsets to the right of increasing KP.
    double sign = (m_flags & FlagReversed) ? -1.0 : 1.0;
    switch (m_kind) {
    case KindPoint:
        if (!m_sections.empty()) {
            // The bearing v2 leads from the position to the point, so it is turned round to go
            // back. A distance of 100 and a bearing of 90 place the position 100 west of the
            // point.
            double b = (v2 - 180.0) * RadPerDeg;
            Put(x, m_sections[0].StartX() + v1 * std::sin(b));
            Put(y, m_sections[0].StartY() + v1 * std::cos(b));
        }
        break;
    case KindSingle:
        PointAtKpOffset(v1, sign * v2, x, y, nullptr);
        break;
    case KindRoute:
        PointAtKpOffset(v1 * 1000.0, sign * v2, x, y, nullptr);
        break;
    default:
        break;
    }
    return m_kind;
}

// Takes the first start and then the end of each section, so sections are expected to join up, and
// an arc contributes only its ends. Closing adds the start point again unless the last point
// already equals it exactly.
void CSurveyLine::ToPolygon(CRealPolygon& polygon, bool close) const
{
    polygon.RemoveAllPoints();
    if (m_sections.empty())
        return;
    const CSection& first = m_sections.front();
    polygon.AddPoint(first.StartX(), first.StartY(), first.StartZ());
    if (m_kind != KindPoint)
        for (const CSection& s : m_sections)
            polygon.AddPoint(s.EndX(), s.EndY(), s.EndZ());
    const auto& last = polygon[polygon.GetCount() - 1];
    if (close && (last.x != first.StartX() || last.y != first.StartY() || last.z != first.StartZ()))
        polygon.AddPoint(first.StartX(), first.StartY(), first.StartZ());
}

// ---------------------------------------------------------------- derived lines

namespace
{
// The last bargetrack build of the process: rebuilding the same line with
// the same offsets and direction is skipped.
struct BargetrackMemory {
    std::int32_t lineNumber = -1;
    // The initial offsets are so large that no usual offset comes within 0.005 of them, so the
    // first build is not skipped.
    double crossOffset = 8.988465674311579e+307;
    double alongOffset = 8.988465674311579e+307;
    bool reverse = false;
};
BargetrackMemory g_bargetrack;
} // namespace

// Builds a parallel of the source, a to the right and b forward. Returns -1 when there is nothing
// to build from and the line was cleared, 0 when the line already holds this track, and 1 after a
// rebuild.
int CSurveyLine::MakeBargetrackLine(const CSurveyLine* source, double a, double b, double x,
                                    double y, double e, double h)
{
    if (!source || (x == 0.0 && y == 0.0 && e <= 0.0 && h <= 0.0)) {
        Clear();
        return -1;
    }
    // The search stores its position and section in the source, so a source passed as const still
    // changes its current section.
    CSurveyLine& src = const_cast<CSurveyLine&>(*source);
    int found = src.FindSection(x, y);
    double s = found >= 0 ? src.m_sections[found].BearingField() : 0.0;
    // A negative h counts as the same direction. Folding the difference handles north: 350 against
    // 20 gives -30, the same way, while 10 against 200 gives 170 and reverses the track.
    bool same = h < 0.0 || std::fabs(NormalizeAngle180(s - h)) < 100.0;
    if (EqualIgnoringCase(m_fileName, source->m_fileName) &&
        (m_flags & FlagReversed) == (source->m_flags & FlagReversed) &&
        (!same) == g_bargetrack.reverse && source->m_lineNumber == g_bargetrack.lineNumber &&
        std::fabs(g_bargetrack.crossOffset - a) < 0.005 &&
        std::fabs(g_bargetrack.alongOffset - b) < 0.005)
        return 0;
    // Clear comes before the copy, so the source has to be another object than this line.
    Clear();
    Assign(*source);
    g_bargetrack.lineNumber = source->m_lineNumber;
    g_bargetrack.crossOffset = a;
    g_bargetrack.alongOffset = b;
    g_bargetrack.reverse = !same;
    // The line number becomes the truncated offset distance, 5 for offsets 3 and 4. The number of
    // the source is therefore kept in g_bargetrack for the comparison in the next call.
    m_lineNumber = static_cast<std::int32_t>(std::sqrt(a * a + b * b));
    char name[128];
    std::snprintf(name, sizeof name, "Bargetrack (%.0f, %.0f)", b, a);
    m_lineName = name;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        CSection& sec = m_sections[i];
        sec.SetOffsetCopy(source->m_sections[i], a, b, !same);
        // Sections moved sideways no longer meet at the corners. Each one therefore starts at the
        // end of the previous one, already adjusted, which requires this order; the heights of
        // these sections are set to 0.
        if (i > 0) {
            const CSection& prev = m_sections[i - 1];
            sec.SetPoints(prev.EndX(), prev.EndY(), 0.0, sec.EndX(), sec.EndY(), 0.0);
        }
    }
    UpdateKp();
    return 1;
}

// Replaces each arc by chords of about step degrees, limited to 0.1 to 45. Straight sections pass
// through by their start points, and the last end is added after the loop. The target must be
// another line, since it is emptied before the sections are read.
bool CSurveyLine::ArcsToChords(CSurveyLine& out, double step) const
{
    out.Assign(*this);
    out.RemoveAllSections();
    double l = step > 45.0 ? 45.0 : (step > 0.1 ? step : 0.1);
    for (const CSection& s : m_sections) {
        out.AppendPoint(s.StartX(), s.StartY(), s.StartZ(), s.KpStart(), s.Attribute1(),
                        s.Attribute2());
        if (!s.IsArc())
            continue;
        double cx = s.CentreX(), cy = s.CentreY(), r = std::fabs(s.Radius());
        double g = BearingDeg(cx, cy, s.StartX(), s.StartY(), 0.0, true);
        double e = BearingDeg(cx, cy, s.EndX(), s.EndY(), 0.0, true);
        if (g > e)
            e += 360.0;
        // Takes the shorter way round between the two bearings: 10 and 300 differ by 290, so they
        // become 300 and 370, a sweep of 70.
        if (e - g > 180.0) {
            std::swap(g, e);
            if (g > e)
                e += 360.0;
        }
        // Only inner points are made here, because the ends come from the section starts. A sweep
        // of 70 in steps of 20 gives j = 3 and two inner points.
        int j = static_cast<int>((e - g) / l);
        bool clockwise = s.Radius() > 0.0;
        for (int i = 1; i < j; ++i) {
            // An anticlockwise arc starts at the larger bearing, so its points are taken in
            // falling order to keep them in line direction.
            double bearing = clockwise ? g + i * l : g + (j - i) * l;
            double f = static_cast<double>(i) / j;
            double z = std::clamp(s.StartZ() + (s.EndZ() - s.StartZ()) * f,
                                  std::min(s.StartZ(), s.EndZ()), std::max(s.StartZ(), s.EndZ()));
            double kp = std::clamp(s.KpStart() + (s.KpEnd() - s.KpStart()) * f,
                                   std::min(s.KpStart(), s.KpEnd()), std::max(s.KpStart(), s.KpEnd()));
            out.AppendPoint(cx + r * std::sin(bearing * RadPerDeg), cy + r * std::cos(bearing * RadPerDeg),
                            z, kp, s.Attribute1(), s.Attribute2());
        }
    }
    if (!m_sections.empty()) {
        const CSection& last = m_sections.back();
        out.AppendPoint(last.EndX(), last.EndY(), last.EndZ(), last.KpEnd(), last.Attribute1(),
                        last.Attribute2());
    }
    return true;
}

// Appends the start of each piece and, for the final section, the end of its last piece, since
// inner ends equal the next start. False leaves the target untouched; otherwise it is emptied
// first and so must be another line.
bool CSurveyLine::SplitInto(CSurveyLine& out, double step) const
{
    if (m_sections.empty() || m_kind == KindPoint)
        return false;
    out.Assign(*this);
    out.RemoveAllSections();
    std::vector<CSection> pieces;
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (!m_sections[i].Split(pieces, step))
            continue;
        for (const CSection& p : pieces)
            out.AppendPoint(p.StartX(), p.StartY(), p.StartZ(), p.KpStart(), p.Attribute1(),
                            p.Attribute2());
        if (i + 1 == m_sections.size()) {
            const CSection& p = pieces.back();
            out.AppendPoint(p.EndX(), p.EndY(), p.EndZ(), p.KpEnd(), p.Attribute1(), p.Attribute2());
        }
    }
    return true;
}

// ---------------------------------------------------------------- storage

void CSurveyLine::serialize_to(Kve::IArchive& ar, unsigned) const
{
    // The version is fixed at 5, even for a line loaded as version 4, because the search distance
    // at the end belongs to version 5 only. Order and types must match serialize_from.
    ar.WriteInt32(5);
    Kve::WriteCountedString(ar, m_fileName);
    Kve::WriteCountedString(ar, m_lineName);
    ar.WriteInt32(m_kind).WriteInt32(m_lineNumber).WriteInt32(m_userValue);
    ar.WriteInt32(static_cast<std::int32_t>(m_flags));
    ar.WriteInt32(static_cast<std::int32_t>(m_sections.size()));
    for (const CSection& s : m_sections)
        s.serialize_to(ar, 0);
    ar.WriteDouble(m_searchDistance);
}

void CSurveyLine::serialize_from(Kve::IArchive& ar)
{
    std::int32_t version;
    ar.ReadInt32(version);
    if (version != 4 && version != 5)
        ar.ReportError(Kve::ArchiveErrorUnreadable, "Survey line");
    m_version = version;
    // Everything else is read into locals first: a damaged stream throws
    // part way and must not leave the line half replaced.
    std::string fileName, lineName;
    std::int32_t kind, lineNumber, userValue, flags, count;
    Kve::ReadCountedString(ar, fileName);
    Kve::ReadCountedString(ar, lineName);
    ar.ReadInt32(kind);
    ar.ReadInt32(lineNumber);
    ar.ReadInt32(userValue);
    ar.ReadInt32(flags);
    ar.ReadInt32(count);
    if (count < 0)
        ar.ReportError(Kve::ArchiveErrorUnreadable, "Survey line: negative section count");
    // Sections are read one by one: a count larger than the stream holds
    // ends at the end of the data, not in a huge allocation.
    std::vector<CSection> sections;
    sections.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), 4096));
    for (std::int32_t i = 0; i < count; ++i) {
        sections.emplace_back();
        sections.back().serialize_from(ar);
    }
    // Version 4 data has no search distance, so the line keeps its present value.
    double searchDistance = m_searchDistance;
    if (version == 5)
        ar.ReadDouble(searchDistance);
    m_fileName.swap(fileName);
    m_lineName.swap(lineName);
    m_kind = kind;
    m_lineNumber = lineNumber;
    m_userValue = userValue;
    m_flags = static_cast<std::uint32_t>(flags);
    m_sections.swap(sections);
    m_searchDistance = searchDistance;
    // Runs last because it needs the new sections and the loaded flags: FlagKpIncreasing decides
    // the direction if the KPs have to be reassigned.
    UpdateKp();
}
