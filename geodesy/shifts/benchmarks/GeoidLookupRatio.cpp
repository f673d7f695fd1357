// Geoid look-ups at random points through the grid height operation
// against libproj's vgridshift on the same points, interleaved: EGM96 at
// 15' (held whole) and EGM96 resampled to 2.5' (149 MB, larger than the
// tile cache, read in windows). Before timing, every point's value is
// compared with libproj's: a value that differs by more than a micrometre,
// or a point one side answers and the other does not, fails the run.
//
// The 2.5' grid is made by scripts/make-geoid-grid.sh into KVE_BENCH_DIR
// (default /tmp). KVE_BENCH_GEOID_POINTS sets the number of points
// (default 10^6 on 15', 10^5 on 2.5', where libproj reads the file for
// nearly every point).
//
// A plain bilinear interpolation on the mapped file (no checks, no masks)
// is the floor of what a look-up can cost: it runs interleaved with ours on
// a warm mapping (touched once before the rounds), at the random points
// and along a survey track, point by point and in one call for all points.
// Targets: along a track within 2 times the floor, on both grids, both
// ways; at the random points on the grid read in windows (the goal's grid)
// the one call within 3 times.
//
// At random points the floor's loop keeps the reads of several points in
// flight, which a caller asking for one point at a time cannot: the same
// loop made to wait for each point before it begins the next (a fence
// between points) is printed beside ours as the least a call for a single
// point can take, and ours point by point is compared with it there
// without a target. On the grid held whole the random points are compared
// without a target too: each waits on the grid's doubles (twice the
// file's floats in memory). Digests of our
// heights at the random points and along a track are printed, to show a
// change of the look-up leaves every height as it was; the heights of one
// call must give the same digests.

#include "core/testing/Fnv1aDigest.h"
#include "core/testing/InterleavedRatio.h"
#include "geodesy/shifts/grid_shift_operation.h"

#include <proj.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace
{

using namespace Kve::geo2;

constexpr double deg = 0.017453292519943295;
const double unit_scale[3] = {1.0, 1.0, 1.0};

std::vector<xyz> RandomPoints(std::size_t count)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> lat(-89, 89), lon(-180, 180);
    std::vector<xyz> points(count);
    for (xyz& p : points)
        p = {lon(rng) * deg, lat(rng) * deg, 100.0};
    return points;
}

/// A survey track: a vessel at 5 m/s, one point a second, turning now and
/// then, from a random start (as a line of a survey is exported).
std::vector<xyz> TrackPoints(std::size_t count)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> lat(-60, 60), lon(-180, 180), turn(-0.5, 0.5);
    constexpr double metres_per_degree = 111320.0;
    double x = lon(rng), y = lat(rng), heading = 0.3;
    std::vector<xyz> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 600 == 0)
            heading += turn(rng) * M_PI;
        y += 5.0 * std::cos(heading) / metres_per_degree;
        x += 5.0 * std::sin(heading) / (metres_per_degree * std::cos(y * deg));
        if (x >= 180)
            x -= 360;
        else if (x < -180)
            x += 360;
        points[i] = {x * deg, y * deg, 100.0};
    }
    return points;
}

std::size_t PointCount(std::size_t fallback)
{
    const char* text = std::getenv("KVE_BENCH_GEOID_POINTS");
    const long n = text ? std::atol(text) : 0;
    return n > 0 ? static_cast<std::size_t>(n) : fallback;
}

class Proj
{
public:
    explicit Proj(const std::string& grid)
        : m_context(proj_context_create()),
          m_pj(proj_create(m_context, ("+proj=vgridshift +multiplier=-1 +grids=" + grid).c_str()))
    {
    }
    ~Proj()
    {
        proj_destroy(m_pj);
        proj_context_destroy(m_context);
    }
    bool ok() const { return m_pj != nullptr; }
    /// The heights of the points (HUGE_VAL where libproj has none).
    void heights(const std::vector<xyz>& points, std::vector<PJ_COORD>& work)
    {
        work.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            work[i] = proj_coord(points[i].x, points[i].y, points[i].z, 0);
        proj_trans_array(m_pj, PJ_FWD, work.size(), work.data());
    }

private:
    PJ_CONTEXT* m_context;
    PJ* m_pj;
};

/// Bilinear interpolation straight from the mapped GTX file.
class DirectGtx
{
public:
    explicit DirectGtx(const std::string& grid)
    {
        const int fd = ::open(grid.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size < 40) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        ::close(fd);
        if (map == MAP_FAILED)
            return;
        m_map = static_cast<const unsigned char*>(map);
        m_size = static_cast<std::size_t>(st.st_size);
        m_lat0 = Double(0) * deg;
        m_lon0 = Double(8) * deg;
        m_dlat = Double(16) * deg;
        m_dlon = Double(24) * deg;
        m_rows = Int(32);
        m_columns = Int(36);
    }
    ~DirectGtx()
    {
        if (m_map)
            ::munmap(const_cast<unsigned char*>(m_map), m_size);
    }
    double height(const xyz& p) const
    {
        double u = (p.x - m_lon0) / m_dlon;
        if (u < 0)
            u += 2 * M_PI / m_dlon;
        const double v = (p.y - m_lat0) / m_dlat;
        const auto i = static_cast<std::int64_t>(u);
        const auto j = std::min<std::int64_t>(static_cast<std::int64_t>(v), m_rows - 2);
        const double fu = u - i, fv = v - j;
        const std::int64_t i0 = i % m_columns, i1 = (i + 1) % m_columns;
        const double a = Node(i0, j), b = Node(i1, j), c = Node(i0, j + 1), d = Node(i1, j + 1);
        return p.z - ((a + (b - a) * fu) * (1 - fv) + (c + (d - c) * fu) * fv);
    }

private:
    std::uint64_t Bits(std::size_t at, std::size_t n) const
    {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < n; ++k)
            value = value << 8 | m_map[at + k];
        return value;
    }
    double Double(std::size_t at) const { return std::bit_cast<double>(Bits(at, 8)); }
    std::int64_t Int(std::size_t at) const { return static_cast<std::int32_t>(Bits(at, 4)); }
    double Node(std::int64_t column, std::int64_t row) const
    {
        return std::bit_cast<float>(static_cast<std::uint32_t>(Bits(40 + 4 * (row * m_columns + column), 4)));
    }
    const unsigned char* m_map = nullptr;
    std::size_t m_size = 0;
    double m_lat0 = 0, m_lon0 = 0, m_dlat = 1, m_dlon = 1;
    std::int64_t m_rows = 0, m_columns = 0;
};

/// The height of one point through the operation; false where it has none.
bool OurHeight(grid_height_operation& op, coordinate& c, const xyz& p, double& z)
{
    c.point = p;
    try {
        z = op.apply_forward(c).point.z;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

/// Every point's value against libproj's; false (and why) when one differs.
bool SameValues(grid_height_operation& op, Proj& proj, const std::vector<xyz>& points)
{
    std::vector<PJ_COORD> work;
    proj.heights(points, work);
    coordinate c("", kinds::geographic_radian, xyz{});
    double worst = 0.0;
    std::size_t answered = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        double z = 0.0;
        const bool ours = OurHeight(op, c, points[i], z);
        const bool theirs = work[i].xyz.z != HUGE_VAL;
        if (ours != theirs) {
            std::printf("  point %zu (%.9f, %.9f): %s answers, %s does not\n", i, points[i].x / deg,
                        points[i].y / deg, ours ? "ours" : "libproj", ours ? "libproj" : "ours");
            return false;
        }
        if (ours) {
            ++answered;
            worst = std::max(worst, std::abs(z - work[i].xyz.z));
        }
    }
    std::printf("  %zu of %zu points answered, largest difference to libproj %.3g m\n", answered, points.size(),
                worst);
    return worst <= 1e-6;
}

/// FNV-1a of the bits of every height (and of which points have none).
std::uint64_t HeightDigest(grid_height_operation& op, const std::vector<xyz>& points)
{
    KveTest::Fnv1aDigest digest;
    coordinate c("", kinds::geographic_radian, xyz{});
    for (const xyz& p : points) {
        double z = 0.0;
        const bool answered = OurHeight(op, c, p, z);
        digest.Add(answered);
        if (answered)
            digest.Add(std::bit_cast<std::uint64_t>(z));
    }
    return digest.Value();
}

/// The same digest of the heights given by one call for all the points
/// (which throws for none, as apply_forward does not).
std::uint64_t BatchDigest(grid_height_operation& op, const std::vector<xyz>& points)
{
    std::vector<xyz> work(points);
    std::vector<std::uint16_t> states(points.size());
    op.forward_points(kinds::geographic_radian, work.data(), work.size(), states.data());
    KveTest::Fnv1aDigest digest;
    for (const xyz& p : work) {
        digest.Add(true);
        digest.Add(std::bit_cast<std::uint64_t>(p.z));
    }
    return digest.Value();
}

/// Point `p` taken once the point before it (of height `before`) is
/// complete: nothing of `p` begins while the nodes of that point are read.
inline xyz After(const xyz& p, double before)
{
#if defined(__x86_64__)
    // A fence waits for every instruction before it to complete.
    asm volatile("lfence" : : "x"(before) : "memory");
    return p;
#else
    return {p.x + before * 0.0, p.y, p.z};
#endif
}

/// Ours against the plain bilinear loop on a warm mapping of the same file,
/// interleaved, point by point and all points in one call (as a caller
/// with many points makes it); 1 when the median time of one with a target
/// is over its times the loop's. `point_by_point` and `one_call` are those
/// times (0: printed without a target).
int AgainstFloor(const std::string& title, grid_height_operation& op, const std::string& grid,
                 const std::vector<xyz>& points, double point_by_point, double one_call)
{
    const DirectGtx direct(grid);
    const std::uint64_t bytes = points.size() * sizeof(xyz);
    const KveBench::Contender floor{"bilinear on the mapping", [&] {
                                        double sum = 0.0;
                                        for (const xyz& p : points)
                                            sum += direct.height(p);
                                        volatile double keep = sum;
                                        (void)keep;
                                        return bytes;
                                    }};
    // Every page the loop reads is touched before the rounds.
    floor.run();
    const KveBench::Contender fenced{"bilinear on the mapping, one point at a time", [&] {
                                         double sum = 0.0, z = 0.0;
                                         for (const xyz& p : points) {
                                             z = direct.height(After(p, z));
                                             sum += z;
                                         }
                                         volatile double keep = sum;
                                         (void)keep;
                                         return bytes;
                                     }};
    const KveBench::Contender ours{"grid height operation",
                                   [&] {
                                       coordinate c("", kinds::geographic_radian, xyz{});
                                       double sum = 0.0, z = 0.0;
                                       for (const xyz& p : points)
                                           if (OurHeight(op, c, p, z))
                                               sum += z;
                                       volatile double keep = sum;
                                       (void)keep;
                                       return bytes;
                                   },
                                   point_by_point > 0 ? 1.0 / point_by_point : 0.0};
    std::vector<xyz> work(points.size());
    std::vector<std::uint16_t> states(points.size());
    const KveBench::Contender batch{"grid height operation, one call",
                                    [&] {
                                        std::copy(points.begin(), points.end(), work.begin());
                                        op.forward_points(kinds::geographic_radian, work.data(), work.size(),
                                                          states.data());
                                        double sum = 0.0;
                                        for (std::size_t i = 0; i < work.size(); ++i)
                                            if (states[i] == state_point)
                                                sum += work[i].z;
                                        volatile double keep = sum;
                                        (void)keep;
                                        return bytes;
                                    },
                                    one_call > 0 ? 1.0 / one_call : 0.0};
    std::printf("%s: %zu points, ours against the warm bilinear floor", title.c_str(), points.size());
    if (point_by_point > 0)
        std::printf(", point by point within %.0f times", point_by_point);
    if (one_call > 0)
        std::printf(", in one call within %.0f times", one_call);
    std::printf("\n");
    return KveBench::RunInterleaved(title + " (ratio: floor time / ours)", floor, {fenced, ours, batch});
}

/// `target` against libproj; `scattered` the times of the floor the random
/// points may take in one call (0: none).
int Compare(const std::string& title, const std::string& grid, std::size_t count, double target, double scattered)
{
    const std::vector<xyz> points = RandomPoints(count);
    Proj proj(grid);
    if (!proj.ok()) {
        std::printf("%s: libproj cannot use %s\n", title.c_str(), grid.c_str());
        return 1;
    }
    grid_height_operation op(kinds::geographic_degree, 0, -1, "gtx", unit_scale, 0.0, grid);
    std::printf("%s: %s, %zu random points\n", title.c_str(), grid.c_str(), count);
    if (!SameValues(op, proj, points)) {
        std::printf("  values differ from libproj's: FAILED\n");
        return 1;
    }
    // Rates are of the points' coordinates (three doubles a point).
    const std::uint64_t bytes = points.size() * sizeof(xyz);
    std::vector<PJ_COORD> work;
    const KveBench::Contender peer{"libproj vgridshift", [&] {
                                       proj.heights(points, work);
                                       return bytes;
                                   }};
    const KveBench::Contender ours{"grid height operation",
                                   [&] {
                                       coordinate c("", kinds::geographic_radian, xyz{});
                                       double sum = 0.0, z = 0.0;
                                       for (const xyz& p : points)
                                           if (OurHeight(op, c, p, z))
                                               sum += z;
                                       volatile double keep = sum;
                                       (void)keep;
                                       return bytes;
                                   },
                                   target};
    int status = KveBench::RunInterleaved(title + " (ratio: libproj time / ours)", peer, {ours});
    constexpr std::size_t digest_points = 1000000;
    const std::vector<xyz> digested = RandomPoints(digest_points);
    const std::uint64_t one_by_one = HeightDigest(op, digested);
    std::printf("  digest of our heights at %zu random points: %016llx\n", digest_points,
                static_cast<unsigned long long>(one_by_one));
    const std::uint64_t track_one_by_one = HeightDigest(op, TrackPoints(digest_points));
    std::printf("  digest along a survey track of %zu points: %016llx\n", digest_points,
                static_cast<unsigned long long>(track_one_by_one));
    if (BatchDigest(op, digested) != one_by_one || BatchDigest(op, TrackPoints(digest_points)) != track_one_by_one) {
        std::printf("  heights given in one call differ from those point by point: FAILED\n");
        status = 1;
    }
    status |= AgainstFloor(title + ", random points", op, grid, points, 0.0, scattered);
    status |= AgainstFloor(title + ", along a survey track", op, grid, TrackPoints(count), 2.0, 2.0);
    return status;
}

} // namespace

int main()
{
    const char* folder = std::getenv("KVE_BENCH_DIR");
    const std::string large = std::string(folder && *folder ? folder : "/tmp") + "/egm96_2p5.gtx";
    const std::string make = std::string(KVE_SOURCE_DIR) + "/scripts/make-geoid-grid.sh '" + large + "'";
    int status = Compare("Geoid look-up, EGM96 15'", "/usr/share/proj/egm96_15.gtx", PointCount(1000000), 1.0, 0.0);
    if (std::system(make.c_str()) != 0) {
        std::printf("the 2.5' grid cannot be made (%s)\n", make.c_str());
        return 1;
    }
    // At most 1.5 times libproj's time.
    status |= Compare("Geoid look-up, EGM96 2.5' (149 MB)", large, PointCount(100000), 1.0 / 1.5, 3.0);
    return status;
}
