/*
 * Reads, writes, compares and prints the two kinds of tide source, a file and an observation. Each
 * class lets the base handle the id first and then adds its own part, which carries a separate
 * version number. The kind is not stored in these records, so a reader has to pick the class
 * beforehand, for example through CreateTideSource. Loading starts from defaults, which fill the
 * fields an older record lacks.
 */
#include "session/TideSource.h"

#include "session/ArchiveErrors.h"

namespace Kve::Tides
{

void CTideSourceBase::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteInt32(1).WriteUInt32(m_id);
}

void CTideSourceBase::serialize_from(Kve::IArchive& archive)
{
    // Virtual call: the concrete class resets its own fields too before the first byte is read, so
    // a reused object carries nothing over.
    RestoreDefaults();
    ReadVersionOne(archive, "Kve::Tides::CTideSourceBase::serialize_from");
    archive.ReadUInt32(m_id);
}

void CTideSourceBase::Dump(std::ostream& out) const
{
    out << "===================" << std::endl << "CTideSourceBase" << std::endl << "_id: " << m_id << std::endl;
}

// --- file -------------------------------------------------------------------

void CTideSourceFile::RestoreDefaults()
{
    CTideSourceBase::RestoreDefaults();
    m_nodeId = 0;
    m_filePath.clear();
}

void CTideSourceFile::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CTideSourceBase::serialize_to(archive, version);
    // Node id 7 and path "a.tid" give 8 base bytes, 4 for this version, 4 for the node and 4 + 5
    // for the text, 25 in all.
    archive.WriteInt32(1).WriteUInt32(m_nodeId).WriteString(m_filePath);
}

void CTideSourceFile::serialize_from(Kve::IArchive& archive)
{
    CTideSourceBase::serialize_from(archive);
    ReadVersionOne(archive, "Kve::Tides::CTideSourceFile::serialize_from");
    archive.ReadUInt32(m_nodeId);
    archive.ReadString(m_filePath);
}

bool CTideSourceFile::IsSameSource(const CTideSourceBase& other) const
{
    // The pointer form of dynamic_cast gives null for another kind of source, which then counts as
    // different. The id is left out here; IsEqual adds it.
    const auto* file = dynamic_cast<const CTideSourceFile*>(&other);
    return file && file->m_nodeId == m_nodeId && file->m_filePath == m_filePath;
}

bool CTideSourceFile::IsEqual(const CTideSourceBase& other) const
{
    return GetId() == other.GetId() && other.GetKind() == 2 && IsSameSource(other);
}

void CTideSourceFile::Dump(std::ostream& out) const
{
    CTideSourceBase::Dump(out);
    out << "CTideSourceFile" << std::endl
        << "_node_id: " << m_nodeId << std::endl
        << "_file_path: " << m_filePath << std::endl;
}

// --- clipping and filtering parts -------------------------------------------

void CTideSourceClipping::serialize_to(Kve::IArchive& archive, unsigned) const
{
    // Writes version 0 whatever hint the caller passes, unlike the filtering part, which stores
    // the hint itself.
    archive.WriteInt32(0).WriteBool(enabled).WriteDouble(lower).WriteDouble(upper);
}

void CTideSourceClipping::serialize_from(Kve::IArchive& archive)
{
    std::int32_t version = 0; // any version is accepted
    archive.ReadInt32(version);
    archive.ReadBool(enabled);
    archive.ReadDouble(lower);
    archive.ReadDouble(upper);
}

void CTideSourceFiltering::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    archive.WriteInt32(static_cast<std::int32_t>(version)).WriteBool(enabled).WriteInt32(integer).WriteDouble(real);
}

void CTideSourceFiltering::serialize_from(Kve::IArchive& archive)
{
    std::int32_t version = 0; // any version is accepted
    archive.ReadInt32(version);
    archive.ReadBool(enabled);
    archive.ReadInt32(integer);
    archive.ReadDouble(real);
}

// --- observation ------------------------------------------------------------

void CTideSourceObservation::RestoreDefaults()
{
    CTideSourceBase::RestoreDefaults();
    m_observationId = 0;
    // Back to disabled, with bounds -10 and 10 here and settings 2 and 0.2 below; serialize_from
    // relies on this for version 1 records.
    m_clipping = CTideSourceClipping();
    m_filtering = CTideSourceFiltering();
}

void CTideSourceObservation::serialize_to(Kve::IArchive& archive, unsigned version) const
{
    CTideSourceBase::serialize_to(archive, version);
    archive.WriteInt32(2).WriteUInt32(m_observationId);
    m_clipping.serialize_to(archive, 2);
    m_filtering.serialize_to(archive, 2);
}

void CTideSourceObservation::serialize_from(Kve::IArchive& archive)
{
    CTideSourceBase::serialize_from(archive);
    std::int32_t version = 0;
    archive.ReadInt32(version);
    if (version != 1 && version != 2)
        ReportUnsupportedVersion(archive, "Kve::Tides::CTideSourceObservation::serialize_from");
    archive.ReadUInt32(m_observationId);
    // A version 1 record ends here. Reading on would take the bytes of whatever follows as
    // clipping data.
    if (version == 1)
        return;
    m_clipping.serialize_from(archive);
    m_filtering.serialize_from(archive);
}

bool CTideSourceObservation::IsSameSource(const CTideSourceBase& other) const
{
    const auto* observation = dynamic_cast<const CTideSourceObservation*>(&other);
    return observation && observation->m_observationId == m_observationId;
}

bool CTideSourceObservation::IsEqual(const CTideSourceBase& other) const
{
    if (GetId() != other.GetId() || other.GetKind() != 1 || !IsSameSource(other))
        return false;
    // IsSameSource has already proved the type by dynamic_cast, so this static_cast is valid. The
    // doubles are then compared exactly, without tolerance.
    const auto& o = static_cast<const CTideSourceObservation&>(other);
    return m_clipping == o.m_clipping && m_filtering == o.m_filtering;
}

void CTideSourceObservation::Dump(std::ostream& out) const
{
    CTideSourceBase::Dump(out);
    out << "CTideSourceObservation" << std::endl << "_observation_id: " << m_observationId << std::endl;
}

std::unique_ptr<CTideSourceBase> CreateTideSource(std::int32_t kind)
{
    // These numbers have to agree with each class's GetKind and with the literal kinds tested in
    // the IsEqual methods.
    switch (kind)
    {
    case 1: return std::make_unique<CTideSourceObservation>();
    case 2: return std::make_unique<CTideSourceFile>();
    default: return nullptr;
    }
}

} // namespace Kve::Tides
