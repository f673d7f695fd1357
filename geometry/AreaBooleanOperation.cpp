// Boolean operations on areas by scanbeam (Vatti) clipping.
//
// Each operand's rings are cut into bounds: monotone chains of edges rising
// from a local minimum. A sweep moves up through the scanbeams (the bands
// between consecutive vertex heights), keeps the active edges in x order,
// bundles coincident edges, and at every scanbeam boundary and every edge
// crossing classifies the point by which of its four quadrants lie inside
// the result; the class decides whether an output contour opens, grows at
// its left or right end, or closes by merging with its neighbour.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "geometry/Area.h"
#include "geometry/SortedDistinct.h"
#include "geometry/WorkArray.h"

namespace Kve::cg
{
namespace
{
enum { CLIP = 0, SUBJ = 1 };
enum { ABOVE = 0, BELOW = 1 };
enum { LEFT = 0, RIGHT = 1 };
enum BundleState : std::uint8_t { UNBUNDLED = 0, BUNDLE_HEAD = 1, BUNDLE_TAIL = 2 };
enum Horizontal { NH = 0, BH = 1, TH = 2 };

constexpr double Tolerance = 1e-9;
bool Eq(double a, double b) { return std::fabs(a - b) <= Tolerance; }

// Horizontal state after an edge: [state][(exists - 1) * 2 + parity].
constexpr int NextHorizontal[3][6] = {{BH, TH, TH, BH, NH, NH}, {NH, NH, NH, NH, TH, TH}, {NH, NH, NH, NH, BH, BH}};

// Vertex classes: tr + 2 tl + 4 br + 8 bl.
enum VertexClass {
    EMX = 1,  // external maximum
    ELI = 2,  // external left intermediate
    TED = 3,
    ERI = 4,  // external right intermediate
    RED = 5,  // right edge
    IMM = 6,  // internal maximum and minimum
    IMN = 7,  // internal minimum
    EMN = 8,  // external minimum
    EMM = 9,  // external maximum and minimum
    LED = 10, // left edge
    ILI = 11, // internal left intermediate
    BED = 12,
    IRI = 13, // internal right intermediate
    IMX = 14, // internal maximum
    FUL = 15
};

struct OutVertex {
    double x, y;
    OutVertex* next;
};

struct Contour {
    int active;
    bool hole;
    OutVertex* v[2];
    Contour* next;
    Contour* proxy;
    std::size_t count; // vertices in its list
};

// One per kept input vertex, all made before the sweep: kept small, since
// their first touch is much of an operation's cost on large rings. What the
// walk over every active edge at the end of a boundary reads shares the
// first cache line.
struct Edge {
    vertex<double> bot, top;
    double xb = 0, xt = 0, dx = 0;
    std::uint8_t type = 0;
    std::uint8_t bundle[2][2] = {{0, 0}, {0, 0}};
    BundleState bstate[2] = {UNBUNDLED, UNBUNDLED};
    std::uint8_t bside[2] = {0, 0};
    std::uint32_t seen = 0; // the last boundary whose walk visited it
    Contour* outp[2] = {nullptr, nullptr};
    Edge *prev = nullptr, *next = nullptr, *succ = nullptr, *nextBound = nullptr;
};

struct LocalMinimum {
    double y;
    Edge* firstBound;
    LocalMinimum* next;
};

struct SortedEdge {
    Edge* edge;
    double xb, xt, dx;
    SortedEdge* prev;
};

struct Intersection {
    Edge* ie[2];
    double x, y;
    Intersection* next;
};

// Small working records come from blocks of 32, 64, 128, ... records, all
// released at once; Reset hands the same blocks out again, so the records a
// scanbeam needs only for itself cost no allocation after the first beams.
template <class T>
class BlockPool
{
    static_assert(std::is_trivially_destructible_v<T>);

public:
    T* Construct(const T& value)
    {
        if (m_next == m_end)
            NextBlock();
        *m_next = value;
        return m_next++;
    }
    void Reset()
    {
        m_block = 0;
        m_next = m_end = nullptr;
        if (!m_blocks.empty()) {
            m_next = m_blocks[0].data();
            m_end = m_next + Size(0);
        }
    }

private:
    static std::size_t Size(std::size_t block) { return std::size_t{32} << block; }
    void NextBlock()
    {
        const std::size_t next = m_end == nullptr ? 0 : m_block + 1;
        if (next == m_blocks.size())
            m_blocks.emplace_back(Size(next));
        m_block = next;
        m_next = m_blocks[next].data();
        m_end = m_next + Size(next);
    }

    std::vector<WorkArray<T>> m_blocks;
    std::size_t m_block = 0;
    T* m_next = nullptr;
    T* m_end = nullptr;
};

// Below this many active edges a walk over all of them costs less than
// finding the few that change.
constexpr std::size_t ShortList = 16;

const char* Malformed = "malformed area given as input to area binary operation";

// Thrown inside to abandon the operation and keep the previous result.
struct Abandon {
};

Edge* CarryBelow(Edge* edge, double y);

// The edges the crossings of a beam are looked for among.
bool TakesPart(const Edge* e)
{
    return e->bstate[ABOVE] == BUNDLE_HEAD || e->bundle[ABOVE][CLIP] || e->bundle[ABOVE][SUBJ];
}

// The running state of the walk along a scanbeam boundary: the parities and
// horizontal states of clip and subject left of the edge, the x last
// output and the contour being built.
struct BoundaryWalk {
    int parity[2];
    int horiz[2];
    double px;
    Contour* cf;
};

// Where the walk along a boundary stands as it relinks the active list: the
// first and last edges visited, the first not yet classified (none once all
// are) and the last with a bundle above of its own kind (or the first).
struct Relink {
    Edge* first = nullptr;
    Edge* last = nullptr;
    Edge* settled = nullptr;
    Edge* e0 = nullptr;
};

// An edge's x at height y, as the sweep computes it at the top of a beam
// (and, carried up, at the bottom of the next): edges passed over keep no x
// of their own, and this gives the same bits whenever it is needed.
double XAt(const Edge* e, double y) { return e->top.y == y ? e->top.x : e->bot.x + e->dx * (y - e->bot.y); }

// Two neighbours in the active list, left and right, and the height from
// which their order at a beam's top (and, for parallel ones, whether they
// bundle there) must be checked again.
struct PairCheck {
    double y;
    Edge* left;
    Edge* right;
};

// The lowest height above y0 (where the right edge's x is not below the
// left's) at which the two x the sweep computes could come out in the wrong
// order: each is within 5 units in the last place of the sum of its edge's
// end x of the straight line through its bottom with its dx, so while the
// lines are farther apart than both of those bounds together the order
// holds. y0 itself when they are not.
double OrderHoldsBelow(const Edge* left, const Edge* right, double y0)
{
    constexpr double u = std::numeric_limits<double>::epsilon() / 2;
    const double scale = std::fabs(left->bot.x) + std::fabs(left->top.x) + std::fabs(right->bot.x) + std::fabs(right->top.x);
    const double e = 8 * u * scale + 1e-290;
    const double d = XAt(right, y0) - XAt(left, y0);
    const double gap = d - 4 * u * std::fabs(d) - 3 * e;
    if (!(gap > 0))
        return y0;
    const double slope = (right->dx - left->dx) - 4 * u * (std::fabs(left->dx) + std::fabs(right->dx));
    if (slope >= 0)
        return std::numeric_limits<double>::infinity();
    const double y = y0 + gap / -slope * (1 - 1e-9);
    return y - 8 * u * std::fabs(y);
}

// For two neighbours whose dx are equal within the tolerance, which the
// walk bundles once their x at a boundary are too: the lowest height above
// y0 at which the two x the sweep computes could come within the tolerance
// of each other (bounded as in OrderHoldsBelow); y0 when they may at y0
// already. Edges of exactly one dx, such as the vertical sides of boxes,
// stay as far apart as they are.
double ApartBelow(const Edge* left, const Edge* right, double y0)
{
    constexpr double u = std::numeric_limits<double>::epsilon() / 2;
    const double scale = std::fabs(left->bot.x) + std::fabs(left->top.x) + std::fabs(right->bot.x) + std::fabs(right->top.x);
    const double e = 8 * u * scale + 1e-290;
    const double d = std::fabs(XAt(right, y0) - XAt(left, y0));
    const double gap = d - 4 * u * d - 3 * e - Tolerance * (1 + 4 * u);
    if (!(gap > 0))
        return y0;
    const double rate = std::fabs(right->dx - left->dx) + 4 * u * (std::fabs(left->dx) + std::fabs(right->dx));
    if (!(rate > 0))
        return std::numeric_limits<double>::infinity();
    const double y = y0 + gap / rate * (1 - 1e-9);
    return y - 8 * u * std::fabs(y);
}

// Whether the walk along the boundary at y bundles the right neighbour with
// the left one (neither ending there), as Visit decides it.
bool MayBundle(const Edge* left, const Edge* right, double y)
{
    return Eq(left->dx, right->dx) && Eq(XAt(left, y), XAt(right, y));
}

// Edges with the same ends: the sweep computes the same x for both at every
// height, so they stay in order and bundled as long as both last.
bool SameEdge(const Edge* a, const Edge* b) { return a->bot == b->bot && a->top == b->top; }

// Whether the right neighbour joins the left one's bundle above the last
// boundary walked: the left one is the bundle's tail.
bool Bundled(const Edge* left) { return left->bstate[ABOVE] == BUNDLE_TAIL; }

// The height from which two neighbours must be looked at again: for their
// order at a beam's top and, when they are parallel, for a bundle at it
// (that one forms, or, for a bundle, that it breaks up: unless the two are
// one edge twice, at every boundary).
double CheckAgainFrom(const Edge* left, const Edge* right, double y0)
{
    if (Bundled(left))
        return SameEdge(left, right) ? std::numeric_limits<double>::infinity() : y0;
    const double order = OrderHoldsBelow(left, right, y0);
    return Eq(left->dx, right->dx) ? std::min(order, ApartBelow(left, right, y0)) : order;
}

// Whether a bound at a local minimum goes before an edge in the list.
bool Before(const Edge* bound, const Edge* e)
{
    return bound->xb < e->xb || (bound->xb == e->xb && bound->dx < e->dx);
}

template <int Op>
bool Combine(bool c, bool s)
{
    switch (Op) {
    case area_op_xor: return c != s;
    case area_op_union: return c || s;
    default: return c && s;
    }
}

template <int Op>
bool Contributing(const int exists[2], bool pc, bool ps, bool hc, bool hs)
{
    switch (Op) {
    case area_op_xor: return exists[CLIP] || exists[SUBJ];
    case area_op_union:
        return (exists[CLIP] && (!ps || hs)) || (exists[SUBJ] && (!pc || hc)) ||
               (exists[CLIP] && exists[SUBJ] && pc == ps);
    default:
        return (exists[CLIP] && (ps || hs)) || (exists[SUBJ] && (pc || hc)) ||
               (exists[CLIP] && exists[SUBJ] && pc == ps);
    }
}

// An edge (alone, or the head of a bundle) that passes through a boundary
// with the same bundle above and below it, with its sides as the parities
// left of it and nothing on the boundary in between: whether the walk gives
// it a vertex there (as a left or right edge, which only carries its
// contour up). A bundle's tails have none.
template <int Op>
bool PassingContributes(const Edge* e)
{
    if (e->bstate[ABOVE] == BUNDLE_TAIL)
        return false;
    const bool ac = e->bundle[ABOVE][CLIP], as = e->bundle[ABOVE][SUBJ];
    const int exists[2] = {ac ? 3 : 0, as ? 3 : 0};
    const bool pc = e->bside[CLIP], ps = e->bside[SUBJ];
    if (!Contributing<Op>(exists, pc, ps, false, false))
        return false;
    // Above and below alike: the right quadrants match, and so do the left.
    return Combine<Op>(pc, ps) != Combine<Op>(pc ^ ac, ps ^ as);
}

// Whether the walk along the next boundary leaves an edge as it is (but for
// its x) when it passes through it with its bundle, with the parities left
// of the bundle equal to its sides and nothing on the boundary between it
// and the last edge that changed: its values above become those below, and
// it is a left or right edge whose contour goes on up, or none with no
// contour. A tail keeps nothing above; a head keeps what its bundle sums
// to, which must leave it a side of its own (a bundle that cancels out is
// passed by the walk without looking at its sides).
template <int Op>
bool Steady(const Edge* e)
{
    switch (e->bstate[ABOVE]) {
    case BUNDLE_TAIL: return !e->bundle[ABOVE][CLIP] && !e->bundle[ABOVE][SUBJ] && !e->outp[ABOVE];
    case BUNDLE_HEAD:
        return (e->bundle[ABOVE][CLIP] || e->bundle[ABOVE][SUBJ]) &&
               PassingContributes<Op>(e) == (e->outp[ABOVE] != nullptr);
    default:
        return e->bundle[ABOVE][e->type] && !e->bundle[ABOVE][!e->type] &&
               PassingContributes<Op>(e) == (e->outp[ABOVE] != nullptr);
    }
}

// One class per operation: the rules that differ between them are settled
// when the class is compiled rather than at every edge of every scanbeam.
template <int Op>
class Clipper
{
public:

    bool Run(const area& subject, const area& clip, area& result);

private:
    void BuildBounds(const area& a, std::uint8_t type, WorkArray<Edge>& table);
    void InsertBound(double y, Edge* bound);
    void LinkLocalMinima();
    void ProcessBoundary(double yb, Edge* bounds, bool carry);
    bool ProcessChangesAtBoundary(double yb, Edge* bounds);
    bool PlanChanges(double yb, Edge* bounds);
    double PxBefore(const Edge* q, double yb, std::ptrdiff_t windowEnd, double windowPx) const;
    void Visit(Edge* e, double yb, Relink& r, BoundaryWalk& w);
    void ClassifyPending(double yb, Relink& r, BoundaryWalk& w);
    void ClassifyAtBoundary(Edge* edge, double yb, BoundaryWalk& w);
    bool RemoveTerminating(double yb, double yt, bool passedOver = false);
    bool FinishChanges(double yb, double yt);
    void Unlink(Edge* edge);
    void PushPair(Edge* left, Edge* right, double y0);
    void MakePairs(double yt);
    void PushEnding(Edge* e);
    void PopEnding(double yb);
    void BuildIntersections(double dy);
    void AddSortedEdge(SortedEdge** st, Edge* edge, double dy);
    void AddIntersection(Edge* e0, Edge* e1, double x, double y);
    void ProcessIntersections(double yb);
    void SwapInActive(Edge* e0, Edge* e1);
    void Collect(area& result);

    Contour* NewContour(Edge* edge, double x, double y);
    void AddLeft(Contour* p, double x, double y);
    void AddRight(Contour* p, double x, double y);
    void MergeLeft(Contour* p, Contour* q);
    void MergeRight(Contour* p, Contour* q);
    bool Combine(bool c, bool s) const;

    static constexpr int m_op = Op;
    WorkArray<Edge> m_clipEdges, m_subjectEdges;
    std::vector<double> m_beams;
    LocalMinimum* m_lmt = nullptr;
    std::vector<std::pair<double, Edge*>> m_bounds; // (bottom y, bound) in the order made
    Edge* m_aet = nullptr;
    // The active list also as an array, in the same order, once a boundary
    // is done: at a boundary whose list is ordered by x and whose edges all
    // pass through steadily, only the stretches about the edges that end or
    // start there are walked, found by a search in it.
    std::vector<Edge*> m_order, m_next;
    std::vector<std::pair<double, Edge*>> m_ending; // heap of the active edges by top y
    std::vector<Edge*> m_endNow;                    // the active edges that end at this boundary
    std::vector<std::size_t> m_endAt, m_boundAt, m_changes;
    std::vector<Edge*> m_endVisited;                         // visited at this boundary, ending there
    std::vector<std::pair<std::size_t, std::size_t>> m_walked; // stretches of m_order walked at it
    // The neighbours in the list, by the height from which their order must
    // be checked: only those that could cross in a beam are looked at. Kept
    // while the next boundary can walk only its changes.
    std::vector<PairCheck> m_pairs, m_recheck;
    std::uint32_t m_stamp = 0;
    std::size_t m_unsteady = 1; // active edges not left as they are by the next boundary
    // The list is long, in x order at the top of the beam, every edge in it
    // steady and every two neighbours bundled there as they are now: the
    // next boundary may walk only its changes, and the heaps of ending edges
    // and of pairs are kept.
    bool m_trackEnding = false;
    // Two neighbours in the list may bundle at the next boundary, or come
    // apart there, or are out of order at it.
    bool m_parallelNeighbours = true;
    Intersection* m_it = nullptr;
    Contour* m_out = nullptr;
    BlockPool<LocalMinimum> m_lmtPool;
    BlockPool<SortedEdge> m_stPool;     // reset for every scanbeam
    BlockPool<Intersection> m_itPool;   // reset for every scanbeam
    BlockPool<Contour> m_contourPool;
    BlockPool<OutVertex> m_vertexPool;
};

template <int Op>
bool Clipper<Op>::Combine(bool c, bool s) const
{
    return Kve::cg::Combine<Op>(c, s);
}

template <int Op>
void Clipper<Op>::InsertBound(double y, Edge* bound) { m_bounds.emplace_back(y, bound); }

// The local-minimum table: one node per bottom height, ascending, each with
// its bounds ascending by bottom x and then dx, bounds that tie kept in the
// order they were made. A stable sort gives that order at once (inserting
// each bound into sorted lists took quadratic time on rings with many
// local minima).
template <int Op>
void Clipper<Op>::LinkLocalMinima()
{
    std::stable_sort(m_bounds.begin(), m_bounds.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second->bot.x != b.second->bot.x)
            return a.second->bot.x < b.second->bot.x;
        return a.second->dx < b.second->dx;
    });
    LocalMinimum** node = &m_lmt;
    Edge** bound = nullptr;
    for (std::size_t i = 0; i < m_bounds.size(); ++i) {
        if (i == 0 || m_bounds[i].first != m_bounds[i - 1].first) {
            *node = m_lmtPool.Construct(LocalMinimum{m_bounds[i].first, nullptr, nullptr});
            bound = &(*node)->firstBound;
            node = &(*node)->next;
        }
        *bound = m_bounds[i].second;
        m_bounds[i].second->nextBound = nullptr;
        bound = &m_bounds[i].second->nextBound;
    }
}

template <int Op>
void Clipper<Op>::BuildBounds(const area& a, std::uint8_t type, WorkArray<Edge>& table)
{
    std::size_t total = 0;
    // The kept vertices of each ring: the ring itself unless it has
    // horizontal runs to thin out, which only then are copied.
    std::vector<const std::vector<vertex<double>>*> kept;
    std::vector<std::vector<vertex<double>>> thinned;
    thinned.reserve(a.rings.size());
    auto inner = [](const std::vector<vertex<double>>& v, std::size_t i) {
        const std::size_t n = v.size();
        return v[i == 0 ? n - 1 : i - 1].y == v[i].y && v[i + 1 == n ? 0 : i + 1].y == v[i].y;
    };
    for (const auto& ring : a.rings) {
        const auto& v = ring.vertices;
        const std::size_t n = v.size();
        std::size_t i = 0;
        while (i < n && !inner(v, i))
            m_beams.push_back(v[i++].y);
        if (i == n) {
            kept.push_back(&v);
            total += n;
            continue;
        }
        std::vector<vertex<double>>& k = thinned.emplace_back(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i));
        for (++i; i < n; ++i)
            if (!inner(v, i)) {
                k.push_back(v[i]);
                m_beams.push_back(v[i].y);
            }
        kept.push_back(&k);
        total += k.size();
    }
    // Each edge of a bound is made where it lies in the table; the slots of
    // horizontal edges, in no bound, stay untouched.
    table = WorkArray<Edge>(total);
    std::size_t used = 0;
    for (const auto* keptRing : kept) {
        const auto& k = *keptRing;
        const std::size_t m = k.size();
        if (m == 0)
            continue;
        // Indices below 2m wrap round the ring without a division.
        auto wrap = [m](std::size_t i) { return i >= m ? i - m : i; };
        auto at = [&](std::size_t i) -> const vertex<double>& { return k[wrap(i)]; };
        for (int pass = 0; pass < 2; ++pass) {
            bool forward = pass == 0;
            for (std::size_t min = 0; min < m; ++min) {
                double y = k[min].y, yPrev = at(min + m - 1).y, yNext = at(min + 1).y;
                bool starts = forward ? (yPrev >= y && yNext > y) : (yPrev > y && yNext >= y);
                if (!starts)
                    continue;
                auto step = [&](std::size_t i) { return wrap(forward ? i + 1 : i + m - 1); };
                std::size_t count = 1;
                for (std::size_t max = step(min); at(step(max)).y > at(max).y; max = step(max))
                    ++count;
                Edge* e = &table[used];
                used += count;
                std::size_t v = min;
                for (std::size_t i = 0; i < count; ++i) {
                    Edge& edge = *new (&e[i]) Edge();
                    edge.bot = k[v];
                    edge.xb = edge.bot.x;
                    v = step(v);
                    edge.top = k[v];
                    edge.dx = (edge.top.x - edge.bot.x) / (edge.top.y - edge.bot.y);
                    edge.type = type;
                    edge.bside[CLIP] = m_op == area_op_difference ? RIGHT : LEFT;
                    edge.bside[SUBJ] = LEFT;
                    edge.succ = i + 1 < count ? &e[i + 1] : nullptr;
                }
                InsertBound(k[min].y, e);
            }
        }
    }
}

template <int Op>
Contour* Clipper<Op>::NewContour(Edge* edge, double x, double y)
{
    OutVertex* v = m_vertexPool.Construct(OutVertex{x, y, nullptr});
    Contour* c = m_contourPool.Construct(Contour{1, false, {v, v}, m_out, nullptr, 1});
    c->proxy = c;
    m_out = c;
    edge->outp[ABOVE] = c;
    return c;
}

// The contour a contour's vertices went to. Merging redirects a whole
// contour and all those already redirected to it; following and shortening
// the chain of proxies does that without visiting every output contour on
// each merge (which made outlines with thousands of teeth quadratic). Only a
// contour that is its own proxy can still be active.
Contour* Root(Contour* c)
{
    Contour* root = c;
    while (root->proxy != root)
        root = root->proxy;
    while (c->proxy != root) {
        Contour* next = c->proxy;
        c->proxy = root;
        c = next;
    }
    return root;
}

template <int Op>
void Clipper<Op>::AddLeft(Contour* p, double x, double y)
{
    if (!p)
        throw Abandon();
    Contour* r = Root(p);
    r->v[LEFT] = m_vertexPool.Construct(OutVertex{x, y, r->v[LEFT]});
    ++r->count;
}

template <int Op>
void Clipper<Op>::AddRight(Contour* p, double x, double y)
{
    if (!p)
        throw Abandon();
    Contour* r = Root(p);
    OutVertex* v = m_vertexPool.Construct(OutVertex{x, y, nullptr});
    r->v[RIGHT]->next = v;
    r->v[RIGHT] = v;
    ++r->count;
}

template <int Op>
void Clipper<Op>::MergeLeft(Contour* p, Contour* q)
{
    if (!p || !q)
        throw std::runtime_error(Malformed);
    Contour* pr = Root(p);
    Contour* qr = Root(q);
    qr->hole = true;
    if (pr == qr)
        return;
    pr->v[RIGHT]->next = qr->v[LEFT];
    qr->v[LEFT] = pr->v[LEFT];
    qr->count += pr->count;
    pr->active = 0;
    pr->proxy = qr;
}

template <int Op>
void Clipper<Op>::MergeRight(Contour* p, Contour* q)
{
    if (!p || !q)
        throw std::runtime_error(Malformed);
    Contour* pr = Root(p);
    Contour* qr = Root(q);
    qr->hole = false;
    if (pr == qr)
        return;
    qr->v[RIGHT]->next = pr->v[LEFT];
    qr->v[RIGHT] = pr->v[RIGHT];
    qr->count += pr->count;
    pr->active = 0;
    pr->proxy = qr;
}

// One walk along the boundary at yb over the active edges in x order:
// - with `carry`, each edge first takes its values above the boundary as
//   its values below (or hands them to its successor, which takes its
//   place);
// - the bounds of a local minimum at yb join the list, each before the first
//   edge after the previous one with a larger xb, or equal xb and larger dx
//   (they arrive in that order);
// - the edges are bundled above yb and each edge's vertex at yb classified.
//   An edge's bundle above is settled once the next edge with a bundle
//   above of its own kind has been looked at (only that one can join it),
//   so the classification follows the bundling an edge or so behind.
template <int Op>
void Clipper<Op>::ProcessBoundary(double yb, Edge* bounds, bool carry)
{
    BoundaryWalk w{{m_op == area_op_difference ? RIGHT : LEFT, LEFT}, {NH, NH}, -std::numeric_limits<double>::max(),
                   nullptr};
    Relink r;
    m_next.clear();
    m_endVisited.clear();
    for (Edge* old = m_aet; old;) {
        Edge* next = old->next;
        Edge* cur = carry ? CarryBelow(old, yb) : old;
        while (bounds && Before(bounds, cur)) {
            Edge* bound = bounds;
            bounds = bounds->nextBound;
            Visit(bound, yb, r, w);
        }
        Visit(cur, yb, r, w);
        old = next;
    }
    for (; bounds; bounds = bounds->nextBound)
        Visit(bounds, yb, r, w);
    m_aet = r.first;
    m_order.swap(m_next);
    if (!r.last)
        return;
    r.last->next = nullptr;
    ClassifyPending(yb, r, w);
}

template <int Op>
inline void Clipper<Op>::Visit(Edge* e, double yb, Relink& r, BoundaryWalk& w)
{
    e->prev = r.last;
    if (r.last)
        r.last->next = e;
    else
        r.first = r.e0 = e;
    if (!r.settled)
        r.settled = e;
    r.last = e;
    e->seen = m_stamp;
    if (e->top.y == yb)
        m_endVisited.push_back(e);
    else
        m_next.push_back(e);
    if (m_trackEnding && e->bot.y == yb)
        PushEnding(e);
    e->bundle[ABOVE][e->type] = e->top.y != yb;
    e->bundle[ABOVE][!e->type] = 0;
    e->bstate[ABOVE] = UNBUNDLED;
    if (e == r.first || !e->bundle[ABOVE][e->type])
        return;
    Edge* e0 = r.e0;
    if (Eq(e0->xb, e->xb) && Eq(e0->dx, e->dx) && e0->top.y != yb) {
        e->bundle[ABOVE][e->type] ^= e0->bundle[ABOVE][e->type];
        e->bundle[ABOVE][!e->type] = e0->bundle[ABOVE][!e->type];
        e->bstate[ABOVE] = BUNDLE_HEAD;
        e0->bundle[ABOVE][CLIP] = 0;
        e0->bundle[ABOVE][SUBJ] = 0;
        e0->bstate[ABOVE] = BUNDLE_TAIL;
    }
    r.e0 = e;
    for (; r.settled != e; r.settled = r.settled->next)
        ClassifyAtBoundary(r.settled, yb, w);
}

template <int Op>
void Clipper<Op>::ClassifyPending(double yb, Relink& r, BoundaryWalk& w)
{
    while (r.settled) {
        ClassifyAtBoundary(r.settled, yb, w);
        r.settled = r.settled == r.last ? nullptr : r.settled->next;
    }
}

// The array positions of the changes at a boundary: each edge that ends
// there, and the first edge with an x not below that of each bound starting
// there. The list is in x order (no two of its edges crossed in the beam
// below), so a search finds them; false when one is not where it should
// be.
template <int Op>
bool Clipper<Op>::PlanChanges(double yb, Edge* bounds)
{
    const std::size_t n = m_order.size();
    auto lower = [&](double x) {
        return static_cast<std::size_t>(std::lower_bound(m_order.begin(), m_order.end(), x,
                                                         [yb](const Edge* e, double v) { return XAt(e, yb) < v; }) -
                                        m_order.begin());
    };
    m_endAt.clear();
    for (const Edge* e : m_endNow) {
        std::size_t i = lower(e->top.x);
        while (i < n && m_order[i] != e && XAt(m_order[i], yb) == e->top.x)
            ++i;
        if (i == n || m_order[i] != e)
            return false;
        m_endAt.push_back(i);
    }
    std::sort(m_endAt.begin(), m_endAt.end());
    m_boundAt.clear();
    for (const Edge* b = bounds; b; b = b->nextBound)
        m_boundAt.push_back(lower(b->xb));
    m_changes.resize(m_endAt.size() + m_boundAt.size());
    std::merge(m_endAt.begin(), m_endAt.end(), m_boundAt.begin(), m_boundAt.end(), m_changes.begin());
    return true;
}

// The last output x of the walk before the passing edge q, in so far as it
// can matter: the list is in x order, so only an x equal to q's can equal
// that of a vertex after it. The passing edges from q back, while at q's x:
// the first that has a vertex gives it; reaching the last stretch walked
// gives that stretch's last x.
template <int Op>
double Clipper<Op>::PxBefore(const Edge* q, double yb, std::ptrdiff_t windowEnd, double windowPx) const
{
    const double x = XAt(q, yb);
    for (std::size_t j = m_next.size(); j-- > 0;) {
        if (static_cast<std::ptrdiff_t>(j) == windowEnd)
            return windowPx;
        const Edge* e = m_next[j];
        if (XAt(e, yb) != x)
            break;
        if (PassingContributes<Op>(e))
            return x;
    }
    return -std::numeric_limits<double>::max();
}

// The walk along the boundary at yb when the list is in x order, every edge
// in it is steady and every two neighbours bundle at yb as they did above
// the last boundary: each edge, or bundle, that merely passes through
// leaves its values as they are, the parities after it are its (head's)
// sides flipped by its bundle and, if it has a vertex there, the last
// output x becomes its x. So only stretches about the changes are walked,
// each from the edge before the change (which a new edge can bundle as its
// tail), with the rest of that edge's bundle (the walk's state there is
// taken from the edge before that), until the next edge starts a bundle
// (or is alone) that would pass through with the state the walk would
// reach it with (no horizontal under way, no contour being built, parities
// equal to its head's sides, no bundle with the last edge) and the next
// change is not right after that bundle. False, with nothing changed, when
// the changes cannot be placed.
template <int Op>
bool Clipper<Op>::ProcessChangesAtBoundary(double yb, Edge* bounds)
{
    if (!PlanChanges(yb, bounds))
        return false;
    const std::size_t n = m_order.size(), changes = m_changes.size();
    m_next.clear();
    m_endVisited.clear();
    m_walked.clear();
    Edge* head = m_aet;
    Edge* pending = bounds;
    std::size_t pos = 0, k = 0, bi = 0;
    std::ptrdiff_t windowEnd = -1;
    double windowPx = -std::numeric_limits<double>::max();
    // A bundle is walked whole or not at all: the last of the edges passed
    // over before a walk, and so the one whose values the walk starts from,
    // is never one of a bundle's tails (which keep no sides of their own).
    auto bundleStart = [&](std::size_t i) {
        while (i > pos && Bundled(m_order[i - 1]))
            --i;
        return i;
    };
    auto bundleEnd = [&](std::size_t i) {
        while (i + 1 < n && Bundled(m_order[i]))
            ++i;
        return i;
    };
    while (k < changes) {
        // From the edge before the change (a change can bundle it), with
        // the rest of its bundle.
        const std::size_t start = m_changes[k] > 0 ? bundleStart(m_changes[k] - 1) : 0;
        m_next.insert(m_next.end(), m_order.begin() + static_cast<std::ptrdiff_t>(pos),
                      m_order.begin() + static_cast<std::ptrdiff_t>(start));
        BoundaryWalk w{{m_op == area_op_difference ? RIGHT : LEFT, LEFT}, {NH, NH},
                       -std::numeric_limits<double>::max(), nullptr};
        Relink r;
        const std::size_t walked = m_next.size();
        Edge* q = start > 0 ? m_order[start - 1] : nullptr;
        if (q) {
            q->xb = XAt(q, yb);
            for (int kind : {CLIP, SUBJ})
                w.parity[kind] = q->bside[kind] ^ q->bundle[ABOVE][kind];
            w.px = PxBefore(q, yb, windowEnd, windowPx);
            r.last = r.e0 = q;
        }
        bool afterTail = false; // the edge before in the list was a bundle's tail
        for (std::size_t idx = start;; ++idx) {
            while (k < changes && m_changes[k] < idx)
                ++k;
            if (idx == n) {
                for (; pending; pending = pending->nextBound)
                    Visit(pending, yb, r, w);
                if (!q)
                    head = r.first;
                if (r.last) {
                    r.last->next = nullptr;
                    ClassifyPending(yb, r, w);
                }
                m_walked.emplace_back(walked, m_next.size());
                m_aet = head;
                m_order.swap(m_next);
                return true;
            }
            Edge* old = m_order[idx];
            const std::size_t last = afterTail ? idx : bundleEnd(idx);
            if (idx > start && !afterTail && !(k < changes && m_changes[k] <= last + 1) &&
                !(pending && m_boundAt[bi] <= last) &&
                !(Eq(r.e0->xb, XAt(old, yb)) && Eq(r.e0->dx, old->dx) && r.e0->top.y != yb)) {
                ClassifyPending(yb, r, w);
                const Edge* sides = m_order[last];
                if (!w.cf && w.horiz[CLIP] == NH && w.horiz[SUBJ] == NH && w.parity[CLIP] == sides->bside[CLIP] &&
                    w.parity[SUBJ] == sides->bside[SUBJ]) {
                    r.last->next = old;
                    old->prev = r.last;
                    if (!q)
                        head = r.first;
                    windowEnd = static_cast<std::ptrdiff_t>(m_next.size()) - 1;
                    windowPx = w.px;
                    m_walked.emplace_back(walked, m_next.size());
                    pos = idx;
                    break;
                }
            }
            afterTail = Bundled(old);
            Edge* cur = CarryBelow(old, yb);
            while (pending && Before(pending, cur)) {
                Edge* bound = pending;
                pending = pending->nextBound;
                ++bi;
                Visit(bound, yb, r, w);
            }
            Visit(cur, yb, r, w);
        }
    }
    m_next.insert(m_next.end(), m_order.begin() + static_cast<std::ptrdiff_t>(pos), m_order.end());
    m_aet = head;
    m_order.swap(m_next);
    return true;
}

template <int Op>
void Clipper<Op>::PushEnding(Edge* e)
{
    m_ending.emplace_back(e->top.y, e);
    std::push_heap(m_ending.begin(), m_ending.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
}

template <int Op>
void Clipper<Op>::PopEnding(double yb)
{
    m_endNow.clear();
    while (!m_ending.empty() && m_ending.front().first == yb) {
        std::pop_heap(m_ending.begin(), m_ending.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        m_endNow.push_back(m_ending.back().second);
        m_ending.pop_back();
    }
}

template <int Op>
void Clipper<Op>::ClassifyAtBoundary(Edge* edge, double yb, BoundaryWalk& w)
{
    int exists[2] = {edge->bundle[ABOVE][CLIP] + (edge->bundle[BELOW][CLIP] << 1),
                     edge->bundle[ABOVE][SUBJ] + (edge->bundle[BELOW][SUBJ] << 1)};
    if (!exists[CLIP] && !exists[SUBJ])
        return;
    edge->bside[CLIP] = w.parity[CLIP];
    edge->bside[SUBJ] = w.parity[SUBJ];
    bool pc = w.parity[CLIP], ps = w.parity[SUBJ];
    bool hc = w.horiz[CLIP] != NH, hs = w.horiz[SUBJ] != NH;
    bool ac = edge->bundle[ABOVE][CLIP], as = edge->bundle[ABOVE][SUBJ];
    bool bc = edge->bundle[BELOW][CLIP], bs = edge->bundle[BELOW][SUBJ];
    const bool contributing = Contributing<Op>(exists, pc, ps, hc, hs);
    bool br = Combine(pc, ps);
    bool bl = Combine(pc ^ ac, ps ^ as);
    bool tr = Combine(pc ^ hc, ps ^ hs);
    bool tl = Combine(pc ^ hc ^ bc, ps ^ hs ^ bs);

    w.parity[CLIP] ^= edge->bundle[ABOVE][CLIP];
    w.parity[SUBJ] ^= edge->bundle[ABOVE][SUBJ];
    for (int k : {CLIP, SUBJ})
        if (exists[k])
            w.horiz[k] = NextHorizontal[w.horiz[k]][((exists[k] - 1) << 1) + w.parity[k]];
    if (!contributing)
        return;
    int vclass = tr + (tl << 1) + (br << 2) + (bl << 3);
    double xb = edge->xb;
    switch (vclass) {
    case EMN:
    case IMN:
        NewContour(edge, xb, yb);
        w.px = xb;
        w.cf = edge->outp[ABOVE];
        break;
    case ERI:
        if (xb != w.px) {
            AddRight(w.cf, xb, yb);
            w.px = xb;
        }
        edge->outp[ABOVE] = w.cf;
        w.cf = nullptr;
        break;
    case ELI:
        AddLeft(edge->outp[BELOW], xb, yb);
        w.px = xb;
        w.cf = edge->outp[BELOW];
        break;
    case EMX:
        if (xb != w.px) {
            AddLeft(w.cf, xb, yb);
            w.px = xb;
        }
        MergeRight(w.cf, edge->outp[BELOW]);
        w.cf = nullptr;
        break;
    case ILI:
        if (xb != w.px) {
            AddLeft(w.cf, xb, yb);
            w.px = xb;
        }
        edge->outp[ABOVE] = w.cf;
        w.cf = nullptr;
        break;
    case IRI:
        AddRight(edge->outp[BELOW], xb, yb);
        w.px = xb;
        w.cf = edge->outp[BELOW];
        edge->outp[BELOW] = nullptr;
        break;
    case IMX:
        if (xb != w.px) {
            AddRight(w.cf, xb, yb);
            w.px = xb;
        }
        MergeLeft(w.cf, edge->outp[BELOW]);
        w.cf = nullptr;
        edge->outp[BELOW] = nullptr;
        break;
    case IMM:
        if (xb != w.px) {
            AddRight(w.cf, xb, yb);
            w.px = xb;
        }
        MergeLeft(w.cf, edge->outp[BELOW]);
        edge->outp[BELOW] = nullptr;
        NewContour(edge, xb, yb);
        w.cf = edge->outp[ABOVE];
        break;
    case EMM:
        if (xb != w.px) {
            AddLeft(w.cf, xb, yb);
            w.px = xb;
        }
        MergeRight(w.cf, edge->outp[BELOW]);
        edge->outp[BELOW] = nullptr;
        NewContour(edge, xb, yb);
        w.cf = edge->outp[ABOVE];
        break;
    case LED:
        if (edge->bot.y == yb)
            AddLeft(edge->outp[BELOW], xb, yb);
        else if (!edge->outp[BELOW])
            throw Abandon();
        edge->outp[ABOVE] = edge->outp[BELOW];
        w.px = xb;
        break;
    case RED:
        if (edge->bot.y == yb)
            AddRight(edge->outp[BELOW], xb, yb);
        else if (!edge->outp[BELOW])
            throw Abandon();
        edge->outp[ABOVE] = edge->outp[BELOW];
        w.px = xb;
        break;
    default:
        break;
    }
}

template <int Op>
void Clipper<Op>::Unlink(Edge* edge)
{
    Edge* prev = edge->prev;
    Edge* next = edge->next;
    if (prev)
        prev->next = next;
    else
        m_aet = next;
    if (next)
        next->prev = prev;
    if (edge->bstate[BELOW] == BUNDLE_HEAD && prev && prev->bstate[BELOW] == BUNDLE_TAIL) {
        prev->outp[BELOW] = edge->outp[BELOW];
        prev->bstate[BELOW] = UNBUNDLED;
        if (prev->prev && prev->prev->bstate[BELOW] == BUNDLE_TAIL)
            prev->bstate[BELOW] = BUNDLE_HEAD;
    }
}

template <int Op>
void Clipper<Op>::MakePairs(double yt)
{
    m_pairs.clear();
    for (std::size_t i = 1; i < m_order.size(); ++i)
        m_pairs.push_back(PairCheck{CheckAgainFrom(m_order[i - 1], m_order[i], yt), m_order[i - 1], m_order[i]});
    std::make_heap(m_pairs.begin(), m_pairs.end(), [](const PairCheck& a, const PairCheck& b) { return a.y > b.y; });
}

template <int Op>
void Clipper<Op>::PushPair(Edge* left, Edge* right, double y0)
{
    m_pairs.push_back(PairCheck{CheckAgainFrom(left, right, y0), left, right});
    std::push_heap(m_pairs.begin(), m_pairs.end(), [](const PairCheck& a, const PairCheck& b) { return a.y > b.y; });
}

// Removes the edges that end at yb and computes the others' x at yt. Also
// tells whether the tops of the edges that take part in crossings (bundle
// heads and edges with a bundle above) leave their left-to-right order in
// the beam above: in most beams they keep it, no two cross, and the
// sorted-edge list need not be built. An edge that ends here has no bundle
// above and takes no part, so the check can run in this same walk. It also
// counts the edges the walk visited that the next boundary could not pass
// over and looks for neighbours whose bundle at yt would not be the one they
// have above yb, or out of order there; when there are none, the
// neighbours go into the heap of pairs to check. With `passedOver` the walk
// at yb went over only some edges, and the others take their x there first.
template <int Op>
bool Clipper<Op>::RemoveTerminating(double yb, double yt, bool passedOver)
{
    const Edge* previous = nullptr;
    const Edge* kept = nullptr;
    bool crossings = false;
    // A list too short to walk only its changes needs none of what that
    // walk relies on.
    const bool track = m_order.size() >= ShortList;
    m_unsteady = track ? 0 : 1;
    m_parallelNeighbours = false;
    for (Edge* edge = m_aet; edge; edge = edge->next) {
        if (edge->top.y == yb) {
            Unlink(edge);
            continue;
        }
        if (passedOver && edge->bot.y != yb)
            edge->xb = XAt(edge, yb);
        edge->xt = XAt(edge, yt);
        if (!crossings && TakesPart(edge)) {
            crossings = previous && !(edge->xt >= previous->xt);
            previous = edge;
        }
        if (track) {
            // Every neighbour, a bundle's tail too, in order at yt, and
            // bundled there as above yb.
            if (kept && ((Eq(kept->dx, edge->dx) && Eq(kept->xt, edge->xt)) != Bundled(kept) ||
                         !(edge->xt >= kept->xt)))
                m_parallelNeighbours = true;
            if (edge->seen == m_stamp && !Steady<Op>(edge))
                ++m_unsteady;
            kept = edge;
        }
    }
    m_pairs.clear();
    m_ending.clear();
    m_trackEnding = !crossings && !m_unsteady && !m_parallelNeighbours;
    if (m_trackEnding) {
        MakePairs(yt);
        for (Edge* edge : m_order)
            m_ending.emplace_back(edge->top.y, edge);
        std::make_heap(m_ending.begin(), m_ending.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    return crossings;
}

// The end of a boundary that walked only its changes: the edges that end
// there leave the list, and the order at the top of the beam is checked
// only for the neighbours the walk made and those whose order could have
// changed by then. When a walked edge is not steady, or two neighbours
// would bundle otherwise than they do, the whole list is gone over instead,
// as at any other boundary.
template <int Op>
bool Clipper<Op>::FinishChanges(double yb, double yt)
{
    for (const auto& [from, to] : m_walked)
        for (std::size_t i = from; i < to; ++i)
            if (!Steady<Op>(m_order[i]))
                return RemoveTerminating(yb, yt, true);
    for (const auto& [from, to] : m_walked)
        for (std::size_t i = std::max<std::size_t>(from, 1); i <= to && i < m_order.size(); ++i)
            if (MayBundle(m_order[i - 1], m_order[i], yt) != Bundled(m_order[i - 1]))
                return RemoveTerminating(yb, yt, true);
    for (Edge* edge : m_endVisited)
        Unlink(edge);
    auto later = [](const PairCheck& a, const PairCheck& b) { return a.y > b.y; };
    bool crossings = false;
    m_recheck.clear();
    while (!crossings && !m_pairs.empty() && m_pairs.front().y <= yt) {
        std::pop_heap(m_pairs.begin(), m_pairs.end(), later);
        const PairCheck c = m_pairs.back();
        m_pairs.pop_back();
        // An edge that ended and handed its place to its successor keeps
        // its links: the pair is gone when either has ended.
        if (c.left->top.y <= yb || c.right->top.y <= yb || c.left->next != c.right || c.right->prev != c.left)
            continue;
        if (!(XAt(c.right, yt) >= XAt(c.left, yt)))
            crossings = true;
        else if (MayBundle(c.left, c.right, yt) != Bundled(c.left))
            return RemoveTerminating(yb, yt, true);
        else
            m_recheck.push_back(c);
    }
    for (const PairCheck& c : m_recheck)
        PushPair(c.left, c.right, yt);
    for (const auto& [from, to] : m_walked) {
        if (crossings)
            break;
        // The walk starts at an edge it leaves in place, after the same
        // neighbour as before.
        for (std::size_t i = from + 1; i <= to && i < m_order.size(); ++i) {
            Edge* left = m_order[i - 1];
            Edge* right = m_order[i];
            if (!(XAt(right, yt) >= XAt(left, yt))) {
                crossings = true;
                break;
            }
            PushPair(left, right, yt);
        }
    }
    // Pairs no longer neighbours stay in the heap until their height comes;
    // once they outnumber the list, the heap is made again from it (every
    // pair in it is in order at yt).
    if (!crossings && m_pairs.size() > 2 * m_order.size() + 64)
        MakePairs(yt);
    if (crossings) {
        m_trackEnding = false;
        for (Edge* edge : m_order) {
            if (edge->bot.y != yb)
                edge->xb = XAt(edge, yb);
            edge->xt = XAt(edge, yt);
        }
    }
    return crossings;
}

template <int Op>
void Clipper<Op>::AddIntersection(Edge* e0, Edge* e1, double x, double y)
{
    Intersection** node = &m_it;
    while (*node && !((*node)->y > y))
        node = &(*node)->next;
    *node = m_itPool.Construct(Intersection{{e0, e1}, x, y, *node});
}

template <int Op>
void Clipper<Op>::AddSortedEdge(SortedEdge** st, Edge* edge, double dy)
{
    while (*st) {
        SortedEdge* node = *st;
        double den = (node->xt - node->xb) - (edge->xt - edge->xb);
        if (edge->xt >= node->xt || edge->dx == node->dx || std::fabs(den) <= Tolerance)
            break;
        double r = (edge->xb - node->xb) / den;
        AddIntersection(node->edge, edge, node->xb + r * (node->xt - node->xb), r * dy);
        st = &node->prev;
    }
    *st = m_stPool.Construct(SortedEdge{edge, edge->xb, edge->xt, edge->dx, *st});
}

template <int Op>
void Clipper<Op>::BuildIntersections(double dy)
{
    m_it = nullptr;
    m_itPool.Reset();
    m_stPool.Reset();
    SortedEdge* st = nullptr;
    for (Edge* edge = m_aet; edge; edge = edge->next)
        if (TakesPart(edge))
            AddSortedEdge(&st, edge, dy);
}

template <int Op>
void Clipper<Op>::SwapInActive(Edge* e0, Edge* e1)
{
    // The crossings of a scanbeam are processed in height order, which
    // leaves the two bundles next to each other in the active list; input
    // whose crossings were found inconsistently (near-coincident edges) can
    // break that, and the relinking below would then corrupt the list.
    Edge* between = e0->next;
    while (between && between != e1)
        between = between->next;
    if (!between)
        throw std::runtime_error(Malformed);
    Edge* prev = e0->prev;
    Edge* next = e1->next;
    if (next)
        next->prev = e0;
    if (e0->bstate[ABOVE] == BUNDLE_HEAD) {
        while (prev && (prev = prev->prev) && prev->bstate[ABOVE] == BUNDLE_TAIL) {
        }
    }
    if (!prev) {
        m_aet->prev = e1;
        e1->next = m_aet;
        m_aet = e0->next;
    } else {
        prev->next->prev = e1;
        e1->next = prev->next;
        prev->next = e0->next;
    }
    e0->next->prev = prev;
    e1->next->prev = e1;
    e0->next = next;
}

template <int Op>
void Clipper<Op>::ProcessIntersections(double yb)
{
    for (Intersection* it = m_it; it; it = it->next) {
        Edge* e0 = it->ie[0];
        Edge* e1 = it->ie[1];
        bool e0Above = e0->bundle[ABOVE][CLIP] || e0->bundle[ABOVE][SUBJ];
        bool e1Above = e1->bundle[ABOVE][CLIP] || e1->bundle[ABOVE][SUBJ];
        if (e0Above && e1Above) {
            Contour* p = e0->outp[ABOVE];
            Contour* q = e1->outp[ABOVE];
            double ix = it->x, iy = it->y + yb;
            bool in[2];
            for (int k : {CLIP, SUBJ})
                in[k] = (e0->bundle[ABOVE][k] && !e0->bside[k]) || (e1->bundle[ABOVE][k] && e1->bside[k]) ||
                        (!e0->bundle[ABOVE][k] && !e1->bundle[ABOVE][k] && e0->bside[k] && e1->bside[k]);
            bool a0c = e0->bundle[ABOVE][CLIP], a0s = e0->bundle[ABOVE][SUBJ];
            bool a1c = e1->bundle[ABOVE][CLIP], a1s = e1->bundle[ABOVE][SUBJ];
            bool tr = Combine(in[CLIP], in[SUBJ]);
            bool tl = Combine(in[CLIP] ^ a1c, in[SUBJ] ^ a1s);
            bool br = Combine(in[CLIP] ^ a0c, in[SUBJ] ^ a0s);
            bool bl = Combine(in[CLIP] ^ a1c ^ a0c, in[SUBJ] ^ a1s ^ a0s);
            switch (tr + (tl << 1) + (br << 2) + (bl << 3)) {
            case EMN:
            case IMN:
                NewContour(e0, ix, iy);
                e1->outp[ABOVE] = e0->outp[ABOVE];
                break;
            case ERI:
                if (p) {
                    AddRight(p, ix, iy);
                    e1->outp[ABOVE] = p;
                    e0->outp[ABOVE] = nullptr;
                }
                break;
            case ELI:
                if (q) {
                    AddLeft(q, ix, iy);
                    e0->outp[ABOVE] = q;
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case EMX:
                if (p && q) {
                    AddLeft(p, ix, iy);
                    MergeRight(p, q);
                    e0->outp[ABOVE] = e1->outp[ABOVE] = nullptr;
                }
                break;
            case ILI:
                if (p) {
                    AddLeft(p, ix, iy);
                    e1->outp[ABOVE] = p;
                    e0->outp[ABOVE] = nullptr;
                }
                break;
            case IRI:
                if (q) {
                    AddRight(q, ix, iy);
                    e0->outp[ABOVE] = q;
                    e1->outp[ABOVE] = nullptr;
                }
                break;
            case IMX:
                if (p && q) {
                    AddRight(p, ix, iy);
                    MergeLeft(p, q);
                    e0->outp[ABOVE] = e1->outp[ABOVE] = nullptr;
                }
                break;
            case IMM:
                if (p && q) {
                    AddRight(p, ix, iy);
                    MergeLeft(p, q);
                    NewContour(e0, ix, iy);
                    e1->outp[ABOVE] = e0->outp[ABOVE];
                }
                break;
            case EMM:
                if (p && q) {
                    AddLeft(p, ix, iy);
                    MergeRight(p, q);
                    NewContour(e0, ix, iy);
                    e1->outp[ABOVE] = e0->outp[ABOVE];
                }
                break;
            default:
                break;
            }
        }
        for (int k : {CLIP, SUBJ}) {
            bool flip1 = e0->bundle[ABOVE][k], flip0 = e1->bundle[ABOVE][k];
            if (flip1)
                e1->bside[k] = !e1->bside[k];
            if (flip0)
                e0->bside[k] = !e0->bside[k];
        }
        SwapInActive(e0, e1);
    }
}

// Moves an edge's values above the boundary just crossed (at y) to below:
// an edge that ends there hands them to its successor, which takes its
// place in the active list and is returned; every other edge starts the new
// beam at its top x.
Edge* CarryBelow(Edge* edge, double y)
{
    Edge* succ = edge->succ;
    Edge* kept = edge;
    if (edge->top.y == y && succ) {
        succ->outp[BELOW] = edge->outp[ABOVE];
        succ->bstate[BELOW] = edge->bstate[ABOVE];
        succ->bundle[BELOW][CLIP] = edge->bundle[ABOVE][CLIP];
        succ->bundle[BELOW][SUBJ] = edge->bundle[ABOVE][SUBJ];
        kept = succ;
    } else {
        edge->outp[BELOW] = edge->outp[ABOVE];
        edge->bstate[BELOW] = edge->bstate[ABOVE];
        edge->bundle[BELOW][CLIP] = edge->bundle[ABOVE][CLIP];
        edge->bundle[BELOW][SUBJ] = edge->bundle[ABOVE][SUBJ];
        edge->xb = XAt(edge, y);
    }
    edge->outp[ABOVE] = nullptr;
    return kept;
}

// Exactly equal vertices hash alike (+ 0.0 makes -0.0 hash like 0.0, which it equals).
std::uint64_t HashOf(const vertex<double>& v)
{
    std::uint64_t h = std::bit_cast<std::uint64_t>(v.x + 0.0) * 0x9E3779B97F4A7C15ULL;
    h ^= std::bit_cast<std::uint64_t>(v.y + 0.0) + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 29);
}

// Splits a ring at a vertex it passes through twice: scanning from the
// start, the stretch from a vertex up to (not including) its next
// occurrence is cut off as a loop at the end of the result, and the scan
// goes on after that occurrence. Everything at and after the scan position
// is still the original sequence, so the next occurrences are looked up
// once, beforehand (a search per vertex made large results quadratic).
// The indices of a ring's vertices that may occur in it more than once: a
// first pass marks the vertices' hashes in a bit table small enough to stay
// in the cache and keeps only those whose hash came up twice, so the exact
// search that follows sees a few of them (and a ring without a repeated
// vertex mostly none).
std::vector<std::size_t> MaybeRepeated(const std::vector<vertex<double>>& v)
{
    const std::size_t bits = std::bit_ceil(8 * v.size() + 64), mask = bits - 1;
    std::vector<std::uint64_t> seen(bits / 64), twice(bits / 64);
    for (std::size_t k = 0; k < v.size(); ++k) {
        const std::uint64_t h = HashOf(v[k]) & mask;
        const std::uint64_t bit = std::uint64_t{1} << (h & 63);
        twice[h >> 6] |= seen[h >> 6] & bit;
        seen[h >> 6] |= bit;
    }
    std::vector<std::size_t> candidates;
    for (std::size_t k = 0; k < v.size(); ++k)
        if (const std::uint64_t h = HashOf(v[k]) & mask; (twice[h >> 6] >> (h & 63)) & 1)
            candidates.push_back(k);
    return candidates;
}

void SplitRepeatedVertices(area& result, std::size_t index)
{
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    const std::vector<std::size_t> candidates = MaybeRepeated(result.rings[index].vertices);
    if (candidates.empty())
        return;
    const std::vector<vertex<double>>& ring = result.rings[index].vertices;
    // Open addressing over the candidates: the latest (lowest) index seen
    // of each distinct vertex, without a node per vertex.
    const std::size_t mask = std::bit_ceil(2 * candidates.size() + 1) - 1;
    std::vector<std::size_t> latest(mask + 1, none), candidateNext(candidates.size());
    bool repeated = false;
    for (std::size_t c = candidates.size(); c-- > 0;) {
        const std::size_t k = candidates[c];
        std::size_t i = HashOf(ring[k]) & mask;
        while (latest[i] != none && !(ring[latest[i]] == ring[k]))
            i = (i + 1) & mask;
        candidateNext[c] = latest[i];
        repeated = repeated || latest[i] != none;
        latest[i] = k;
    }
    if (!repeated)
        return;
    // The ring keeps what the loops leave, in place: what it keeps never
    // lies after where the scan reads, and a loop is copied out before
    // anything is written over it.
    std::vector<vertex<double>>& v = result.rings[index].vertices;
    const std::size_t n = v.size();
    std::vector<area::edge> loops;
    std::size_t kept = 0, c = 0;
    for (std::size_t p = 0; p < n;) {
        while (c < candidates.size() && candidates[c] < p)
            ++c;
        const std::size_t next = c < candidates.size() && candidates[c] == p ? candidateNext[c] : none;
        if (next == none) {
            v[kept++] = v[p++];
            continue;
        }
        area::edge loop;
        loop.vertices.assign(v.begin() + static_cast<std::ptrdiff_t>(p), v.begin() + static_cast<std::ptrdiff_t>(next));
        loop.hole = loop.vertices.size() < 3 || ring_signed_area(loop) >= 0.0;
        loops.push_back(std::move(loop));
        v[kept++] = v[next];
        p = next + 1;
    }
    v.resize(kept);
    for (auto& loop : loops)
        result.rings.push_back(std::move(loop));
}

template <int Op>
void Clipper<Op>::Collect(area& result)
{
    result.clear();
    // One walk per contour: its vertices lie scattered in sweep order, so
    // each step of a walk is likely a cache miss.
    for (Contour* c = m_out; c; c = c->next) {
        if (!c->active)
            continue;
        area::edge ring;
        ring.hole = Root(c)->hole;
        ring.vertices.reserve(Root(c)->count);
        for (OutVertex* v = Root(c)->v[LEFT]; v; v = v->next)
            ring.vertices.push_back({v->x, v->y});
        if (ring.vertices.size() < 3)
            continue;
        double a = ring_signed_area(ring);
        if ((ring.hole && a < 0.0) || (!ring.hole && a >= 0.0))
            std::reverse(ring.vertices.begin(), ring.vertices.end());
        result.rings.push_back(std::move(ring));
    }
    std::size_t initial = result.rings.size();
    for (std::size_t i = 0; i < initial; ++i)
        SplitRepeatedVertices(result, i);
    result.rings.erase(std::remove_if(result.rings.begin(), result.rings.end(),
                                      [](const area::edge& r) { return r.vertices.size() < 3; }),
                       result.rings.end());
}

template <int Op>
bool Clipper<Op>::Run(const area& subject, const area& clip, area& result)
{
    // A coordinate that is not a number (or not finite) has no place in the
    // height order the sweep relies on.
    for (const area* a : {&subject, &clip})
        for (auto v = a->vertices_begin(); v != a->vertices_end(); ++v)
            if (!std::isfinite(v->x) || !std::isfinite(v->y))
                throw std::runtime_error(Malformed);
    std::size_t vertices = 0;
    for (const area* a : {&subject, &clip})
        for (const auto& ring : a->rings)
            vertices += ring.vertices.size();
    m_beams.reserve(vertices);
    BuildBounds(clip, CLIP, m_clipEdges);
    BuildBounds(subject, SUBJ, m_subjectEdges);
    LinkLocalMinima();
    if (!m_lmt) {
        result.clear();
        return true;
    }
    sort_distinct(m_beams);
    LocalMinimum* lm = m_lmt;
    try {
        for (std::size_t b = 0; b < m_beams.size(); ++b) {
            double yb = m_beams[b];
            bool last = b + 1 == m_beams.size();
            double yt = last ? yb : m_beams[b + 1];
            Edge* bounds = nullptr;
            if (lm && lm->y == yb) {
                bounds = lm->firstBound;
                lm = lm->next;
            }
            // The values above the previous boundary become those below
            // this one in the same walk.
            m_stamp = static_cast<std::uint32_t>(b + 1);
            bool changesOnly = false;
            if (m_trackEnding) {
                PopEnding(yb);
                changesOnly = ProcessChangesAtBoundary(yb, bounds);
            }
            if (!changesOnly)
                ProcessBoundary(yb, bounds, b > 0);
            const bool crossings = changesOnly ? FinishChanges(yb, yt) : RemoveTerminating(yb, yt);
            if (!last) {
                m_it = nullptr;
                if (crossings)
                    BuildIntersections(yt - yb);
                ProcessIntersections(yb);
            }
        }
    } catch (const Abandon&) {
        return false;
    }
    Collect(result);
    return true;
}
} // namespace

void area_binary_operation(int operation, const area& subject, const area& clip, area& result)
{
    bool intersectOrDiff = operation == area_op_intersection || operation == area_op_difference;
    if ((subject.empty() && (clip.empty() || intersectOrDiff)) ||
        (clip.empty() && operation == area_op_intersection)) {
        result.clear();
        return;
    }
    area out;
    bool done = false;
    switch (operation) {
    case area_op_difference: done = Clipper<area_op_difference>().Run(subject, clip, out); break;
    case area_op_xor: done = Clipper<area_op_xor>().Run(subject, clip, out); break;
    case area_op_union: done = Clipper<area_op_union>().Run(subject, clip, out); break;
    default: done = Clipper<area_op_intersection>().Run(subject, clip, out); break;
    }
    if (done)
        result = std::move(out);
}

area area_intersection(const area& a, const area& b)
{
    area r;
    area_binary_operation(area_op_intersection, a, b, r);
    return r;
}

area area_difference(const area& a, const area& b)
{
    area r;
    area_binary_operation(area_op_difference, a, b, r);
    return r;
}

area area_xor(const area& a, const area& b)
{
    area r;
    area_binary_operation(area_op_xor, a, b, r);
    return r;
}

area area_union(const area& a, const area& b)
{
    area r;
    area_binary_operation(area_op_union, a, b, r);
    return r;
}

bool areas_intersect(const area& a, const area& b)
{
    if (a.empty() || b.empty())
        return false;
    return !area_intersection(a, b).empty();
}
} // namespace Kve::cg
