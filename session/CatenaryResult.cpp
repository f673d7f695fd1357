/*
 * Stores and restores a computed line with its status, and measures it. Reading mirrors writing:
 * the result's own fields, then its status, then a count and that many fixed-size vertex records.
 * The searches and lengths walk the vertices from front to back and rest on
 * CatenaryVertex::OnSeabed, so the order in which vertices were added decides which one is the
 * first touchdown.
 */
#include "session/CatenaryResult.h"

#include "session/ArchiveErrors.h"

#include <cmath>
#include <cstring>

namespace Kve::Anchor
{
namespace
{
// Coordinates are subtracted as floats; the squares and their sum are formed in double, so
// squaring a large difference cannot overflow a float.
double Distance3(const CatenaryVertex& a, const CatenaryVertex& b)
{
    return std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y) +
                     double(b.z - a.z) * (b.z - a.z));
}

void WriteVertex(Kve::IArchive& archive, const CatenaryVertex& v)
{
    // The buffer goes out whole, so this zeroing is what gives the unused bytes 17 to 23 and 36 to
    // 39 a fixed value.
    unsigned char raw[CatenaryVertex::kStoredSize] = {};
    std::memcpy(raw + 0, &v.x, 4);
    std::memcpy(raw + 4, &v.y, 4);
    std::memcpy(raw + 8, &v.z, 4);
    std::memcpy(raw + 12, &v.clearance, 4);
    raw[16] = v.flags;
    std::memcpy(raw + 24, &v.tension, 8);
    std::memcpy(raw + 32, &v.integer1, 4);
    archive.WriteBytes(raw, sizeof raw);
}

// Takes the fields from the offsets WriteVertex uses, so the two must change together. Whatever
// the unused bytes hold is ignored.
CatenaryVertex ReadVertex(Kve::IArchive& archive)
{
    unsigned char raw[CatenaryVertex::kStoredSize];
    archive.ReadBytes(raw, sizeof raw);
    CatenaryVertex v;
    std::memcpy(&v.x, raw + 0, 4);
    std::memcpy(&v.y, raw + 4, 4);
    std::memcpy(&v.z, raw + 8, 4);
    std::memcpy(&v.clearance, raw + 12, 4);
    v.flags = raw[16];
    std::memcpy(&v.tension, raw + 24, 8);
    std::memcpy(&v.integer1, raw + 32, 4);
    return v;
}
} // namespace

// --- status -----------------------------------------------------------------

void CatenaryCalculatorStatus::serialize_to(Kve::IArchive& archive, unsigned) const
{
    // Position alone identifies a value, so a change here needs the same change in serialize_from.
    archive.WriteUInt8(1).WriteInt32(method).WriteInt32(errorCode).WriteString(errorMessage).WriteString(errorDetails);
    archive.WriteDouble(realValue);
    time.serialize_to(archive, 0);
    archive.WriteInt32(touchdownMethod);
}

void CatenaryCalculatorStatus::serialize_from(Kve::IArchive& archive)
{
    ReadTaggedVersionOne(archive, "CatenaryCalculatorStatus");
    archive.ReadInt32(method);
    archive.ReadInt32(errorCode);
    archive.ReadString(errorMessage);
    archive.ReadString(errorDetails);
    archive.ReadDouble(realValue);
    time.serialize_from(archive);
    archive.ReadInt32(touchdownMethod);
}

bool CatenaryCalculatorStatus::operator==(const CatenaryCalculatorStatus& o) const
{
    return method == o.method && errorCode == o.errorCode && errorMessage == o.errorMessage &&
           errorDetails == o.errorDetails && realValue == o.realValue && time == o.time &&
           touchdownMethod == o.touchdownMethod;
}

// --- catenary ---------------------------------------------------------------

void CatenaryResult::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteUInt8(1).WriteInt32(id);
    status.serialize_to(archive, 0);
    archive.WriteUInt32(static_cast<std::uint32_t>(vertices.size()));
    for (const auto& v : vertices)
        WriteVertex(archive, v);
}

void CatenaryResult::serialize_from(Kve::IArchive& archive)
{
    ReadTaggedVersionOne(archive, "CatenaryResult");
    archive.ReadInt32(id);
    status.serialize_from(archive);
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    // Appended as read: a damaged count runs out of bytes before it can
    // allocate for vertices that are not there.
    vertices.clear();
    for (std::uint32_t i = 0; i < count; ++i)
        vertices.push_back(ReadVertex(archive));
}

bool CatenaryResult::operator==(const CatenaryResult& o) const
{
    return id == o.id && status == o.status && vertices == o.vertices;
}

// The pointer leads into vertices and holds only until that vector is changed or destroyed.
const CatenaryVertex* CatenaryResult::FindTouchdownVertex() const
{
    for (const auto& v : vertices)
        if (v.OnSeabed())
            return &v;
    return nullptr;
}

const CatenaryVertex* CatenaryResult::FindClearanceVertex(double h) const
{
    if (vertices.empty())
        return nullptr;
    if (h == 0.0)
        if (const auto* touchdown = FindTouchdownVertex())
            return touchdown;
    const CatenaryVertex* best = &vertices.front();
    for (const auto& v : vertices)
    {
        if (v.clearance < best->clearance)
            best = &v;
        // Tested after the comparison, so the vertex at h still takes part. With h -50, z values
        // -10, -49.95 and -70 and clearances 60, 20 and 0, the second vertex is returned and the
        // third is not looked at.
        if (h != 0.0 && std::fabs(v.z - h) <= 0.09)
            break;
    }
    return best;
}

double CatenaryResult::GetLength(double& onSeabed) const
{
    double length = 0.0;
    onSeabed = 0.0;
    for (std::size_t i = 1; i < vertices.size(); ++i)
    {
        const double d = Distance3(vertices[i - 1], vertices[i]);
        length += d;
        // Both ends must lie on the seabed. Segments of 10, 5 and 5 whose last three vertices are
        // on it give a length of 20, with 10 on the seabed.
        if (vertices[i - 1].OnSeabed() && vertices[i].OnSeabed())
            onSeabed += d;
    }
    return length;
}

double CatenaryResult::GetSuspendedLength(double& horizontal) const
{
    horizontal = 0.0;
    if (vertices.empty() || vertices.front().OnSeabed())
        return 0.0;
    double length = 0.0;
    for (std::size_t i = 1; i < vertices.size(); ++i)
    {
        length += Distance3(vertices[i - 1], vertices[i]);
        // The segment is added before this test, so the one reaching the seabed counts as
        // suspended. Without a seabed vertex the loop runs out and the full length is returned.
        if (vertices[i].OnSeabed())
        {
            // Straight distance in plan from the first vertex, not the sum along the line.
            const double dx = double(vertices[i].x) - vertices.front().x;
            const double dy = double(vertices[i].y) - vertices.front().y;
            horizontal = std::sqrt(dx * dx + dy * dy);
            break;
        }
    }
    return length;
}

} // namespace Kve::Anchor
