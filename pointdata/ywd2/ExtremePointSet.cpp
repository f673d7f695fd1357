/*
 * Keeps the points that lie on the edges of a growing bounding box. They form a doubly linked list
 * inside a vector, linked by index, with freed slots reused. Add widens the box, lets Recheck drop
 * the points that a moved edge left inside, then appends the new point and records it under each
 * edge it touches.
 */
#include "pointdata/ywd2/ExtremePointSet.h"

#include "geometry/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kve::YWD2
{

void ExtremePointSet::Clear()
{
    slots_.clear();
    free_.clear();
    for (auto& e : edges_)
        e.clear();
    head_ = tail_ = kNone;
    count_ = 0;
    // An inverted box, so the first point moves all four edges and StrictlyInside is false until
    // then.
    minX_ = minY_ = std::numeric_limits<double>::max();
    maxX_ = maxY_ = -std::numeric_limits<double>::max();
}

bool ExtremePointSet::StrictlyInside(const ExtremePoint& p) const
{
    // Strict comparisons keep edge points: in a box from 0 to 10 both ways (0,5) stays and (5,5)
    // does not.
    return minX_ < p.x && p.x < maxX_ && minY_ < p.y && p.y < maxY_;
}

std::int32_t ExtremePointSet::NewSlot()
{
    if (!free_.empty())
    {
        const std::int32_t s = free_.back();
        free_.pop_back();
        slots_[static_cast<std::size_t>(s)] = Slot{};
        return s;
    }
    slots_.emplace_back();
    return static_cast<std::int32_t>(slots_.size() - 1);
}

void ExtremePointSet::Unlink(std::int32_t s)
{
    // Either neighbour may be missing, in which case head_ or tail_ takes the new link instead.
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    (slot.prev == kNone ? head_ : slots_[static_cast<std::size_t>(slot.prev)].next) = slot.next;
    (slot.next == kNone ? tail_ : slots_[static_cast<std::size_t>(slot.next)].prev) = slot.prev;
    slot.alive = false;
    --count_;
    Release(s);
}

void ExtremePointSet::Release(std::int32_t s)
{
    const Slot& slot = slots_[static_cast<std::size_t>(s)];
    // A dead slot may still be named in another edge's list. Reusing it before the last reference
    // is gone would make Recheck count down the references of an unrelated point.
    if (!slot.alive && slot.edgeRefs == 0)
        free_.push_back(s);
}

void ExtremePointSet::Recheck(Edge e)
{
    std::vector<std::int32_t> members;
    // The edge has moved outward, so no old member lies on it any more and the list starts empty.
    // Survivors are still held by another edge.
    members.swap(edges_[e]);
    for (std::int32_t s : members)
    {
        Slot& slot = slots_[static_cast<std::size_t>(s)];
        --slot.edgeRefs;
        if (slot.alive && StrictlyInside(slot.point))
            Unlink(s);
        else
            Release(s);
    }
}

void ExtremePointSet::Add(double x, double y, std::uint8_t tag)
{
    // All four limits are updated before any recheck, so points are judged against the final box.
    // In a box from 0 to 10, adding (12,5) drops (10,5), but (10,0) stays on the lower edge.
    const double oldMinX = minX_, oldMaxX = maxX_, oldMinY = minY_, oldMaxY = maxY_;
    minX_ = std::min(minX_, x);
    minY_ = std::min(minY_, y);
    maxX_ = std::max(maxX_, x);
    maxY_ = std::max(maxY_, y);
    if (minX_ != oldMinX)
        Recheck(EdgeMinX);
    if (maxX_ != oldMaxX)
        Recheck(EdgeMaxX);
    if (minY_ != oldMinY)
        Recheck(EdgeMinY);
    if (maxY_ != oldMaxY)
        Recheck(EdgeMaxY);
    const ExtremePoint p{tag, x, y};
    if (StrictlyInside(p))
        return;
    const std::int32_t s = NewSlot();
    // Taken only after NewSlot, which may grow the vector and invalidate earlier references.
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    slot.point = p;
    slot.alive = true;
    slot.prev = tail_;
    (tail_ == kNone ? head_ : slots_[static_cast<std::size_t>(tail_)].next) = s;
    tail_ = s;
    ++count_;
    // A corner point is listed under two edges and the very first point under all four, giving it
    // edgeRefs 4.
    const bool on[4] = {x == minX_, x == maxX_, y == minY_, y == maxY_};
    for (int e = 0; e < 4; ++e)
        if (on[e])
        {
            edges_[static_cast<std::size_t>(e)].push_back(s);
            ++slots_[static_cast<std::size_t>(s)].edgeRefs;
        }
}

void ExtremePointSet::Merge(const ExtremePointSet& other)
{
    // Add does not filter duplicates, so merging a set with itself would double its points.
    if (&other == this)
        return;
    for (const ExtremePoint& p : other.Points())
        Add(p.x, p.y, p.tag);
}

std::vector<ExtremePoint> ExtremePointSet::Points() const
{
    std::vector<ExtremePoint> out;
    out.reserve(count_);
    for (std::int32_t s = head_; s != kNone; s = slots_[static_cast<std::size_t>(s)].next)
        out.push_back(slots_[static_cast<std::size_t>(s)].point);
    return out;
}

bool ExtremePointSet::FindByTag(double& x, double& y, std::int32_t tag) const
{
    for (std::int32_t s = head_; s != kNone; s = slots_[static_cast<std::size_t>(s)].next)
    {
        const ExtremePoint& p = slots_[static_cast<std::size_t>(s)].point;
        // The first match in insertion order wins; without one, x and y stay untouched.
        if (p.tag == tag)
        {
            x = p.x;
            y = p.y;
            return true;
        }
    }
    return false;
}

bool ExtremePointSet::FarthestPair(double& x1, double& y1, double& x2, double& y2) const
{
    if (count_ < 2)
        return false;
    const std::vector<ExtremePoint> pts = Points();
    double best = -std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < pts.size(); ++i)
        for (std::size_t j = 0; j < pts.size(); ++j)
        {
            if (i == j)
                continue;
            const double d = SegmentLength(pts[i].x, pts[i].y, pts[j].x, pts[j].y, 0);
            // Each pair is tried in both orders and ties go to the later one, so the order of the
            // two end points depends on the list order.
            if (d >= best)
            {
                best = d;
                x1 = pts[i].x;
                y1 = pts[i].y;
                x2 = pts[j].x;
                y2 = pts[j].y;
            }
        }
    return true;
}

bool ExtremePointSet::operator==(const ExtremePointSet& o) const
{
    // The order of insertion counts, but slot numbers do not: the same points added in another
    // sequence may compare unequal.
    return minX_ == o.minX_ && minY_ == o.minY_ && maxX_ == o.maxX_ && maxY_ == o.maxY_ &&
           count_ == o.count_ && Points() == o.Points();
}

} // namespace Kve::YWD2
