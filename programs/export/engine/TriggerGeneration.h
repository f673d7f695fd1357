#pragma once
// Trigger generation: for one batch, the moments at which each export
// object's layout produces a record, by its output's trigger kind, merged
// into one time-ordered list.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "programs/export/engine/TimeSink.h"
#include "programs/export/engine/TriggerPlan.h"

class CRynexExportList;
class CQTriggerList;
class CDiaProgress;
namespace Kve::Export {
class CBatch;
}

struct TriggerSettings {
  // Callers give the run-in choice alone ({true}, {false}).
  TriggerSettings(bool skip = true) : skipRunIn(skip) {}  // NOLINT(google-explicit-constructor)
  bool skipRunIn;  // "SkipRuninRawData"
  // Told of every error line the generation lists (the run then ends with
  // the status of a reported error).
  std::function<void()> errorListed;
  // Layouts whose triggers were counted already, by export index (a walk
  // that had to read the block anyway counted them beside it).
  const std::map<std::int32_t, CountedLayout>* counted = nullptr;
  // Called where the streams are counted: what an earlier count has to
  // tell is told there.
  std::function<void()> beforeCount;
};

// Stop question of a run: true when the user confirms the stop.
using StopQuestion = bool (*)(void* context);

// The times of a time trigger one by one, as TimeTriggerTimes gives them.
class TimeSteps {
 public:
  TimeSteps(const CKVETime& start, const CKVETime& end, double interval);
  bool Next(CKVETime& time);

 private:
  double m_first = 0, m_last = 0, m_interval = 0;
  std::int64_t m_step = 0;
  bool m_ended = true;
};

// The candidate times of a time trigger of `interval` seconds from `start`
// to `end`: on multiples of the interval's whole seconds since 1970.
std::vector<CKVETime> TimeTriggerTimes(const CKVETime& start, const CKVETime& end, double interval);
void TimeTriggerTimes(const CKVETime& start, const CKVETime& end, double interval, const TimeSink& take);

// The streams of each layout's triggers, with the progress steps, stop
// checks and lines of the generation; false when the user stopped. With
// `count`, the streams are walked to count the triggers (TriggerPlan::Count)
// where the generation walked them, before its closing lines: what the
// walks tell (a cut chain) comes where it did.
bool PlanTriggers(CRynexExportList& list, const Kve::Export::CBatch& batch, const TriggerSettings& settings,
                  TriggerPlan& plan, CDiaProgress* progress, StopQuestion stop, void* stopContext,
                  std::size_t* count = nullptr, bool* ordered = nullptr);
// The layout's plan when its triggers come from chains of the block alone
// (fix and system triggers): the streams the generation takes. False for
// other trigger kinds.
bool ChainLayoutPlan(CRynexExportList& list, std::size_t exportIndex, const Kve::Export::CBatch& batch,
                     const TriggerSettings& settings, LayoutPlan& plan);
// Fills `triggers`; false when the user stopped (the list is then emptied).
bool BuildTriggers(CRynexExportList& list, const Kve::Export::CBatch& batch, const TriggerSettings& settings,
                   CQTriggerList& triggers, CDiaProgress* progress, StopQuestion stop, void* stopContext);
