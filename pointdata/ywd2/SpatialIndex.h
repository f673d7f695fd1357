#pragma once
// Quad tree of ping footprints: which ping records of a file have footprints
// in an area. The root collects values until more than `threshold` arrived,
// then takes its rectangle from the collected points; from then on values
// go to nodes at one fixed depth, and a point outside the root doubles the
// root toward it (one level more).
//
// Stored form (record type 18): i32 version, u32 depth, root node record.
// Node record: u32 n, n x 12-byte FilePointer (i32 system, i32 transducer,
// u32 record offset), 4 x f64 rectangle (min x, min y, max x, max y), then
// per quadrant 0..3 a u8 presence flag followed by the child's record.

#include "core/ISerializable.h"
#include "geometry/Area.h"
#include "pointdata/ywd2/Resolution.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <vector>

namespace Kve::YWD2
{

class CPing;
class IPing;

struct FilePointer
{
    std::int32_t systemId = 0;
    std::int32_t transducerId = 0;
    std::uint32_t recordOffset = 0;
};

// Ordered by record offset alone: one value per record.
struct FilePointerLess
{
    bool operator()(const FilePointer& a, const FilePointer& b) const
    {
        return a.recordOffset < b.recordOffset;
    }
};
using FilePointerSet = std::set<FilePointer, FilePointerLess>;

struct QTRect
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool Contains(double x, double y) const
    {
        return minX <= x && x <= maxX && minY <= y && y <= maxY;
    }
    bool Overlaps(const QTRect& r) const
    {
        return !(minX >= r.maxX || r.minX >= maxX || minY >= r.maxY || r.minY >= maxY);
    }
    bool operator==(const QTRect&) const = default;
};

struct exQuadTreeFinalized : virtual std::exception
{
};

class QTNode
{
public:
    QTNode() = default;
    explicit QTNode(const QTRect& r) : rectangle(r) {}
    virtual ~QTNode() = default;
    QTNode(const QTNode&) = delete;
    QTNode& operator=(const QTNode&) = delete;

    std::array<std::unique_ptr<QTNode>, 4> children;
    QTRect rectangle;
    FilePointerSet values;

    QTNode* Insert(double x, double y, const FilePointer& value, std::uint32_t depth);
    void Prune();
    bool HasBounds() const { return !(rectangle == QTRect{}); }
    bool IsLeaf() const;
    bool Intersects(const QTRect& r) const;
    void CollectInRect(const QTRect& r, FilePointerSet& out) const;
    void CollectInPolygon(const cg::area& polygon, FilePointerSet& out) const;
    void CollectLeafBounds(std::vector<QTRect>& out) const;
    void Write(IArchive& ar) const;
    // remainingDepth bounds the nesting a stored tree may claim.
    void Read(IArchive& ar, std::uint32_t remainingDepth);
    QTRect Quadrant(int q) const;
};

class QuadTree : public ISerializable
{
public:
    explicit QuadTree(std::int32_t threshold);

    void Reset();
    void AddPoint(double x, double y, const FilePointer& value);
    void AddPing(std::int32_t systemId, std::int32_t transducerId, std::uint32_t recordOffset,
                 const CPing& ping);
    void AddFootprints(const IPing& ping);
    void Finalize();
    void GrowNorthEast();
    void GrowNorthWest();
    void GrowSouthEast();
    void GrowSouthWest();
    QTRect InitialBounds() const;

    void serialize_to(IArchive& archive, unsigned version) const override;
    void serialize_from(IArchive& archive) override;

    const QTNode& Root() const { return *root_; }
    std::uint32_t Depth() const { return depth_; }
    bool IsFinalized() const { return finalised_; }
    std::int32_t Threshold() const { return threshold_; }
    // Distinct record offsets held anywhere in the tree.
    std::size_t CountFilePointers() const;

private:
    void Grow(const QTRect& newRect, int childSlot);

    std::unique_ptr<QTNode> root_;
    std::int32_t threshold_;
    std::uint32_t depth_ = 0;
    std::vector<std::pair<double, double>> pending_;
    QTNode* last_ = nullptr;
    bool finalised_ = false;
};

class SpatialIndex : public QuadTree
{
public:
    SpatialIndex() : QuadTree(64) {}
};

} // namespace Kve::YWD2
