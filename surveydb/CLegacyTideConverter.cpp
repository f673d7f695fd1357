#include "surveydb/CLegacyTideConverter.h"

#include <cstring>
#include <memory>

#include "session/CTideSettingsContainer.h"
#include "session/TideSource.h"
#include "session/TideStrategy.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/FixedText.h"
#include "surveydb/TypeCodes.h"

using namespace Kve::Tides;

namespace {

template <typename T>
T Get(const std::uint8_t* p, std::size_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

std::int32_t SourceId(const std::uint8_t* r, int i) { return Get<std::int32_t>(r, 16 + 4 * i); }

std::string FileName(const std::uint8_t* r, int i) {
  return FixedText(reinterpret_cast<const char*>(r + 32 + 261 * i), 261);
}

}  // namespace

void CLegacyTideConverter::Init(const CNodeDefList* nodes, const CObsDefList* observations,
                                float tideTimeout, CTideSettingsContainer* container) {
  m_nodes = nodes;
  m_observations = observations;
  m_tideTimeout = tideTimeout;
  m_container = container;
  m_firstCall = true;
  m_sameAsFirst = true;
}

bool CLegacyTideConverter::SameAsCached(const std::uint8_t* r) const {
  const std::uint8_t* c = m_first.data();
  if (Get<std::int32_t>(r, 0) != Get<std::int32_t>(c, 0) ||
      Get<std::int32_t>(r, 4) != Get<std::int32_t>(c, 4) ||
      Get<float>(r, 8) != Get<float>(c, 8) || Get<std::int32_t>(r, 12) != Get<std::int32_t>(c, 12))
    return false;
  for (int i = 0; i < 4; ++i)
    if (SourceId(r, i) != SourceId(c, i) || FileName(r, i) != FileName(c, i)) return false;
  return Get<float>(r, 1076) == Get<float>(c, 1076) &&
         Get<std::int32_t>(r, 1080) == Get<std::int32_t>(c, 1080) &&
         Get<std::int32_t>(r, 1084) == Get<std::int32_t>(c, 1084);
}

bool CLegacyTideConverter::AddObservationSource(std::int32_t id, CTideStrategyBase& strategy) {
  const sObsDef* obs = m_observations->FindObservation(id);
  if (!obs || !IsTideObservation(*obs) || obs->nObsNumber < 0) return false;
  if (m_container->GetSources().FindObservationSource(static_cast<std::uint32_t>(id))) return false;
  auto source = std::make_unique<CTideSourceObservation>();
  source->SetObservationId(static_cast<std::uint32_t>(id));
  CTideSourceBase* added = source.get();
  m_container->GetSources().AddNumbered(std::move(source));
  static_cast<CTideStrategyWithSources&>(strategy).AddSourceId(added->GetId());
  return true;
}

bool CLegacyTideConverter::FillStrategy(CTideStrategyBase& strategy, std::int32_t kind,
                                        const std::uint8_t* r) {
  const auto intParameter = Get<std::int32_t>(r, 4);
  const auto floatParameter = Get<float>(r, 8);
  if (auto* timed = dynamic_cast<CTideStrategyTimed*>(&strategy)) {
    timed->SetIntegerSetting(intParameter);
    timed->SetRealSetting(floatParameter);
    if (m_tideTimeout > 0.0f) {
      timed->SetTimeOut(m_tideTimeout);
      timed->SetTimeOutEnabled(true);
    }
    if (kind == 1) {
      for (int i = 0; i < 4; ++i) AddObservationSource(SourceId(r, i), strategy);
    } else if (kind == -2) {
      for (int i = 0; i < 4; ++i) {
        const std::int32_t node = SourceId(r, i);
        if (!m_nodes->FindNode(node) ||
            m_container->GetSources().FindFileSourceByNode(static_cast<std::uint32_t>(node)))
          continue;
        auto source = std::make_unique<CTideSourceFile>();
        source->SetNodeId(static_cast<std::uint32_t>(node));
        source->SetFilePath(FileName(r, i));
        CTideSourceBase* added = source.get();
        m_container->GetSources().AddNumbered(std::move(source));
        timed->AddSourceId(added->GetId());
      }
    } else {  // closest
      for (const auto& obs : *m_observations) AddObservationSource(obs->nObsId, strategy);
      if (timed->GetSourceIdCount() > 0)
        static_cast<CTideStrategyClosest&>(strategy).SetSecondIntegerSetting(
            static_cast<std::uint32_t>(Get<std::int32_t>(r, 12)));
    }
    return timed->GetSourceIdCount() > 0;
  }
  if (auto* computed = dynamic_cast<CTideStrategyComputed*>(&strategy)) {
    computed->SetIntegerSetting(intParameter);
    computed->SetRealSetting(floatParameter);
    computed->SetSecondIntegerSetting(Get<std::int32_t>(r, 1080));
    computed->SetSecondRealSetting(Get<float>(r, 1076));
    if (m_tideTimeout > 0.0f) {
      computed->SetTimeOut(m_tideTimeout);
      computed->SetTimeOutEnabled(true);
    }
    computed->SetThirdIntegerSetting(Get<std::int32_t>(r, 1084));
    return true;
  }
  return kind == -9 || kind == -1;
}

std::int32_t CLegacyTideConverter::Convert(const std::uint8_t* record) {
  if (!record || !m_nodes || !m_observations || !m_container) return 0;
  if (m_firstCall) {
    std::memcpy(m_first.data(), record, m_first.size());
    m_firstCall = false;
  } else if (m_sameAsFirst && !SameAsCached(record)) {
    m_sameAsFirst = false;
  }
  std::int32_t kind = Get<std::int32_t>(record, 0);
  if (kind == 0) kind = -1;
  if (m_sameAsFirst || kind == -1 || kind == -9)
    if (const CTideStrategyBase* existing = m_container->GetStrategies().FindStrategyByKind(kind))
      return static_cast<std::int32_t>(existing->GetId());
  std::unique_ptr<CTideStrategyBase> strategy = CreateTideStrategy(kind);
  if (!strategy) return 0;
  strategy->SetName(TideSourceTypeText(kind));
  if (!FillStrategy(*strategy, kind, record)) return 0;
  CTideStrategyBase* added = strategy.get();
  m_container->GetStrategies().AddNumbered(std::move(strategy));
  return static_cast<std::int32_t>(added->GetId());
}
