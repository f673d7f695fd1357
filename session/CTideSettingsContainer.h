#pragma once
// The tide settings: the list of tide strategies followed by the list of tide
// sources. Payload of the survey database's "Tide Definitions" block and of
// the shared buffer "TIDE_SETTINGS_BUFFER".
//
// Stored form: int32 1; uint32 n; n x (int32 kind, strategy record);
//              uint32 m; m x (int32 kind, source record)
// Elements read with id 0, or with an id already in their list, are
// renumbered with the list's smallest free id.

#include "session/CUniquePtrContainer.h"
#include "session/TideSource.h"
#include "session/TideStrategy.h"

namespace Kve::Tides
{

class CTideStrategiesContainer : public Kve::CUniquePtrWithIdContainer<CTideStrategyBase>
{
public:
    /// The first strategy of this kind, or null.
    CTideStrategyBase* FindStrategyByKind(std::int32_t kind) const;
};

class CTideSourcesContainer : public Kve::CUniquePtrWithIdContainer<CTideSourceBase>
{
public:
    /// The first file source of this node, or null.
    CTideSourceFile* FindFileSourceByNode(std::uint32_t nodeId) const;
    /// The first observation source of this observation, or null.
    CTideSourceObservation* FindObservationSource(std::uint32_t observationId) const;
};

class CTideSettingsContainer : public Kve::ISerializable
{
public:
    void serialize_to(Kve::IArchive& archive, unsigned version) const override;
    /// Keeps the elements read completely before a failure.
    void serialize_from(Kve::IArchive& archive) override;

    void Clear();
    CTideStrategiesContainer& GetStrategies() { return m_strategies; }
    const CTideStrategiesContainer& GetStrategies() const { return m_strategies; }
    CTideSourcesContainer& GetSources() { return m_sources; }
    const CTideSourcesContainer& GetSources() const { return m_sources; }

private:
    CTideStrategiesContainer m_strategies;
    CTideSourcesContainer m_sources;
};

} // namespace Kve::Tides
