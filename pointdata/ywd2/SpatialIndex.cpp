/*
 * Finds pings by where their footprints lie, using a quad tree whose leaves hold pointers to ping
 * records. QuadTree first gathers points in a root without bounds; once the threshold is passed it
 * derives a rectangle from them, and later points outside it make the tree grow upward by doubling
 * the root. The first root therefore stays at leaf level, and depth_ is the distance from the
 * current root to the leaves. Finalize trims the tree and closes it to further pings. Queries
 * descend only through rectangles that meet the area asked for.
 */
#include "pointdata/ywd2/SpatialIndex.h"

#include "core/IArchive.h"
#include "core/Klog.h"
#include "pointdata/ywd2/CPing.h"

#include <algorithm>
#include <cmath>

namespace Kve::YWD2
{

namespace
{

// Doubling a 25 m square reaches the largest double after about 1020 steps;
// a stored tree claiming more nesting than that is damaged.
constexpr std::uint32_t kMaxStoredDepth = 1100;

void WritePointer(IArchive& ar, const FilePointer& p)
{
    ar.WriteInt32(p.systemId);
    ar.WriteInt32(p.transducerId);
    ar.WriteUInt32(p.recordOffset);
}

} // namespace

// ---- QTNode ----

bool QTNode::IsLeaf() const
{
    // Nothing else marks a leaf, so an inner node that loses its last child in Prune becomes one.
    return std::none_of(children.begin(), children.end(),
                        [](const auto& c) { return c != nullptr; });
}

// Numbered with the x half in bit 0 and the y half in bit 1: in a square from 0 to 50, quadrant 1
// is x 25 to 50, y 0 to 25. The slots passed to Grow and the order of stored children depend on
// this.
QTRect QTNode::Quadrant(int q) const
{
    const double midX = (rectangle.minX + rectangle.maxX) / 2;
    const double midY = (rectangle.minY + rectangle.maxY) / 2;
    switch (q)
    {
    case 0:
        return {rectangle.minX, rectangle.minY, midX, midY};
    case 1:
        return {midX, rectangle.minY, rectangle.maxX, midY};
    case 2:
        return {rectangle.minX, midY, midX, rectangle.maxY};
    default:
        return {midX, midY, rectangle.maxX, rectangle.maxY};
    }
}

// Descends exactly `depth` levels, creating missing nodes on the way, so that values end up at
// leaf level, where the queries look for them. Returns that leaf, or null when no quadrant takes
// the point.
QTNode* QTNode::Insert(double x, double y, const FilePointer& value, std::uint32_t depth)
{
    QTNode* node = this;
    for (std::uint32_t level = 0; level < depth; ++level)
    {
        QTNode* next = nullptr;
        for (int q = 0; q < 4 && !next; ++q)
        {
            auto& child = node->children[static_cast<std::size_t>(q)];
            if (child)
            {
                // Tested by its own rectangle: a child put there by Grow keeps the old root's
                // exact bounds, not ones recomputed from midpoints.
                if (child->rectangle.Contains(x, y))
                    next = child.get();
            }
            else
            {
                const QTRect r = node->Quadrant(q);
                if (r.Contains(x, y))
                {
                    child = std::make_unique<QTNode>(r);
                    next = child.get();
                }
            }
        }
        if (!next)
        {
            Klog::Write(Klog::Error, "No quad tree node found for footprint");
            return nullptr;
        }
        node = next;
    }
    node->values.insert(value);
    return node;
}

// Works from the bottom up, so a branch of empty leaves collapses level by level.
void QTNode::Prune()
{
    bool any = false;
    QTRect box;
    for (auto& child : children)
    {
        if (!child)
            continue;
        child->Prune();
        if (child->IsLeaf() && child->values.empty())
        {
            child.reset();
            continue;
        }
        const QTRect& r = child->rectangle;
        if (!any)
        {
            box = r;
            any = true;
        }
        else
        {
            box.minX = std::min(box.minX, r.minX);
            box.minY = std::min(box.minY, r.minY);
            box.maxX = std::max(box.maxX, r.maxX);
            box.maxY = std::max(box.maxY, r.maxY);
        }
    }
    // An inner node shrinks to the box around its remaining children, which lets queries turn away
    // earlier. A leaf keeps its full rectangle.
    if (any)
        rectangle = box;
}

bool QTNode::Intersects(const QTRect& r) const
{
    if (!rectangle.Overlaps(r))
        return false;
    // The answer is by leaf, not by point: a leaf that overlaps r counts even if its footprints
    // lie outside r.
    if (IsLeaf())
        return true;
    return std::any_of(children.begin(), children.end(),
                       [&](const auto& c) { return c && c->Intersects(r); });
}

// Gives candidates, as whole leaves are taken over; a ping met in several leaves enters the set
// once.
void QTNode::CollectInRect(const QTRect& r, FilePointerSet& out) const
{
    if (!rectangle.Overlaps(r))
        return;
    if (IsLeaf())
    {
        out.insert(values.begin(), values.end());
        return;
    }
    for (const auto& c : children)
        if (c)
            c->CollectInRect(r, out);
}

void QTNode::CollectInPolygon(const cg::area& polygon, FilePointerSet& out) const
{
    cg::area box;
    cg::area::edge ring;
    ring.vertices = {{rectangle.minX, rectangle.minY},
                     {rectangle.maxX, rectangle.minY},
                     {rectangle.maxX, rectangle.maxY},
                     {rectangle.minX, rectangle.maxY}};
    box.rings.push_back(std::move(ring));
    if (!cg::areas_intersect(box, polygon))
        return;
    if (IsLeaf())
    {
        out.insert(values.begin(), values.end());
        return;
    }
    for (const auto& c : children)
        if (c)
            c->CollectInPolygon(polygon, out);
}

void QTNode::CollectLeafBounds(std::vector<QTRect>& out) const
{
    if (IsLeaf())
    {
        out.push_back(rectangle);
        return;
    }
    for (const auto& c : children)
        if (c)
            c->CollectLeafBounds(out);
}

// Depth first: value count, values, four bounds, then for each child slot a presence byte and, if
// it is 1, the child. A leaf with two values takes 4 + 24 + 32 + 4 = 64 bytes. Read takes the
// fields in the same order.
void QTNode::Write(IArchive& ar) const
{
    ar.WriteUInt32(static_cast<std::uint32_t>(values.size()));
    for (const auto& v : values)
        WritePointer(ar, v);
    ar.WriteDouble(rectangle.minX);
    ar.WriteDouble(rectangle.minY);
    ar.WriteDouble(rectangle.maxX);
    ar.WriteDouble(rectangle.maxY);
    for (const auto& c : children)
    {
        ar.WriteUInt8(c ? 1 : 0);
        if (c)
            c->Write(ar);
    }
}

void QTNode::Read(IArchive& ar, std::uint32_t remainingDepth)
{
    std::uint32_t n = 0;
    ar.ReadUInt32(n);
    // Each value takes 12 bytes of the record: a false count runs out of data
    // (the archive throws) before it can allocate much.
    for (std::uint32_t i = 0; i < n; ++i)
    {
        FilePointer p;
        ar.ReadInt32(p.systemId);
        ar.ReadInt32(p.transducerId);
        ar.ReadUInt32(p.recordOffset);
        values.insert(p);
    }
    ar.ReadDouble(rectangle.minX);
    ar.ReadDouble(rectangle.minY);
    ar.ReadDouble(rectangle.maxX);
    ar.ReadDouble(rectangle.maxY);
    for (auto& c : children)
    {
        c.reset();
        std::uint8_t present = 0;
        ar.ReadUInt8(present);
        if (!present)
            continue;
        // Must come before the recursion: ReportError throws, so remainingDepth - 1 cannot wrap
        // around and damaged data cannot nest without end.
        if (remainingDepth == 0)
            ar.ReportError(7, "Spatial Index: nodes nested deeper than the stored depth");
        c = std::make_unique<QTNode>();
        c->Read(ar, remainingDepth - 1);
    }
}

// ---- QuadTree ----

QuadTree::QuadTree(std::int32_t threshold)
    : root_(std::make_unique<QTNode>()), threshold_(threshold)
{
}

void QuadTree::Reset()
{
    root_ = std::make_unique<QTNode>();
    depth_ = 0;
    pending_.clear();
    // It pointed into the tree just released.
    last_ = nullptr;
    finalised_ = false;
}

QTRect QuadTree::InitialBounds() const
{
    if (pending_.empty())
        return {};
    QTRect b{pending_[0].first, pending_[0].second, pending_[0].first, pending_[0].second};
    for (const auto& [x, y] : pending_)
    {
        b.minX = std::min(b.minX, x);
        b.minY = std::min(b.minY, y);
        b.maxX = std::max(b.maxX, x);
        b.maxY = std::max(b.maxY, y);
    }
    // A NaN in the first point survives min and max; the negated test catches it, where a plain
    // comparison for max < min would not.
    if (!(b.maxX >= b.minX && b.maxY >= b.minY))
        return {};
    const double w = b.maxX - b.minX;
    const double h = b.maxY - b.minY;
    const double ratio = w / h;
    const double m = std::max(w, h);
    // Thin or small boxes become a square from the low corner: 100 by 10 has ratio 10 and becomes
    // 100 by 100, while 8 by 6 becomes 25 by 25. Zero height gives an infinite ratio, and a single
    // point gives NaN, which m < 25 covers.
    if (ratio > 5 || ratio < 0.2 || m < 25)
    {
        const double s = m < 25 ? 25 : m;
        return {b.minX, b.minY, b.minX + s, b.minY + s};
    }
    return b;
}

// newRect must be twice the old size and have the old rectangle as quadrant childSlot. Only
// ownership of the old root moves, so last_ stays valid, and the added level is matched by depth_.
void QuadTree::Grow(const QTRect& newRect, int childSlot)
{
    auto newRoot = std::make_unique<QTNode>(newRect);
    newRoot->children[static_cast<std::size_t>(childSlot)] = std::move(root_);
    root_ = std::move(newRoot);
    ++depth_;
}

void QuadTree::GrowNorthEast()
{
    const QTRect r = root_->rectangle;
    const double w = r.maxX - r.minX, h = r.maxY - r.minY;
    // The old root becomes the low corner: 0 to 25 on both axes grows to 0 to 50. The other three
    // keep a different corner fixed and pass the matching slot.
    Grow({r.minX, r.minY, r.maxX + w, r.maxY + h}, 0);
}

void QuadTree::GrowNorthWest()
{
    const QTRect r = root_->rectangle;
    const double w = r.maxX - r.minX, h = r.maxY - r.minY;
    Grow({r.minX - w, r.minY, r.maxX, r.maxY + h}, 1);
}

void QuadTree::GrowSouthEast()
{
    const QTRect r = root_->rectangle;
    const double w = r.maxX - r.minX, h = r.maxY - r.minY;
    Grow({r.minX, r.minY - h, r.maxX + w, r.maxY}, 2);
}

void QuadTree::GrowSouthWest()
{
    const QTRect r = root_->rectangle;
    const double w = r.maxX - r.minX, h = r.maxY - r.minY;
    Grow({r.minX - w, r.minY - h, r.maxX, r.maxY}, 3);
}

void QuadTree::AddPoint(double x, double y, const FilePointer& value)
{
    if (!root_->HasBounds())
    {
        root_->values.insert(value);
        pending_.emplace_back(x, y);
        // Counts distinct pointers, not points: with a threshold of 2, the first footprint of the
        // third ping sets the bounds. The values may stay in the root, which is itself the leaf
        // while depth_ is 0.
        if (root_->values.size() > static_cast<std::size_t>(std::max(threshold_, 0)))
        {
            root_->rectangle = InitialBounds();
            pending_.clear();
        }
        return;
    }
    if (last_ && last_->rectangle.Contains(x, y))
        last_->values.insert(value);
    // The limit ends the loop for a point that no doubling reaches, such as an infinite
    // coordinate.
    for (int attempt = 0; attempt < 1000; ++attempt)
    {
        const QTRect& r = root_->rectangle;
        if (r.Contains(x, y))
        {
            last_ = root_->Insert(x, y, value, depth_);
            return;
        }
        // Grows toward the side of the centre where the point lies. From a square of 0 to 25, the
        // point (60, 10) first leads south-east to x 0 to 50, y -25 to 25, then north-east to x 0
        // to 100, y -25 to 75, which holds it.
        const double midX = (r.minX + r.maxX) / 2, midY = (r.minY + r.maxY) / 2;
        if (x >= midX && y >= midY)
            GrowNorthEast();
        else if (x <= midX && y >= midY)
            GrowNorthWest();
        else if (x >= midX && y <= midY)
            GrowSouthEast();
        else if (x <= midX && y <= midY)
            GrowSouthWest();
    }
    Klog::Write(Klog::Error, "Could not add point to quad tree");
    last_ = root_->Insert(x, y, value, depth_);
}

void QuadTree::AddPing(std::int32_t systemId, std::int32_t transducerId, std::uint32_t recordOffset,
                       const CPing& ping)
{
    // After Finalize the trimmed rectangles no longer cover their quadrants, so inserting could
    // find no place for a point.
    if (finalised_)
        throw exQuadTreeFinalized();
    const FilePointer value{systemId, transducerId, recordOffset};
    for (std::int32_t i = 0; i < ping.GetBeamCount(); ++i)
    {
        const Position p = ping.GetValidatedFootprintPosition(i);
        AddPoint(p.x, p.y, value);
    }
}

void QuadTree::AddFootprints(const IPing& ping)
{
    if (finalised_)
        throw exQuadTreeFinalized();
    const FilePointer value{ping.GetSystemKey(), ping.GetTransducerKey(), ping.GetRecordOffset()};
    for (std::int32_t i = 0; i < ping.GetBeamCount(); ++i)
    {
        const Position p = ping.GetValidatedFootprintPosition(i);
        AddPoint(p.x, p.y, value);
    }
}

void QuadTree::Finalize()
{
    // An index that never passed the threshold gets its bounds only here, from the gathered
    // points.
    if (root_->HasBounds())
        root_->Prune();
    else if (!pending_.empty())
        root_->rectangle = InitialBounds();
    pending_.clear();
    finalised_ = true;
}

std::size_t QuadTree::CountFilePointers() const
{
    // A set, since a ping whose footprints fall in several leaves must count once.
    FilePointerSet all;
    std::vector<const QTNode*> todo{root_.get()};
    while (!todo.empty())
    {
        const QTNode* n = todo.back();
        todo.pop_back();
        all.insert(n->values.begin(), n->values.end());
        for (const auto& c : n->children)
            if (c)
                todo.push_back(c.get());
    }
    return all.size();
}

void QuadTree::serialize_to(IArchive& archive, unsigned version) const
{
    archive.WriteInt32(static_cast<std::int32_t>(version));
    archive.WriteUInt32(depth_);
    root_->Write(archive);
}

void QuadTree::serialize_from(IArchive& archive)
{
    std::int32_t version = 0;
    archive.ReadInt32(version);
    archive.ReadUInt32(depth_);
    // A false depth is cut to the fixed limit, which bounds the recursion.
    root_->Read(archive, std::min(depth_, kMaxStoredDepth));
    pending_.clear();
    last_ = nullptr;
    // Stored trees accept no more pings.
    finalised_ = true;
}

} // namespace Kve::YWD2
