#pragma once
// The two published sets of tide results, each an owning list read and
// written as a whole: int32 version 1, uint32 count, then the records in list
// order (no kind number). Two containers are equal when they have the same
// size and every result has an equal result of the same id in the other,
// in any order.

#include "session/CTideSourceResult.h"
#include "session/CTideStrategyResult.h"
#include "session/CUniquePtrContainer.h"

namespace Kve::Tides
{

class CTideSourceResultsContainer : public Kve::ISerializable, public Kve::CUniquePtrContainer<CTideSourceResult>
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    /// Keeps the results read before a failure.
    void serialize_from(Kve::IArchive& archive) override;

    /// The first result of this source, or null.
    CTideSourceResult* FindResult(std::int32_t sourceId) const;
    /// Deletes every result of this source; true when any was deleted.
    bool Remove(std::int32_t sourceId);
    bool IsEqual(const CTideSourceResultsContainer& other) const;
    bool IsDifferent(const CTideSourceResultsContainer& other) const { return !IsEqual(other); }
};

class CTideStrategyResultsContainer : public Kve::ISerializable,
                                      public Kve::CUniquePtrContainer<CTideStrategyResult>
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    /// Keeps the results read before a failure.
    void serialize_from(Kve::IArchive& archive) override;

    /// The first result of this node (object) and strategy, or null.
    CTideStrategyResult* FindResult(std::uint32_t nodeId, std::uint32_t strategyId) const;
    /// Deletes every result of this node and strategy; true when any was deleted.
    bool Remove(std::uint32_t nodeId, std::uint32_t strategyId);
    bool IsEqual(const CTideStrategyResultsContainer& other) const;
    bool IsDifferent(const CTideStrategyResultsContainer& other) const { return !IsEqual(other); }
};

} // namespace Kve::Tides
