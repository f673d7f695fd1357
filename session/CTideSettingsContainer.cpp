/*
 * Writes the strategy and source lists as kind-tagged records and rebuilds them by handing each
 * kind to a factory, so that polymorphic elements come back as their own classes. Strategies must
 * be read before sources, as nothing but the order separates the two lists. The lookups walk a
 * list from the front and return pointers the list still owns, which a Clear or a reload leaves
 * dangling.
 */
#include "session/CTideSettingsContainer.h"

#include "session/ArchiveErrors.h"

namespace Kve::Tides
{
namespace
{
constexpr const char* kReader = "Kve::Tides::CTideSettingsContainer::serialize_from";

template <class List, class Create>
void ReadList(Kve::IArchive& archive, List& list, Create create, const char* baseName)
{
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        std::int32_t kind = 0;
        archive.ReadInt32(kind);
        // The kind is read ahead of the element because it selects the class whose serialize_from
        // parses the rest of the record.
        auto element = create(kind);
        if (!element)
            archive.ReportError(ArchiveErrorCannotCreate,
                                std::string("Failed to create ") + baseName + " in " + kReader);
        element->serialize_from(archive);
        // Numbering waits until the record has been read, since the stored id decides it: ids read
        // as 3, 3, 0 end up as 3, 1, 2.
        list.AddNumbered(std::move(element));
    }
}

template <class List>
void WriteList(Kve::IArchive& archive, const List& list)
{
    archive.WriteUInt32(static_cast<std::uint32_t>(list.Count()));
    for (const auto& element : list)
    {
        archive.WriteInt32(element->GetKind());
        element->serialize_to(archive, 0);
    }
}
} // namespace

CTideStrategyBase* CTideStrategiesContainer::FindStrategyByKind(std::int32_t kind) const
{
    for (const auto& strategy : *this)
        if (strategy->GetKind() == kind)
            return strategy.get();
    return nullptr;
}

CTideSourceFile* CTideSourcesContainer::FindFileSourceByNode(std::uint32_t nodeId) const
{
    // The cast gives null for sources of other classes, so node ids are compared among file
    // sources alone.
    for (const auto& source : *this)
        if (auto* file = dynamic_cast<CTideSourceFile*>(source.get()); file && file->GetNodeId() == nodeId)
            return file;
    return nullptr;
}

CTideSourceObservation* CTideSourcesContainer::FindObservationSource(std::uint32_t observationId) const
{
    for (const auto& source : *this)
        if (auto* obs = dynamic_cast<CTideSourceObservation*>(source.get()); obs && obs->GetObservationId() == observationId)
            return obs;
    return nullptr;
}

void CTideSettingsContainer::Clear()
{
    m_strategies.Clear();
    m_sources.Clear();
}

void CTideSettingsContainer::serialize_to(Kve::IArchive& archive, unsigned) const
{
    archive.WriteInt32(1);
    WriteList(archive, m_strategies);
    WriteList(archive, m_sources);
}

void CTideSettingsContainer::serialize_from(Kve::IArchive& archive)
{
    // Without this, the elements read would be appended to the old ones and renumbered wherever
    // their ids clash.
    Clear();
    ReadVersionOne(archive, kReader);
    ReadList(archive, m_strategies, CreateTideStrategy, "CTideStrategyBase");
    ReadList(archive, m_sources, CreateTideSource, "CTideSourceBase");
}

} // namespace Kve::Tides
