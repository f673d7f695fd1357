/*
 * Translates one embedded tide settings record at a time into a strategy, with its sources, in the
 * tide settings container, and returns the strategy's id. Init has to run before Convert, because
 * it supplies the lists and the container and restarts the comparison with the first record.
 * Convert looks for a strategy it may reuse and otherwise creates one, which FillStrategy equips
 * with settings and sources. The strategy enters the container after it was filled, so one that
 * ends up without sources it needs is dropped and yields 0.
 */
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

std::string FileName(const sLegacyTideSettings& r, int i) { return FixedText(r.fileNames[i], 261); }

}  // namespace

void CLegacyTideConverter::Init(const CNodeDefList* nodes, const CObsDefList* observations,
                                float tideTimeout, CTideSettingsContainer* container) {
  m_nodes = nodes;
  m_observations = observations;
  m_tideTimeout = tideTimeout;
  m_container = container;
  firstCall = true;
  sameAsFirst = true;
}

// Numbers are compared exactly and file names as text, so even a tiny difference in a float counts
// as other settings.
bool CLegacyTideConverter::SameAsCached(const sLegacyTideSettings& r) const {
  const sLegacyTideSettings& c = m_first;
  if (r.strategyKind != c.strategyKind || r.intParameter != c.intParameter ||
      r.floatParameter != c.floatParameter || r.closestParameter != c.closestParameter)
    return false;
  for (int i = 0; i < 4; ++i)
    if (r.sourceIds[i] != c.sourceIds[i] || FileName(r, i) != FileName(c, i)) return false;
  return r.computedFloat == c.computedFloat && r.computedInt1 == c.computedInt1 &&
         r.computedInt2 == c.computedInt2;
}

// Accepts a tide observation numbered 0 or higher that has no source in the container yet; an id
// listed twice therefore adds one source. The downcast relies on FillStrategy calling this for
// timed strategies.
bool CLegacyTideConverter::AddObservationSource(std::int32_t id, CTideStrategyBase& strategy) {
  const sObsDef* obs = m_observations->FindObservation(id);
  if (!obs || !IsTideObservation(*obs) || obs->nObsNumber < 0) return false;
  if (m_container->GetSources().FindObservationSource(static_cast<std::uint32_t>(id))) return false;
  auto source = std::make_unique<CTideSourceObservation>();
  source->SetObservationId(static_cast<std::uint32_t>(id));
  // The raw pointer is taken before the move empties the unique_ptr, and the id is read once
  // AddNumbered has run.
  CTideSourceBase* added = source.get();
  m_container->GetSources().AddNumbered(std::move(source));
  static_cast<CTideStrategyWithSources&>(strategy).AddSourceId(added->GetId());
  return true;
}

bool CLegacyTideConverter::FillStrategy(CTideStrategyBase& strategy, std::int32_t kind,
                                        const sLegacyTideSettings& r) {
  const std::int32_t intParameter = r.intParameter;
  const float floatParameter = r.floatParameter;
  if (auto* timed = dynamic_cast<CTideStrategyTimed*>(&strategy)) {
    timed->SetIntegerSetting(intParameter);
    timed->SetRealSetting(floatParameter);
    if (m_tideTimeout > 0.0f) {
      timed->SetTimeOut(m_tideTimeout);
      timed->SetTimeOutEnabled(true);
    }
    if (kind == 1) {
      for (int i = 0; i < 4; ++i) AddObservationSource(r.sourceIds[i], strategy);
    } else if (kind == -2) {
      for (int i = 0; i < 4; ++i) {
        // For files the source ids are node ids, and the path at the same index belongs to that
        // node. Unknown nodes and nodes that already have a file source are passed over.
        const std::int32_t node = r.sourceIds[i];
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
            static_cast<std::uint32_t>(r.closestParameter));
    }
    return timed->GetSourceIdCount() > 0;
  }
  if (auto* computed = dynamic_cast<CTideStrategyComputed*>(&strategy)) {
    computed->SetIntegerSetting(intParameter);
    computed->SetRealSetting(floatParameter);
    computed->SetSecondIntegerSetting(r.computedInt1);
    computed->SetSecondRealSetting(r.computedFloat);
    if (m_tideTimeout > 0.0f) {
      computed->SetTimeOut(m_tideTimeout);
      computed->SetTimeOutEnabled(true);
    }
    computed->SetThirdIntegerSetting(r.computedInt2);
    return true;
  }
  // Kinds -9 and -1 need neither settings nor sources; other kinds that are neither timed nor
  // computed are refused.
  return kind == -9 || kind == -1;
}

std::int32_t CLegacyTideConverter::Convert(const std::uint8_t* bytes) {
  if (!bytes || !m_nodes || !m_observations || !m_container) return 0;
  // Copying the bytes means the caller's buffer needs no particular alignment.
  sLegacyTideSettings record;
  std::memcpy(&record, bytes, sizeof record);
  if (firstCall) {
    m_first = record;
    firstCall = false;
  } else if (sameAsFirst && !SameAsCached(record)) {
    // The flag stays down until the next Init. For records A, A, B, A of kind 1, the second may
    // reuse the first strategy, while the third and fourth both skip the lookup below.
    sameAsFirst = false;
  }
  const std::int32_t kind = record.strategyKind == 0 ? -1 : record.strategyKind;
  if (sameAsFirst || kind == -1 || kind == -9)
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
