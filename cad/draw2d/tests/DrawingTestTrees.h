/*
 * Builds one root group with a single layer that holds a line, an area, a point, a point cloud and
 * a triangle mesh, so that one tree takes a drawing run through all five kinds. Attributes go into
 * maps by value type, under keys made by fourcc or plain integers. The tree is returned by value,
 * so callers can change theirs freely.
 */
#pragma once
// CAD trees for drawing tests, previews and fuzz seeds.

#include <memory>

#include "cad/model/FourCharCode.h"
#include "cad/model/Objects.h"

namespace KveTest
{
using namespace Kve::cad;

/// The preview fixture: a harbour of 200 x 120 m with a quay line, a basin
/// area, a labelled point, soundings and a shaded design mesh.
inline group preview_tree()
{
    group root;
    auto layer = std::make_unique<group>();
    layer->texts[fourcc("name")] = "Harbour";
    auto quay = std::make_unique<line>();
    quay->add_line().vertices = {{0, 0}, {200, 0}, {200, 120}};
    quay->colours[fourcc("lcol")] = {0.8f, 0.0f, 0.0f, 1.0f};
    quay->reals[fourcc("lwid")] = 0.002;
    quay->texts[fourcc("text")] = "Quay 4";
    quay->reals[fourcc("fsiz")] = 14.0;
    layer->add(std::move(quay));

    auto basin = std::make_unique<area>();
    basin->edges.emplace_back();
    auto ring = std::make_unique<geom::line>();
    // Four corners for the ring, without repeating the first one at the end.
    ring->vertices = {{20, 20}, {90, 20}, {90, 100}, {20, 100}};
    basin->edges.back().geometry.push_back(ring.release());
    basin->colours[fourcc("fcol")] = {0.3f, 0.6f, 0.9f, 0.6f};
    basin->texts[fourcc("text")] = "Basin";
    layer->add(std::move(basin));

    auto& buoy = layer->add_point({150, 90, 0});
    buoy.integers[fourcc("icid")] = 1;
    buoy.colours[fourcc("lcol")] = {0.0f, 0.6f, 0.0f, 1.0f};
    buoy.texts[fourcc("text")] = "B12";

    auto soundings = std::make_unique<point_cloud>();
    soundings->points = {{120, 30, -8.25}, {140, 30, -9.5}, {160, 30, -11.75}};
    soundings->integers[1021] = 1;
    soundings->integers[1024] = 1;
    layer->add(std::move(soundings));

    auto mesh = std::make_unique<triangle_mesh>();
    mesh->vertices = {{110, 50, -5}, {190, 50, -15}, {110, 80, -10}, {190, 80, -12}};
    // The indices count from 0 into vertices; both triangles share the edge 1-2 and run the same
    // way round.
    mesh->triangles = {{0, 1, 2}, {1, 3, 2}};
    // The stops at -15 and -5 match the lowest and highest vertex, so the end colours are not
    // reached. Vertex 2 at -10 falls halfway between blue and green.
    mesh->texts[fourcc("cscl")] = "00FFFF|-15:0000FF|-5:00FF00|FFFF00";
    layer->add(std::move(mesh));
    root.add(std::move(layer));
    return root;
}

} // namespace KveTest
