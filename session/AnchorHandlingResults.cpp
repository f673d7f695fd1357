/*
 * Stores an anchor-handling result set in an archive and reads it back, and works out tensions and
 * points from the stored lines. The stream carries no field names, so each record's write and read
 * must go through the same fields in the same order. Nested records check their own version byte,
 * and positions travel as one fixed block of raw bytes. Reading fills the object in place, so an
 * exception halfway leaves new values beside old ones.
 */
#include "session/AnchorHandlingResults.h"

#include "session/ArchiveErrors.h"

#include <cstring>

namespace Kve::Anchor
{
namespace
{
// The type of the value decides how many bytes are written, so changing a member's type changes
// the stored layout: an int32 at offset 0 widened to 8 bytes would run into integer2 at offset 4.
// Copying with memcpy puts no alignment demand on the raw buffer.
template <class T>
void Put(unsigned char* raw, std::size_t offset, const T& value)
{
    std::memcpy(raw + offset, &value, sizeof(T));
}

// The destination's type sets the number of bytes taken, so it must match the type that Put stored
// at the same offset.
template <class T>
void Get(const unsigned char* raw, std::size_t offset, T& value)
{
    std::memcpy(&value, raw + offset, sizeof(T));
}

/// Reads a uint32 count and that many elements, appending each as it is
/// read so a damaged count cannot allocate beyond the stored bytes.
template <class T>
void ReadVector(Kve::IArchive& archive, std::vector<T>& elements)
{
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    // Cleared only after the count has been read, so an exception on the count leaves the old
    // elements alone. A count of 0 gives an empty vector.
    elements.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Each element starts from its defaults, so nothing of the previous record can carry over.
        T element;
        element.serialize_from(archive);
        elements.push_back(std::move(element));
    }
}

template <class T>
void WriteVector(Kve::IArchive& archive, const std::vector<T>& elements)
{
    archive.WriteUInt32(static_cast<std::uint32_t>(elements.size()));
    // The 0 has no effect: the element types ignore the version argument and write version 1
    // themselves.
    for (const auto& element : elements)
        element.serialize_to(archive, 0);
}

// Calling back() on an empty vector is undefined, hence the test. The 0 it gives cannot be told
// apart from a real tension of 0.
double LastTension(const CatenaryResult& catenary)
{
    return catenary.vertices.empty() ? 0.0 : catenary.vertices.back().tension;
}
} // namespace

// --- position ---------------------------------------------------------------

void AnchorPosition::WriteRaw(unsigned char* raw) const
{
    // No Put below covers bytes 104 to 107, so without the clearing they would carry leftover
    // stack memory into the archive, and equal positions could be stored as different bytes.
    std::memset(raw, 0, kStoredSize);
    Put(raw, 0, integer1);
    Put(raw, 4, integer2);
    Put(raw, 8, x);
    Put(raw, 16, y);
    Put(raw, 24, z);
    // The last of the seven doubles starts at 32 + 8 * 6 = 80 and ends at byte 87, directly before
    // value88.
    for (std::size_t i = 0; i < values.size(); ++i)
        Put(raw, 32 + 8 * i, values[i]);
    Put(raw, 88, value88);
    Put(raw, 96, value96);
    Put(raw, 108, time.Day());
    Put(raw, 112, time.Seconds());
}

void AnchorPosition::ReadRaw(const unsigned char* raw)
{
    Get(raw, 0, integer1);
    Get(raw, 4, integer2);
    Get(raw, 8, x);
    Get(raw, 16, y);
    Get(raw, 24, z);
    for (std::size_t i = 0; i < values.size(); ++i)
        Get(raw, 32 + 8 * i, values[i]);
    Get(raw, 88, value88);
    Get(raw, 96, value96);
    // Bytes 104 to 107 are not read, so whatever an archive holds there becomes zero when the
    // position is written again.
    TimeRecord record;
    Get(raw, 108, record.day);
    Get(raw, 112, record.seconds);
    time.SetFromTimeRecord(record);
}

void AnchorPosition::serialize_to(Kve::IArchive& archive, unsigned) const
{
    unsigned char raw[kStoredSize];
    WriteRaw(raw);
    // The version byte stands in front of the block and is not counted in kStoredSize.
    archive.WriteUInt8(1).WriteBytes(raw, sizeof raw);
}

void AnchorPosition::serialize_from(Kve::IArchive& archive)
{
    ReadTaggedVersionOne(archive, "AnchorPosition");
    unsigned char raw[kStoredSize];
    // The block is read into a local buffer first, so an exception here leaves the members as they
    // were.
    archive.ReadBytes(raw, sizeof raw);
    ReadRaw(raw);
}

bool AnchorPosition::operator==(const AnchorPosition& o) const
{
    // The doubles are compared exactly, without a tolerance. A position holding a NaN is therefore
    // unequal even to its own copy.
    return integer1 == o.integer1 && integer2 == o.integer2 && x == o.x && y == o.y && z == o.z &&
           values == o.values && value88 == o.value88 && value96 == o.value96 && time == o.time;
}

bool ClearancePoint(const CatenaryResult& catenary, double h, const AnchorPosition& base, Point3& point,
                    double& clearance)
{
    // Both outputs are cleared before the search, so a false result cannot leave a caller with
    // values from an earlier call.
    point = Point3{};
    clearance = 0.0;
    const auto* vertex = catenary.FindClearanceVertex(h);
    if (!vertex)
        return false;
    // Vertices are offsets from the base: a base at (100, 200, -5) and a vertex at (10, 0, -50)
    // give (110, 200, -55).
    point = Point3{base.x + vertex->x, base.y + vertex->y, base.z + vertex->z};
    clearance = vertex->clearance;
    return true;
}

// --- anchor -----------------------------------------------------------------

void AnchorResult::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteUInt8(1).WriteInt32(id).WriteString(name).WriteInt32(mode).WriteInt32(integer1);
    position1.serialize_to(archive, 0);
    position2.serialize_to(archive, 0);
    archive.WriteDouble(catenaryLength);
    time.serialize_to(archive, 0);
    catenary.serialize_to(archive, 0);
    // From here the stream departs from the member order of the class, so follow this method, not
    // the declaration, when changing serialize_from.
    archive.WriteInt32(tugId).WriteString(secondText);
    position3.serialize_to(archive, 0);
    workWireCatenary.serialize_to(archive, 0);
    archive.WriteString(thirdText);
}

void AnchorResult::serialize_from(Kve::IArchive& archive)
{
    // The version is checked before a member changes, so an unsupported one throws with the object
    // still intact.
    ReadTaggedVersionOne(archive, "AnchorResult");
    archive.ReadInt32(id);
    archive.ReadString(name);
    archive.ReadInt32(mode);
    archive.ReadInt32(integer1);
    position1.serialize_from(archive);
    position2.serialize_from(archive);
    archive.ReadDouble(catenaryLength);
    time.serialize_from(archive);
    catenary.serialize_from(archive);
    archive.ReadInt32(tugId);
    archive.ReadString(secondText);
    position3.serialize_from(archive);
    workWireCatenary.serialize_from(archive);
    archive.ReadString(thirdText);
}

bool AnchorResult::operator==(const AnchorResult& o) const
{
    // Lists every member of the class; one added there must be added here too, or results that
    // differ only in it would compare equal.
    return id == o.id && name == o.name && secondText == o.secondText && thirdText == o.thirdText &&
           mode == o.mode && integer1 == o.integer1 && position1 == o.position1 && position2 == o.position2 &&
           position3 == o.position3 && catenaryLength == o.catenaryLength && time == o.time &&
           catenary == o.catenary && workWireCatenary == o.workWireCatenary && tugId == o.tugId;
}

double AnchorResult::GetWinchTension() const
{
    return catenary.vertices.empty() ? 0.0 : catenary.vertices.front().tension;
}

double AnchorResult::GetAnchorTension() const { return LastTension(catenary); }
double AnchorResult::GetWorkWireTension() const { return LastTension(workWireCatenary); }

bool AnchorResult::GetClearancePoint(Point3& point, double& clearance) const
{
    // Only mode 4 takes its height from the work wire: one whose last vertex has z -30 gives h =
    // -30. In other modes, or with an empty work wire, h is 0.
    const double h = mode == 4 && !workWireCatenary.vertices.empty() ? workWireCatenary.vertices.back().z : 0.0;
    return ClearancePoint(catenary, h, mode == 3 ? position3 : position1, point, clearance);
}

bool AnchorResult::GetCatenaryEndPoint(Point3& point) const
{
    // Unlike GetClearancePoint, this leaves the point untouched when it returns false.
    if (catenary.vertices.empty())
        return false;
    const auto& last = catenary.vertices.back();
    // With position 1 at z = -2, a last vertex at z = -100 and a clearance of 5, the height
    // becomes -2 - 100 - 5 = -107.
    point = Point3{position1.x + last.x, position1.y + last.y, position1.z + last.z - last.clearance};
    return true;
}

// --- tug --------------------------------------------------------------------

void TugResult::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteUInt8(1).WriteInt32(id).WriteInt32(integer1);
    position.serialize_to(archive, 0);
    archive.WriteDouble(tugLength);
    catenary.serialize_to(archive, 0);
    archive.WriteDouble(real1);
    secondCatenary.serialize_to(archive, 0);
    archive.WriteString(text);
}

void TugResult::serialize_from(Kve::IArchive& archive)
{
    ReadTaggedVersionOne(archive, "TugResult");
    archive.ReadInt32(id);
    archive.ReadInt32(integer1);
    position.serialize_from(archive);
    archive.ReadDouble(tugLength);
    catenary.serialize_from(archive);
    archive.ReadDouble(real1);
    secondCatenary.serialize_from(archive);
    archive.ReadString(text);
}

bool TugResult::operator==(const TugResult& o) const
{
    return id == o.id && integer1 == o.integer1 && position == o.position && tugLength == o.tugLength &&
           catenary == o.catenary && real1 == o.real1 && secondCatenary == o.secondCatenary && text == o.text;
}

bool TugResult::GetClearancePoint(Point3& point, double& clearance) const
{
    return ClearancePoint(secondCatenary, 0.0, position, point, clearance);
}

// --- the whole set ------------------------------------------------------------

void AnchorHandlingResults::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteUInt8(1).WriteUInt32(integer1);
    time.serialize_to(archive, 0);
    // The rig position is stored as a list of one. The reader loops over this count, so it has to
    // stay in the stream.
    archive.WriteUInt32(1);
    position.serialize_to(archive, 0);
    WriteVector(archive, anchors);
    WriteVector(archive, tugs);
    archive.WriteDouble(real1).WriteDouble(real2);
}

void AnchorHandlingResults::serialize_from(Kve::IArchive& archive)
{
    ReadTaggedVersionOne(archive, "AnchorHandlingResults");
    archive.ReadUInt32(integer1);
    time.serialize_from(archive);
    std::uint32_t positions = 0;
    archive.ReadUInt32(positions);
    // With a count of 0 the position keeps its value from before the read. Surplus positions must
    // still be read to reach the anchors behind them.
    for (std::uint32_t i = 0; i < positions; ++i) // the last stored rig position stays
        position.serialize_from(archive);
    ReadVector(archive, anchors);
    ReadVector(archive, tugs);
    archive.ReadDouble(real1);
    archive.ReadDouble(real2);
}

bool AnchorHandlingResults::operator==(const AnchorHandlingResults& o) const
{
    return integer1 == o.integer1 && time == o.time && position == o.position && anchors == o.anchors &&
           tugs == o.tugs && real1 == o.real1 && real2 == o.real2;
}

const AnchorResult* AnchorHandlingResults::FindAnchor(std::int32_t id) const
{
    // With duplicate ids the first anchor wins. The pointer leads into the vector and goes stale
    // once anchors is resized or read again.
    for (const auto& anchor : anchors)
        if (anchor.id == id)
            return &anchor;
    return nullptr;
}

const TugResult* AnchorHandlingResults::FindTug(std::int32_t id) const
{
    for (const auto& tug : tugs)
        if (tug.id == id)
            return &tug;
    return nullptr;
}

} // namespace Kve::Anchor
