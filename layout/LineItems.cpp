/*
 * Fills the sub-items of a group that describes a survey line, either the line itself or a node's
 * position and motion relative to it. The group's index picks the line, and also its record where
 * there is one. The group is first marked as having no data, and a sub-item gets a value only
 * where its own conditions hold, so a skipped assignment is how "no value" is expressed. One
 * short-lived evaluation object carries the line, node and result through the sub-items. The
 * line's search flag may be changed for that time and is put back at the end.
 */
#include "layout/LineItems.h"

#include "geometry/LineTypeNames.h"
#include "layout/CRynexItem.h"
#include "layout/CRynexShared.h"
#include "layout/EvaluatorSupport.h"
#include "layout/KilometrePost.h"
#include "surveydb/DefinitionRecords.h"
#include "surveydb/FixedText.h"

#include <cmath>

using namespace RynexEvaluation;

namespace
{
constexpr double kDegreesToRadians = 0.017453292519943295;
// Speeds from -0.05 to 0.05 count as standing still, so that small jitter does not flip the state
// text.
constexpr double kMovingSpeed = 0.05;
constexpr double kMaximumArcRise = 0.05;
// GetLength returns this value when there is no length, so it must not reach an item as a number.
constexpr double kNoLength = -999.0;

// The parameter values of item 421; with a value not listed here the item stays without data.
enum KpParameter
{
    KpAtNode = 0,
    KpSectionStart = 11,
    KpSectionEnd = 12,
};

double Distance(double x1, double y1, double x2, double y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

// The rise of an arc above its chord; 0 for straight sections and arcs
// whose half chord exceeds the radius.
double ArcRise(const CSection& section)
{
    if (!section.IsArc())
        return 0.0;
    const double r = std::fabs(section.Radius());
    const double chord = Distance(section.StartX(), section.StartY(), section.EndX(), section.EndY());
    // The square of the distance from the arc's centre to its chord. Radius 100 and chord 20 give
    // 10000 - 100 = 9900, whose root is 99.499, so the rise is 0.501. The radius may be negative,
    // hence fabs above.
    const double q = r * r - chord * chord / 4.0;
    return q < 0 ? 0.0 : r - std::sqrt(q);
}

// Holds references to the caller's objects, so it must not outlive the call that made it. The node
// and the record may both be null, and the methods that need them check first. The line must have
// at least one section, which EvaluateLineItem makes sure of.
class LineEvaluation
{
public:
    LineEvaluation(CRynexShared& shared, CRynexItem& group, CSurveyLine& line, const sNodeDef* node,
                   const CKVETime& resultTime, const RynexNodeResult& result)
        : shared_(shared), group_(group), line_(line), node_(node), resultTime_(resultTime), result_(result),
          x_(result.easting), y_(result.northing)
    {
        // The cast relies on the caller having refused negative indexes. A record list shorter
        // than the line list leaves the record null.
        const std::size_t index = static_cast<std::size_t>(group.index);
        if (shared.lineRecords && index < shared.lineRecords->size())
            record_ = &(*shared.lineRecords)[index];
        // A heading of -1 stands for none, and the course is used instead. Otherwise the
        // convergence is taken off to get a grid heading: 10 with convergence 3 gives 7. Without a
        // node it stays 0.
        if (node)
            gridHeading_ = result.heading == -1.0 ? result.course : Fold360(result.heading - result.convergence);
    }

    void Mainline(CRynexItem& item, int id);
    void LineOffset(CRynexItem& item, int id);

private:
    int Kind() const { return line_.GetKind(); }
    // Both ends belong to the line, as a distance of 0 passes.
    bool OnLine() { return Along() >= 0 && Remaining() >= 0; }
    // The third argument is fixed at 0 here and in Remaining, whereas items 419 and 420 pass the
    // grid heading.
    double Along() { return line_.GetDistanceAlong(x_, y_, 0.0); }
    double Remaining() { return line_.GetDistanceRemaining(x_, y_, 0.0); }
    double Referenced(const CRynexItem& item, double bearing) const
    {
        // Grid bearings become true ones by adding the convergence at the node, the reverse of the
        // step that makes the grid heading.
        return UsesTrueReference(item) ? Fold360(bearing + result_.convergence) : bearing;
    }
    // Plane distance from the node, or with the True reference the distance
    // on the ellipsoid between both points converted.
    bool DistanceFromNode(const CRynexItem& item, double x, double y, double& distance) const;
    bool MainlineLength(const CRynexItem& item, double& length) const;
    void SetKp(CRynexItem& item);
    void SetNextSectionBearing(CRynexItem& item);
    void SetMotion(CRynexItem& item, int id);

    CRynexShared& shared_;
    CRynexItem& group_;
    CSurveyLine& line_;
    const sNodeDef* node_;
    const CKVETime& resultTime_;
    const RynexNodeResult& result_;
    const RynexLineRecord* record_ = nullptr;
    double x_;
    double y_;
    double gridHeading_ = 0.0;
};

bool LineEvaluation::DistanceFromNode(const CRynexItem& item, double x, double y, double& distance) const
{
    if (!UsesTrueReference(item))
    {
        distance = Distance(x_, y_, x, y);
        return true;
    }
    const IRynexDatum* datum = shared_.datum;
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    // The chain stops at the first failure, a missing datum included. The caller may use the
    // distance only when the result is true.
    return datum && datum->GridToGeographic(x_, y_, IRynexDatum::TargetSurvey, lat1, lon1) &&
           datum->GridToGeographic(x, y, IRynexDatum::TargetSurvey, lat2, lon2) &&
           datum->GetEllipsoidalDistance(lat1, lon1, lat2, lon2, distance);
}

// The plane length comes from the line itself, the true one is summed over its sections. On false
// the length may hold a partial sum and must not be used.
bool LineEvaluation::MainlineLength(const CRynexItem& item, double& length) const
{
    if (!UsesTrueReference(item))
    {
        length = line_.GetLength();
        return length != kNoLength;
    }
    const IRynexDatum* datum = shared_.datum;
    if (!datum)
        return false;
    length = 0.0;
    for (const CSection& section : line_.Sections())
    {
        // The sum below takes each section as the straight distance between its ends, which is too
        // short for a curved one. An arc of radius 100 with chord 6 rises 0.045 and passes; with
        // chord 20 it rises 0.501, and the whole length is given up.
        if (ArcRise(section) > kMaximumArcRise)
            return false;
        double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0, d = 0;
        if (!datum->GridToGeographic(section.StartX(), section.StartY(), IRynexDatum::TargetSurvey, lat1, lon1) ||
            !datum->GridToGeographic(section.EndX(), section.EndY(), IRynexDatum::TargetSurvey, lat2, lon2) ||
            !datum->GetEllipsoidalDistance(lat1, lon1, lat2, lon2, d))
            return false;
        length += d;
    }
    return true;
}

// Items of the line itself, none of which needs a node. Coordinates come from the start of the
// first section and the end of the last.
void LineEvaluation::Mainline(CRynexItem& item, int id)
{
    const std::vector<CSection>& sections = line_.Sections();
    const CSection& first = sections.front();
    const CSection& last = sections.back();
    switch (id)
    {
    case 84: item.SetValueText(line_.LineName()); break;
    case 85: item.SetValueText(GetLineTypeName(Kind())); break;
    case 86:
        if (record_)
            item.SetValueText(record_->description);
        break;
    // Indexes count from 0 and are shown from 1, so the first line reads 1.
    case 87: item.SetValueInt(group_.index + 1); break;
    case 88: item.SetValueDouble(first.StartX()); break;
    case 89: item.SetValueDouble(first.StartY()); break;
    case 90: item.SetValueDouble(last.EndX()); break;
    case 91: item.SetValueDouble(last.EndY()); break;
    case 92: GeoPosition(shared_.datum, first.StartX(), first.StartY()).SetLatitude(item); break;
    case 93: GeoPosition(shared_.datum, first.StartX(), first.StartY()).SetLongitude(item); break;
    case 94: GeoPosition(shared_.datum, last.EndX(), last.EndY()).SetLatitude(item); break;
    case 95: GeoPosition(shared_.datum, last.EndX(), last.EndY()).SetLongitude(item); break;
    case 96:
    {
        double length = 0;
        if (Kind() != CSurveyLine::KindPoint && MainlineLength(item, length))
            item.SetValueDouble(length);
        break;
    }
    case 97:
        if (Kind() != CSurveyLine::KindPoint)
        {
            double bearing = line_.GetOverallBearing();
            // The convergence is taken at the start of the line, not at the node as in Referenced,
            // because these items must also work without a node.
            if (UsesTrueReference(item) && shared_.datum)
                bearing = Fold360(bearing + shared_.datum->GetConvergenceAt(first.StartX(), first.StartY()));
            item.SetValueDouble(bearing);
        }
        break;
    case 98:
        // A route's radius is that of the section its record names, and there is none without a
        // record or with an index out of range. Other kinds ask the line directly.
        if (Kind() == CSurveyLine::KindRoute && record_)
        {
            const int current = record_->currentSection;
            if (current >= 0 && current < static_cast<int>(sections.size()))
                item.SetValueDouble(sections[static_cast<std::size_t>(current)].Radius());
        }
        else if (Kind() != CSurveyLine::KindRoute)
            item.SetValueDouble(line_.GetSectionRadius(1));
        break;
    case 99: item.SetValueDouble(line_.GetSectionAttribute1(1)); break;
    case 100: item.SetValueDouble(line_.GetSectionAttribute2(1)); break;
    case 101:
        if (record_)
            item.SetValueInt(record_->valid ? record_->currentSection + 1 : 0);
        break;
    }
}

// Kilometre posts go through SetKilometrePost, which turns them into kilometres when the item asks
// for no unit. Point lines have none.
void LineEvaluation::SetKp(CRynexItem& item)
{
    if (!node_ || Kind() == CSurveyLine::KindPoint)
        return;
    const int parameter = item.property.parameter;
    if (parameter == KpAtNode)
    {
        SetKilometrePost(item, line_.GetKp(x_, y_));
        return;
    }
    const double along = Along();
    const double remaining = Remaining();
    const bool before = along < 0;
    // "After" is considered only when the node is not before the start, so exactly one of before,
    // on and after holds.
    const bool after = !before && remaining < 0;
    const auto& sections = line_.Sections();
    // The start value is the section boundary last passed: beyond the end of the line that is the
    // line's last post, and before its start there is none.
    if (parameter == KpSectionStart)
    {
        if (!before && !after)
            SetKilometrePost(item, line_.GetSectionKpStart(1));
        else if (after)
            SetKilometrePost(item, sections.back().KpEnd());
    }
    else if (parameter == KpSectionEnd)
    {
        // The end value is the boundary that comes next: before the start of the line that is its
        // first post, and beyond its end there is none.
        if (!before && !after)
            SetKilometrePost(item, line_.GetSectionKpEnd(1));
        else if (before)
            SetKilometrePost(item, sections.front().KpStart());
    }
}

void LineEvaluation::SetNextSectionBearing(CRynexItem& item)
{
    if (!node_ || Kind() != CSurveyLine::KindRoute)
        return;
    const int index = line_.FindSection(x_, y_);
    if (index < 0)
        return;
    // On a route of three sections, a node in section 1 gets the start tangent of section 2. In
    // section 2 no next one exists, so the end tangent of that last section is given, but only
    // until the node has passed the end.
    if (const CSection* next = line_.GetSectionAtIndex(index + 1))
        item.SetValueDouble(Referenced(item, next->StartTangent()));
    else if (Remaining() >= 0)
        item.SetValueDouble(Referenced(item, line_.GetSectionAtIndex(line_.GetLastSectionIndex())->EndTangent()));
}

void LineEvaluation::SetMotion(CRynexItem& item, int id)
{
    if (!node_ || (node_->nNodeType != 1 && node_->nNodeType != 2))
        return;
    int target = item.property.parameter;
    // A parameter outside 0 to 2 is read as 0 instead of leaving the item without a value.
    if (target < 0 || target > 2)
        target = 0;
    double along = 0, across = 0, timeToGo = 0;
    // One call gives the across and along distances and the time to go together; when it fails,
    // items 433 to 436 stay without data.
    if (!line_.GetApproach(x_, y_, result_.speed, result_.course, &along, &across, &timeToGo, target))
        return;
    switch (id)
    {
    case 433: item.SetValueDouble(across); break;
    case 434: item.SetValueDouble(along); break;
    case 435: item.SetValueTimeSeconds(timeToGo); break;
    case 436:
        // An invalid time plus the time to go would read as a valid one.
        if (resultTime_.IsValid())
            item.SetValueTime(resultTime_ + timeToGo);
        break;
    }
}

// Works in two passes: the first switch sets what the line alone can tell, the second what depends
// on the node's position. Ids of the second pass fall through the first one's default.
void LineEvaluation::LineOffset(CRynexItem& item, int id)
{
    const bool point = Kind() == CSurveyLine::KindPoint;
    switch (id)
    {
    case 408: item.SetValueText(line_.LineName()); break;
    case 409: item.SetValueInt(Kind()); break;
    case 410:
        if (record_)
            item.SetValueText(record_->description);
        break;
    case 411:
        if (Kind() == CSurveyLine::KindRoute)
            item.SetValueText((line_.Flags() & CSurveyLine::FlagFullSearch) ? "Full Search" : "Narrow Search");
        break;
    case 412: item.SetValueInt(group_.index + 1); break;
    case 432: item.SetValueInt((line_.Flags() & CSurveyLine::FlagReversed) ? 1 : 0); break;
    case 431: item.SetValueUInt(point ? 0u : static_cast<std::uint32_t>(line_.GetSectionCount())); break;
    default: break;
    }
    // This check must stay between the two switches. Above it, line items would be lost without a
    // node; below it, the node's name would be read through a null pointer.
    if (!node_)
        return;
    double distance = 0;
    switch (id)
    {
    case 413:
        if (!point)
            item.SetValueDouble(Referenced(item, line_.GetBearingAt(x_, y_)));
        break;
    case 414: item.SetValueText(FixedText(node_->szName)); break;
    case 415: item.SetValueDouble(x_); break;
    case 416: item.SetValueDouble(y_); break;
    case 417:
    {
        // For a point line the bearing leads to the point, so a positive speed means approaching;
        // otherwise it is the line's bearing beside the node.
        const double bearing = point ? line_.GetBearingToStart(x_, y_) : line_.GetBearingAt(x_, y_);
        // The part of the speed that lies along the bearing: speed 2 on course 30 against bearing
        // 90 gives 2 * cos(-60°) = 1, which counts as moving forward.
        const double speedAlong = result_.speed * std::cos((result_.course - bearing) * kDegreesToRadians);
        item.SetValueText(GetSteeringStateText(point, speedAlong, Along(), Remaining()));
        break;
    }
    case 418: item.SetValueDouble(line_.GetOffset(x_, y_, gridHeading_)); break;
    case 419: item.SetValueDouble(line_.GetDistanceAlong(x_, y_, gridHeading_)); break;
    case 420: item.SetValueDouble(line_.GetDistanceRemaining(x_, y_, gridHeading_)); break;
    case 421: SetKp(item); break;
    case 422:
        // Written as the line gives it, without the kilometre step that item 421 gets from
        // SetKilometrePost.
        if (!point)
            item.SetValueDouble(line_.GetKp(x_, y_));
        break;
    case 423: item.SetValueDouble(Referenced(item, line_.GetBearingToSail(x_, y_))); break;
    case 424: SetNextSectionBearing(item); break;
    case 425:
        // Item 425 has a value for point lines only; item 426 gives the same distance for the
        // other kinds too.
        if (point && DistanceFromNode(item, line_.Sections().front().StartX(), line_.Sections().front().StartY(),
                                      distance))
            item.SetValueDouble(distance);
        break;
    case 426:
        if (DistanceFromNode(item, line_.Sections().front().StartX(), line_.Sections().front().StartY(), distance))
            item.SetValueDouble(distance);
        break;
    case 427:
        if (DistanceFromNode(item, line_.Sections().back().EndX(), line_.Sections().back().EndY(), distance))
            item.SetValueDouble(distance);
        break;
    case 428:
    case 429:
    {
        const int index = line_.FindSection(x_, y_);
        // A negative index means no section was found; it has to be caught before it is used to
        // read the list.
        if (index < 0)
            break;
        const CSection& section = line_.Sections()[static_cast<std::size_t>(index)];
        const double x = id == 428 ? section.StartX() : section.EndX();
        const double y = id == 428 ? section.StartY() : section.EndY();
        if (DistanceFromNode(item, x, y, distance))
            item.SetValueDouble(distance);
        break;
    }
    case 430: item.SetValueInt(point ? 0 : line_.FindSection(x_, y_) + 1); break;
    case 433:
    case 434:
    case 435:
    case 436: SetMotion(item, id); break;
    case 437:
    {
        const double across = line_.GetOffset(x_, y_, gridHeading_);
        // The sign of the offset picks the side: negative is right, positive is left, and exactly
        // 0 gives an empty text.
        item.SetValueText(across < 0 ? "R" : (across > 0 ? "L" : ""));
        break;
    }
    case 438:
    case 439:
        // The section attributes are given only while the node is between the ends of the line,
        // unlike items 99 and 100, which do not look at the position.
        if (OnLine())
            item.SetValueDouble(id == 438 ? line_.GetSectionAttribute1(1) : line_.GetSectionAttribute2(1));
        break;
    }
}

} // namespace

// The speed is first reduced to forward, backward or still, then combined with the place. A speed
// of exactly 0.05 is still "not moving". For a point line the two distances are ignored.
std::string GetSteeringStateText(bool pointLine, double speedAlong, double distanceAlong, double distanceRemaining)
{
    const int motion = speedAlong > kMovingSpeed ? 1 : (speedAlong < -kMovingSpeed ? -1 : 0);
    if (pointLine)
        return motion > 0 ? "Moving Towards" : (motion < 0 ? "Moving Away" : "Not Moving");
    // Tested before the remaining distance, so a negative distance along wins. Distance along -10
    // with speed 1 gives "Before SOL, Moving Forward".
    if (distanceAlong < 0)
        return motion > 0 ? "Before SOL, Moving Forward"
                          : (motion < 0 ? "Before SOL, Moving Away" : "Before SOL, Not Moving");
    if (distanceRemaining >= 0)
        return motion > 0 ? "On the Line, Moving Forward"
                          : (motion < 0 ? "On the Line, Moving Backward" : "On the Line, Not Moving");
    // Past the end, forward motion leads away from the line, whereas before the start it is
    // backward motion that does.
    return motion > 0 ? "After EOL, Moving Away"
                      : (motion < 0 ? "After EOL, Moving Backward" : "After EOL, Not Moving");
}

void EvaluateLineItem(CRynexShared& shared, CRynexItem& group, const sNodeDef* node, const CKVETime& resultTime,
                      const RynexNodeResult& result)
{
    // Comes before the checks so that an early return leaves no values of an earlier evaluation
    // standing as current.
    MarkNoData(group);
    const std::size_t index = static_cast<std::size_t>(group.index);
    if (!shared.surveyLines || group.index < 0 || index >= shared.surveyLines->size())
        return;
    CSurveyLine& line = (*shared.surveyLines)[index];
    // The evaluation reads the first and last section without asking, so a line without sections
    // must end here.
    if (line.GetSectionCount() == 0)
        return;

    // The host steers the node along the line and knows its section; any
    // other node searches the whole line for this evaluation.
    const std::uint32_t flags = line.Flags();
    if (!(flags & CSurveyLine::FlagFullSearch))
    {
        const bool steered = node && shared.steeredNodes && index < shared.steeredNodes->size() &&
                             (*shared.steeredNodes)[index] == node->nNodeId;
        // A steered node for which no record exists takes the full search as well, as does an
        // evaluation without a node.
        if (steered && shared.lineRecords && index < shared.lineRecords->size())
            line.SetCurrentSection((*shared.lineRecords)[index].currentSection);
        else
            line.SetFlags(flags | CSurveyLine::FlagFullSearch);
    }

    LineEvaluation evaluation(shared, group, line, node, resultTime, result);
    ForEachSubItem(group, [&](CRynexItem& item, int id) {
        // Group 83 holds the items of the line itself; other groups get the items relative to a
        // node.
        if (group.itemId == 83)
            evaluation.Mainline(item, id);
        else
            evaluation.LineOffset(item, id);
    });
    // The line belongs to the shared list and is changed in place, so its flags are put back for
    // the next evaluation, which may be for the steered node.
    line.SetFlags(flags);
}
