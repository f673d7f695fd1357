/*
 * Saves, loads, searches and compares two owning lists of tide results, one keyed by source id,
 * the other by node id plus strategy id. Both containers go through the same three templates for
 * framing, reloading and comparing; their own methods add the record type, the name handed to the
 * version check and the key lookup. A load replaces the former contents, so pointers obtained from
 * FindResult must not be kept across it.
 */
#include "session/TideResultsContainers.h"

#include "session/ArchiveErrors.h"

#include <algorithm>

namespace Kve::Tides
{
namespace
{
template <class Container>
void WriteAll(Kve::IArchive& archive, const Container& container)
{
    // The 1 is the version ReadAll expects, and the count tells it where the list ends: an empty
    // container still writes 1 and 0.
    archive.WriteInt32(1).WriteUInt32(static_cast<std::uint32_t>(container.Count()));
    for (const auto& result : container)
        result->serialize_to(archive, 0);
}

template <class Result, class Container>
void ReadAll(Kve::IArchive& archive, Container& container, const char* reader)
{
    // Cleared before the version check, so the old results are gone even when the data is then
    // refused.
    container.Clear();
    ReadVersionOne(archive, reader);
    std::uint32_t count = 0;
    archive.ReadUInt32(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        auto result = std::make_unique<Result>();
        result->serialize_from(archive);
        // Added after its own read has returned: if that read throws, the unique_ptr destroys the
        // half-filled result and the list keeps the complete ones before it.
        container.Add(std::move(result));
    }
}

template <class Container, class Find>
bool SameResults(const Container& a, const Container& b, Find findInOther)
{
    if (a.Count() != b.Count())
        return false;
    for (const auto& result : a)
    {
        // Matched by key rather than position, so lists with ids {5, 9} and {9, 5} can be equal.
        const auto* other = findInOther(*result);
        if (!other || result->IsDifferent(*other))
            return false;
    }
    return true;
}
} // namespace

void CTideSourceResultsContainer::serialize_to(Kve::IArchive& archive, unsigned) const
{
    WriteAll(archive, *this);
}

void CTideSourceResultsContainer::serialize_from(Kve::IArchive& archive)
{
    ReadAll<CTideSourceResult>(archive, *this, "Kve::Tides::CTideSourceResultsContainer::serialize_from");
}

CTideSourceResult* CTideSourceResultsContainer::FindResult(std::int32_t sourceId) const
{
    for (const auto& result : *this)
        if (result->GetSourceId() == sourceId)
            return result.get();
    return nullptr;
}

bool CTideSourceResultsContainer::Remove(std::int32_t sourceId)
{
    // Destroys the matching results, so pointers FindResult returned for them dangle afterwards.
    // std::erase_if returns the number removed; no match gives false.
    return std::erase_if(m_elements, [&](const Pointer& r) { return r->GetSourceId() == sourceId; }) > 0;
}

bool CTideSourceResultsContainer::IsEqual(const CTideSourceResultsContainer& other) const
{
    return SameResults(*this, other, [&](const CTideSourceResult& r) { return other.FindResult(r.GetSourceId()); });
}

void CTideStrategyResultsContainer::serialize_to(Kve::IArchive& archive, unsigned) const
{
    WriteAll(archive, *this);
}

void CTideStrategyResultsContainer::serialize_from(Kve::IArchive& archive)
{
    ReadAll<CTideStrategyResult>(archive, *this, "Kve::Tides::CTideStrategyResultsContainer::serialize_from");
}

CTideStrategyResult* CTideStrategyResultsContainer::FindResult(std::uint32_t nodeId, std::uint32_t strategyId) const
{
    for (const auto& result : *this)
        if (result->GetNodeId() == nodeId && result->GetStrategyId() == strategyId)
            return result.get();
    return nullptr;
}

bool CTideStrategyResultsContainer::Remove(std::uint32_t nodeId, std::uint32_t strategyId)
{
    return std::erase_if(m_elements, [&](const Pointer& r) {
               return r->GetNodeId() == nodeId && r->GetStrategyId() == strategyId;
           }) > 0;
}

bool CTideStrategyResultsContainer::IsEqual(const CTideStrategyResultsContainer& other) const
{
    return SameResults(*this, other, [&](const CTideStrategyResult& r) {
        return other.FindResult(r.GetNodeId(), r.GetStrategyId());
    });
}

} // namespace Kve::Tides
