#pragma once
// Of all points added, keeps only those on the edges of their common
// bounding box, in insertion order, with that box.
//
// A kept point only becomes interior when an edge it lies on moves outward,
// so each point is remembered under the edges it lay on when added and is
// looked at again only when one of those edges moves: every point is
// examined at most five times, whatever the shape of the input.

#include <array>
#include <cstdint>
#include <vector>

namespace Kve::YWD2
{

struct ExtremePoint
{
    std::uint8_t tag = 0;
    double x = 0;
    double y = 0;
    bool operator==(const ExtremePoint&) const = default;
};

class ExtremePointSet
{
public:
    ExtremePointSet() { Clear(); }

    void Clear();
    void Add(double x, double y, std::uint8_t tag);
    void Merge(const ExtremePointSet& other);
    bool FindByTag(double& x, double& y, std::int32_t tag) const;
    bool FarthestPair(double& x1, double& y1, double& x2, double& y2) const;

    // The kept points in list order.
    std::vector<ExtremePoint> Points() const;
    std::size_t Count() const { return count_; }
    double MinX() const { return minX_; }
    double MinY() const { return minY_; }
    double MaxX() const { return maxX_; }
    double MaxY() const { return maxY_; }

    bool operator==(const ExtremePointSet& o) const;
    bool operator!=(const ExtremePointSet& o) const { return !(*this == o); }

private:
    static constexpr std::int32_t kNone = -1;
    struct Slot
    {
        ExtremePoint point;
        std::int32_t prev = kNone;
        std::int32_t next = kNone;
        std::int32_t edgeRefs = 0;
        bool alive = false;
    };
    enum Edge
    {
        EdgeMinX,
        EdgeMaxX,
        EdgeMinY,
        EdgeMaxY
    };

    bool StrictlyInside(const ExtremePoint& p) const;
    std::int32_t NewSlot();
    void Unlink(std::int32_t s);
    void Release(std::int32_t s);
    void Recheck(Edge e);

    std::vector<Slot> slots_;
    std::vector<std::int32_t> free_;
    std::array<std::vector<std::int32_t>, 4> edges_;
    std::int32_t head_ = kNone;
    std::int32_t tail_ = kNone;
    std::size_t count_ = 0;
    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

} // namespace Kve::YWD2
