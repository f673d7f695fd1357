// Triangle meshes, heights and point clouds of a CBfzFile.

#include "cad/draw2d/CBfzFile.h"
#include "geodesy/shifts/spatial_grid.h"

#include <algorithm>
#include <cmath>

using namespace Kve::cad;

namespace
{
using point3 = Kve::vertex3d<double>;

} // namespace

// Gives the meshes in the order of ListObjects. A true result means at least one entry, which the
// callers rely on when they use front(). The pointers are not owned: they refer to objects of the
// file and must not be kept once those objects may change.
bool CBfzFile::layer_meshes(int layerId, std::vector<const triangle_mesh*>& meshes)
{
    meshes.clear();
    bfz_object_info layer;
    // Kind 4 is a layer, so the id of any other object is refused. A layer without a mesh is
    // turned away before the objects are listed.
    if (!Describe(layerId, layer) || layer.kind != 4 || !layer.has_mesh)
        return false;
    std::vector<bfz_object_info> all;
    ListObjects(3, all);
    for (const bfz_object_info& info : all)
        if (info.layer_id == layerId)
            if (const primitive* p = FindById(info.id))
                meshes.push_back(p->as_triangle_mesh());
    return !meshes.empty();
}

// With `firstOnly` the whole mesh object is copied, its id included. Otherwise the result holds
// just joined vertices and triangles, and the rest is that of a new mesh. On failure `mesh` is
// untouched.
bool CBfzFile::GetTriangleMesh(int layerId, triangle_mesh& mesh, bool firstOnly)
{
    std::vector<const triangle_mesh*> meshes;
    if (!layer_meshes(layerId, meshes))
        return false;
    if (firstOnly) {
        mesh = *meshes.front();
        return true;
    }
    triangle_mesh merged;
    for (const triangle_mesh* m : meshes) {
        // Taken before the vertices are appended, because it is the place where this mesh begins.
        // If 4 vertices are already there, triangle {0, 1, 2} becomes {4, 5, 6}. Equal vertices of
        // different meshes are not joined.
        const auto offset = static_cast<std::uint32_t>(merged.vertices.size());
        merged.vertices.insert(merged.vertices.end(), m->vertices.begin(), m->vertices.end());
        for (const auto& t : m->triangles)
            merged.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
    }
    mesh = merged;
    return true;
}

bool CBfzFile::FirstMeshInLayer(int layerId, int& meshId)
{
    std::vector<const triangle_mesh*> meshes;
    if (!layer_meshes(layerId, meshes))
        return false;
    meshId = static_cast<int>(meshes.front()->id);
    return true;
}

bool CBfzFile::MeshesInLayer(int layerId, std::vector<int>& meshIds)
{
    // Cleared before the lookup, so a failed call leaves an empty list and not the previous ids.
    meshIds.clear();
    std::vector<const triangle_mesh*> meshes;
    if (!layer_meshes(layerId, meshes))
        return false;
    for (const triangle_mesh* m : meshes)
        meshIds.push_back(static_cast<int>(m->id));
    return true;
}

// The triangles are found through a bucket index of the mesh, built anew on
// every call; a cell lists its triangles in index order.
bool CBfzFile::height_in_mesh(const triangle_mesh& mesh, double x, double y, double& z)
{
    if (mesh.vertices.empty() || mesh.triangles.empty())
        return false;
    double minX = mesh.vertices[0].x, maxX = minX, minY = mesh.vertices[0].y, maxY = minY;
    for (const point3& v : mesh.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // An infinite coordinate, or a NaN in the first vertex, makes this sum non-finite. No usable
    // grid could be laid over such bounds.
    if (!std::isfinite(minX + maxX + minY + maxY))
        return false;
    // The margin of 1.0 is the one used for the grid below, so a position that passes lies within
    // the grid's bounds.
    if (x < minX - 1.0 || x > maxX + 1.0 || y < minY - 1.0 || y > maxY + 1.0)
        return false;
    // About sixteen triangles a cell; the cell count is capped so that a
    // huge mesh cannot ask for an unbounded index.
    const float root = std::sqrt(static_cast<float>(mesh.triangles.size()) * 0.0625f);
    // With 1600 triangles the root is 10, giving 11 cells a side. The added 1 keeps at least one
    // cell for a tiny mesh: a single triangle has the root 0.25, which is cut to 0.
    const auto cells = static_cast<std::uint32_t>(std::min(root, 4096.0f)) + 1;
    const Kve::geo2::spatial_grid index(mesh, minX - 1.0, minY - 1.0, maxX + 1.0, maxY + 1.0, cells, cells);
    const std::size_t count = mesh.vertices.size();
    // The first triangle that gives a height ends the search. Where triangles overlap, the order
    // in the mesh decides, not the greater height.
    for (const std::uint32_t k : index.candidates(x, y)) {
        const auto& t = mesh.triangles[k];
        // A triangle that refers to a missing vertex is skipped, since its corners could not be
        // read.
        if (t[0] >= count || t[1] >= count || t[2] >= count)
            continue;
        const point3* corners[3] = {&mesh.vertices[t[0]], &mesh.vertices[t[1]], &mesh.vertices[t[2]]};
        if (!Kve::geo2::point_in_triangle(x, y, *corners[0], *corners[1], *corners[2], 0.05))
            continue;
        const point3& p0 = *corners[0];
        const double ux = corners[1]->x - p0.x, uy = corners[1]->y - p0.y, uz = corners[1]->z - p0.z;
        const double vx = corners[2]->x - p0.x, vy = corners[2]->y - p0.y, vz = corners[2]->z - p0.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Equal corners or corners in one line give a zero normal, and dividing by its length
        // would yield NaN.
        if (length == 0.0)
            continue;
        nx /= length;
        ny /= length;
        nz /= length;
        // A triangle standing on edge has no single height here.
        if (std::fabs(nz) < 1e-12)
            continue;
        // Solves the plane equation for z. With corners (0, 0, 10), (10, 0, 20) and (0, 10, 10)
        // the normal is about (-0.707, 0, 0.707), and the position (2, 3) gets the height 12.
        z = (nx * p0.x + ny * p0.y + nz * p0.z - nx * x - ny * y) / nz;
        return true;
    }
    return false;
}

// Copies and joins the meshes of the layer on each call, so the cost grows with the whole layer.
// HeightAtMesh avoids that copy when the mesh is known. If meshes overlap, the one listed earlier
// comes first in the joined triangles.
bool CBfzFile::HeightAt(int layerId, double x, double y, double& z)
{
    triangle_mesh merged;
    if (!GetTriangleMesh(layerId, merged, false))
        return false;
    return height_in_mesh(merged, x, y, z);
}

bool CBfzFile::HeightAtMesh(int meshId, double x, double y, double& z)
{
    const primitive* p = FindById(meshId);
    const triangle_mesh* mesh = p != nullptr ? p->as_triangle_mesh() : nullptr;
    return mesh != nullptr && height_in_mesh(*mesh, x, y, z);
}

bool CBfzFile::GetPointCloud(int id, std::vector<Kve::vertex3d<double>>& points)
{
    const primitive* p = FindById(id);
    const point_cloud* cloud = p != nullptr ? p->as_point_cloud() : nullptr;
    if (cloud == nullptr)
        return false;
    // The caller gets a copy and may change it without touching the cloud in the file.
    points = cloud->points;
    return true;
}

// The result 0 stands for an empty cloud as well as for an id that is unknown or not a point
// cloud.
int CBfzFile::PointCloudSize(int id)
{
    const primitive* p = FindById(id);
    const point_cloud* cloud = p != nullptr ? p->as_point_cloud() : nullptr;
    return cloud != nullptr ? static_cast<int>(cloud->points.size()) : 0;
}

// Kind 6 selects point clouds. The first one listed for the layer wins, and `cloudId` is left
// unchanged when there is none.
bool CBfzFile::FirstPointCloudInLayer(int layerId, int& cloudId)
{
    bfz_object_info layer;
    if (!Describe(layerId, layer) || layer.kind != 4)
        return false;
    std::vector<bfz_object_info> clouds;
    ListObjects(6, clouds);
    for (const bfz_object_info& info : clouds)
        if (info.layer_id == layerId) {
            cloudId = info.id;
            return true;
        }
    return false;
}
