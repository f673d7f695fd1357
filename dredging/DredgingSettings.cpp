#include "dredging/DredgingSettings.h"

#include <tuple>

namespace Kve::Dredging {

bool CDredgingDesign::operator==(const CDredgingDesign& o) const
{
    return std::tie(type, fileName, layerIndex, layerName, manualDepth, toleranceAbove,
                    toleranceBelow, manualDepthIsMinimum) ==
           std::tie(o.type, o.fileName, o.layerIndex, o.layerName, o.manualDepth,
                    o.toleranceAbove, o.toleranceBelow, o.manualDepthIsMinimum);
}

bool CDredgingProductionSettings::operator==(const CDredgingProductionSettings& o) const
{
    return std::tie(integer1, integer2, real1, integer3, choice, table, integer4, real2, integer5,
                    real3) == std::tie(o.integer1, o.integer2, o.real1, o.integer3, o.choice,
                                       o.table, o.integer4, o.real2, o.integer5, o.real3);
}

bool CDredgingEMHoistProviderSettings::operator==(const CDredgingEMHoistProviderSettings& o) const
{
    return std::tie(id, name, integer1, real1, pair, integer2) ==
           std::tie(o.id, o.name, o.integer1, o.real1, o.pair, o.integer2);
}

bool CDredgingEMHoistProviderSettings::ChangedOnlyInValues(
    const CDredgingEMHoistProviderSettings& o) const
{
    const bool sameKeys = std::tie(id, name, integer1, pair) == std::tie(o.id, o.name, o.integer1, o.pair);
    return sameKeys && (real1 != o.real1 || integer2 != o.integer2);
}

bool CDredgingEMHoistSettings::operator==(const CDredgingEMHoistSettings& o) const
{
    return m_providers[0] == o.m_providers[0] && m_providers[1] == o.m_providers[1];
}

void CDredgingEMHoistSettings::Reset()
{
    m_providers[0] = CDredgingEMHoistProviderSettings{1};
    m_providers[1] = CDredgingEMHoistProviderSettings{2};
}

CDredgingEMHoistProviderSettings& CDredgingEMHoistSettings::GetProvider(std::int32_t id)
{
    if (id != 1 && id != 2)
        throw ProviderNotAvailableException{};
    auto& provider = m_providers[id - 1];
    provider.id = id;
    return provider;
}

void CDredgingEMHoistSettings::SetProvider(const CDredgingEMHoistProviderSettings& provider)
{
    GetProvider(provider.id) = provider;
}

void CDredgingEMHoistSettings::GetProviders(std::vector<CDredgingEMHoistProviderSettings>& out) const
{
    out.assign(std::begin(m_providers), std::end(m_providers));
}

bool CMaterial::operator==(const CMaterial& o) const
{
    return std::tie(name, integer1, real1, real2, real3, real4, real5) ==
           std::tie(o.name, o.integer1, o.real1, o.real2, o.real3, o.real4, o.real5);
}

bool CDredgingDumping::operator==(const CDredgingDumping& o) const
{
    return std::tie(material, integer1, real1, real2, integer2, integer3, integer4, integer5, real3,
                    real4, flags) == std::tie(o.material, o.integer1, o.real1, o.real2, o.integer2,
                                              o.integer3, o.integer4, o.integer5, o.real3, o.real4,
                                              o.flags);
}

} // namespace Kve::Dredging
