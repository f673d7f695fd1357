// The renderer on the QPainter canvas against the same primitives drawn
// straight with QPainter, in the same run: 10^5 lines, 10^6 cloud points and
// 2 x 10^5 mesh triangles into a 1200 x 800 image. Target: at most twice the
// time of the straight drawing.

#include <random>

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "cad/canvas/QPainterCanvas.h"
#include "cad/draw2d/BoundingBoxVisitor.h"
#include "cad/draw2d/Renderer.h"

namespace
{
namespace d2 = Kve::cad::draw2d;
constexpr int width = 1200;
constexpr int height = 800;
// Pixels per metre. The drawing is therefore 1200 / 3000 = 0.4 m wide and 800 / 3000 = 0.267 m
// high on paper.
constexpr double resolution = 3000.0;

// Coordinates are in pixels with y up. Each triangle holds three indices into vertices, and each
// line holds x0, y0, x1, y1.
struct scene {
    std::vector<std::array<double, 4>> lines;
    std::vector<Kve::vertex<double>> points;
    std::vector<Kve::vertex3d<double>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Built on the first call and then shared, so both benchmarks draw the same shapes. The fixed seed
// repeats the scene from run to run.
const scene& random_scene()
{
    static const scene s = [] {
        scene made;
        std::mt19937 random(40);
        std::uniform_real_distribution<double> x(1.0, width - 1.0), y(1.0, height - 1.0), step(-20.0, 20.0);
        for (int i = 0; i < 100000; ++i) {
            // The end point lies at most 20 pixels away on each axis and is clamped to stay inside
            // the image: x0 = 1190 with a step of 15 ends at 1199, not 1205.
            const double x0 = x(random), y0 = y(random);
            made.lines.push_back({x0, y0, std::clamp(x0 + step(random), 1.0, width - 1.0),
                                  std::clamp(y0 + step(random), 1.0, height - 1.0)});
        }
        for (int i = 0; i < 1000000; ++i)
            made.points.push_back({x(random), y(random)});
        for (int i = 0; i < 200000; ++i) {
            // Taken before the three corners are appended, so it is the index of the first of
            // them. No corner is shared: the third triangle gets 6, 7, 8.
            const auto base = static_cast<std::uint32_t>(made.vertices.size());
            const double x0 = x(random), y0 = y(random);
            made.vertices.emplace_back(x0, y0, 0.0);
            made.vertices.emplace_back(std::clamp(x0 + 3, 1.0, width - 1.0), y0, 0.0);
            made.vertices.emplace_back(x0, std::clamp(y0 + 3, 1.0, height - 1.0), 0.0);
            made.triangles.push_back({base, base + 1, base + 2});
        }
        return made;
    }();
    return s;
}

/// Map units are device pixels, y up.
std::unique_ptr<d2::group> drawing()
{
    const scene& s = random_scene();
    auto root = std::make_unique<d2::group>();
    for (const auto& l : s.lines) {
        auto line = std::make_unique<d2::line>();
        line->vertices = {{l[0], l[1]}, {l[2], l[3]}};
        line->icon_placement = -1;
        // release() is needed because the unique_ptr would otherwise delete the line at the end of
        // this pass.
        root->children.push_back(line.release());
    }
    auto cloud = std::make_unique<d2::point_cloud>();
    for (const auto& p : s.points)
        cloud->points.emplace_back(p.x, p.y, 0.0f);
    root->children.push_back(cloud.release());
    auto mesh = std::make_unique<d2::triangle_mesh>();
    mesh->vertices = s.vertices;
    mesh->triangles = s.triangles;
    root->children.push_back(mesh.release());
    // Runs after the last child is in, and outside the timed loops.
    d2::boundingbox_visitor boxes;
    root->accept(boxes);
    return root;
}

void through_renderer(benchmark::State& state)
{
    const auto tree = drawing();
    QImage image(width, height, QImage::Format_ARGB32);
    // Turns y over while scaling to metres: y = 0 becomes 0.267 m, which the canvas puts at pixel
    // 800, the bottom edge, and y = 800 becomes 0, the top.
    const d2::conformal_matrix toPaper{{1.0 / resolution, 0.0, 0.0, -1.0 / resolution, 0.0, height / resolution}};
    for (auto _ : state) {
        // Clearing is timed here and in the straight drawing alike, so it does not favour either
        // side.
        image.fill(Qt::white);
        // Made anew in each pass, so the cost of setting up the canvas and the renderer is part of
        // the measured time.
        Kve::canvas::qpainter_canvas canvas(&image, {resolution, resolution});
        d2::renderer r(canvas, toPaper, width / resolution, height / resolution);
        r.min_spacing = 0.0;
        tree->accept(r);
        benchmark::DoNotOptimize(image.bits());
    }
}

void straight_qpainter(benchmark::State& state)
{
    const scene& s = random_scene();
    QImage image(width, height, QImage::Format_ARGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // No transform is set on this painter, so the pen width and all coordinates below are
        // device pixels.
        painter.setPen(QPen(Qt::black, 0.45));
        for (const auto& l : s.lines)
            painter.drawLine(QPointF(l[0], height - l[1]), QPointF(l[2], height - l[3]));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // A radius of 0.9 gives dots 1.8 pixels across. The pen is off, as an outline would widen
        // them.
        for (const auto& p : s.points)
            painter.drawEllipse(QPointF(p.x, height - p.y), 0.9, 0.9);
        painter.setPen(QPen(Qt::black, 0.45));
        painter.setBrush(Qt::NoBrush);
        // With the brush off, the mesh is drawn as triangle outlines, not as filled faces.
        for (const auto& t : s.triangles) {
            const QPointF corners[3] = {{s.vertices[t[0]].x, height - s.vertices[t[0]].y},
                                        {s.vertices[t[1]].x, height - s.vertices[t[1]].y},
                                        {s.vertices[t[2]].x, height - s.vertices[t[2]].y}};
            painter.drawPolygon(corners, 3);
        }
        benchmark::DoNotOptimize(image.bits());
    }
}
} // namespace

BENCHMARK(through_renderer)->Unit(benchmark::kMillisecond);
BENCHMARK(straight_qpainter)->Unit(benchmark::kMillisecond);
