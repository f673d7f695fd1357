/*
 * Works out, for each export layout of a batch, which time streams its triggers come from, and
 * does the walking only where a count or a filled list is asked for. PlanTriggers goes through the
 * layouts once and turns each trigger kind into stream specs: stepped times, chains of the raw
 * data block, or times collected here and held in memory. A Generation object carries the progress
 * count, the stop question and the error lines through that pass. BuildTriggers makes the plan
 * first and then lets it fill the trigger list. A stop at any point leaves the plan or list empty,
 * never half made.
 */
#include "programs/export/engine/TriggerGeneration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "programs/export/engine/CDiaProgress.h"
#include "programs/export/engine/CQTrigger.h"
#include "programs/export/engine/CRynexExport.h"
#include "programs/export/engine/ExportBatchTypes.h"
#include "programs/export/engine/LayoutUpdateCheck.h"
#include "programs/export/engine/PingTriggers.h"
#include "programs/export/engine/TriggerPlan.h"
#include "surveydb/CNodeDefList.h"
#include "surveydb/CObsDefList.h"
#include "surveydb/CSysDefList.h"
#include "surveydb/DefinitionRecords.h"

std::vector<CKVETime> TimeTriggerTimes(const CKVETime& start, const CKVETime& end, double interval) {
  std::vector<CKVETime> times;
  TimeTriggerTimes(start, end, interval, [&times](const CKVETime& t) { times.push_back(t); });
  return times;
}

TimeSteps::TimeSteps(const CKVETime& start, const CKVETime& end, double interval) {
  // Written as a negated test so that a NaN interval is refused too. Returning here leaves m_ended
  // at its initial true, so Next gives no time at all.
  if (!(interval > 0 && interval <= kLongestTimeStep) || !end.IsValid()) return;
  CKVETime t = start;
  if (t.IsValid()) {
    t = CKVETime::FromTotalSeconds(std::floor(t.TotalSeconds()));
    const auto whole = static_cast<std::int64_t>(interval);
    // An interval below one second has no whole seconds to align to, so its steps begin at the
    // start's own floored second.
    if (whole != 0) {
      // Day 40587 is 1 January 1970 in modified Julian days, which makes this the seconds since
      // 1970.
      const auto unix = static_cast<std::int64_t>((static_cast<double>(t.Day()) - 40587.0) * 86400.0 + t.Seconds());
      // The second modulo keeps the remainder positive for times before 1970: -3 with whole 10
      // gives 7, back to -10. With interval 7.5, whole is 7: a start at second 100 goes back 2 to
      // 98, and the next steps are 105.5 and 113. The first time can therefore lie before the
      // start.
      const std::int64_t back = ((unix % whole) + whole) % whole;
      t = CKVETime::FromTotalSeconds(t.TotalSeconds() - static_cast<double>(back));
    }
  }
  m_first = t.TotalSeconds();
  m_last = end.TotalSeconds();
  m_interval = interval;
  // A damaged time without end (an infinite second) gives no steps.
  m_ended = !std::isfinite(m_first) || !std::isfinite(m_last);
}

// Counting steps instead of adding the interval again and again keeps the
// times on their multiples over a long recording.
bool TimeSteps::Next(CKVETime& time) {
  if (m_ended) return false;
  const double s = m_first + static_cast<double>(m_step) * m_interval;
  // The end itself still counts: from 1000 to 1020 by 10 gives 1000, 1010 and 1020. Past it
  // m_ended is set, so further calls return false and leave the caller's time alone.
  if (s > m_last + 1e-9) {
    m_ended = true;
    return false;
  }
  ++m_step;
  time = CKVETime::FromTotalSeconds(s);
  return true;
}

// Goes through the same TimeSteps that a step stream of a plan uses, so both give identical times.
void TimeTriggerTimes(const CKVETime& start, const CKVETime& end, double interval, const TimeSink& take) {
  TimeSteps steps(start, end, interval);
  for (CKVETime t; steps.Next(t);) take(t);
}

namespace {

// The names are fixed-size fields that may fill their whole width without a closing zero, hence
// the bounded length.
std::string Name(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

// State of one PlanTriggers run. It holds references to the caller's objects, so it must not
// outlive the call. Each method copes with a null progress view.
struct Generation {
  CRynexExportList& list;
  const Kve::Export::CBatch& batch;
  const TriggerSettings& settings;
  CDiaProgress* progress;
  StopQuestion stop;
  void* context;
  double total = 0, done = 0;

  void Step() {
    done += 1;
    if (progress) progress->SetLowerProgress(total, done, true);
  }
  // Without a progress view nothing can stop the run. The stop question is put only after a cancel
  // was seen, and a cancel with no question to ask stops at once.
  bool Stopped() { return progress && progress->CheckCancel(true) && (!stop || stop(context)); }
  void Line(const std::string& text) {
    if (progress) progress->AddLine(text);
  }
  void Error(const std::string& text) {
    Line("\tERROR:\t" + text);
    // Told even when there is no progress view to list the line in, so the run's status does not
    // depend on the view.
    if (settings.errorListed) settings.errorListed();
  }
};

// The point-data file of a ping trigger: the batch's, or the one a
// point-data item of the layout names itself (file selection 4).
std::string PingFilePath(const CRynexExport& object, const Kve::Export::CBatch& batch) {
  std::string path = batch.pointDataFile.path;
  std::error_code ec;
  // Where several items name an existing file, the last one wins. A named file that is not there
  // leaves the path as it was, and the error code overload keeps a failed lookup from throwing.
  for (const auto& item : object.layout.items)
    if (item->itemId == 720 && item->property.source == 4 && !item->property.fileName.empty() &&
        std::filesystem::is_regular_file(item->property.fileName, ec))
      path = item->property.fileName;
  return path;
}

// One progress step per triggering system; false when the user stopped.
bool PingTriggers(Generation& g, const CRynexExport& object, const CQOutput& out, std::vector<CKVETime>& times,
                  std::string& source) {
  const std::string path = PingFilePath(object, g.batch);
  Kve::Export::PingFile file;
  // An unreadable file does not end the loop below: every system still takes its progress step and
  // stop check, it only adds no times.
  const bool read = !path.empty() && Kve::Export::ReadPingFile(path, file);
  for (std::size_t j = 0; j < out.systemIds.size(); ++j) {
    g.Step();
    const std::int32_t id = out.systemIds[j];
    // A code above 0 means every n-th ping, and a missing code means 1. Code 0 selects by
    // distance, with the layout's update rate as the spacing; if that rate is 0 too, the count
    // branch runs with n = 1.
    std::int32_t n = j < out.systemUpdates.size() ? out.systemUpdates[j] : 1;
    double distance = 0.0;
    if (n == 0) {
      n = 1;
      distance = out.updateRate;
    }
    const auto entry = std::find_if(file.systems.begin(), file.systems.end(),
                                    [&](const CYwdMap::NodeEntry& e) { return e.number == id; });
    if (read && entry != file.systems.end()) {
      // Systems of kind 6 find their pings under key 0, all others under their own number.
      const auto found = file.pings.find(entry->kind == 6 ? 0 : id);
      static const std::vector<Kve::Export::PingAt> kNone;
      const std::vector<Kve::Export::PingAt>& pings = found == file.pings.end() ? kNone : found->second;
      source += (source.empty() ? "" : " - ") + entry->name;
      if (distance != 0.0) {
        char every[64];
        std::snprintf(every, sizeof every, ", Every %.2lf MP", distance);
        source += every;
        // The file's own line, else the session's first survey line.
        CSurveyLine* line = &file.line;
        if (line->GetSectionCount() == 0 || line->GetKind() == CSurveyLine::KindPoint) {
          std::vector<CSurveyLine>* session = g.list.Session().surveyLines;
          line = session && !session->empty() ? &session->front() : nullptr;
        }
        // With no usable line or no pings the system adds no times, though its name and spacing
        // are already in the source text.
        if (line && line->GetSectionCount() > 0 && !pings.empty()) {
          // The two lists run in parallel: entry i of both belongs to the same ping.
          std::vector<CKVETime> pingTimes;
          std::vector<double> kps;
          for (const Kve::Export::PingAt& p : pings) {
            pingTimes.push_back(p.time);
            kps.push_back(line->GetKp(p.x, p.y));
          }
          bool decreasing = false;
          const auto taken = Kve::Export::PingTimesByDistance(pingTimes, kps, distance, decreasing);
          if (decreasing) g.Line("\tSurvey recorded with decreasing MP values");
          times.insert(times.end(), taken.begin(), taken.end());
        }
      } else {
        const auto taken = Kve::Export::PingTimesByCount(pings, n);
        times.insert(times.end(), taken.begin(), taken.end());
      }
    }
    if (g.Stopped()) return false;
  }
  // The times were appended system by system, but they become a single held stream, and
  // LayoutTimes merges streams by their heads, which needs each one in time order. Equal times may
  // stay here; LayoutTimes skips them.
  std::sort(times.begin(), times.end(),
            [](const CKVETime& a, const CKVETime& b) { return a.TotalSeconds() < b.TotalSeconds(); });
  return true;
}

// The streams of the layout's triggering system `j`: of each of its
// observations that an item of the layout uses, the streams that carry it.
void AddSystemStreams(const CRynexExportList& list, const CRynexExport& object, const CQOutput& out,
                      std::size_t j, std::vector<TimeStreamSpec>& streams) {
  const BoundDatabase& db = list.Database();
  const std::int32_t x = out.systemIds[j];
  const std::int32_t n = j < out.systemUpdates.size() ? out.systemUpdates[j] : 1;
  const sSysDef* system = db.systems ? db.systems->FindSystem(x) : nullptr;
  // System -3 (PPS) is accepted without a definition in the database. A code of 0 or less gives
  // the system no streams.
  if (!(system || x == -3) || n <= 0 || !db.observations) return;
  for (const auto& obs : *db.observations) {
    if (obs->nSystemId != x) continue;
    bool used = false;
    // Any item on this system makes all of its observations count as used, except item 166, which
    // uses only the observation in its own slot.
    for (const auto& item : object.layout.items)
      if (item->sourceIds[CRynexItem::SlotSystem1] == x &&
          (item->itemId != 166 || item->sourceIds[CRynexItem::SlotObservation1] == obs->nObsId))
        used = true;
    if (!used) continue;
    // Each stream counts its own records, so a code of 5 takes every fifth record of each stream,
    // not of the system as a whole. The spec keeps the pointer, so the list's streams must outlive
    // the plan.
    for (const sObsWrap* w : list.SelectStreams(x, obs->nObsId)) streams.push_back(ChainSpec(w, n));
  }
}

// LayoutTimes thins out the times before this moment only when it is valid; with skipRunIn off a
// default time is handed on instead.
CKVETime RunInEnd(const Kve::Export::CBatch& batch, const TriggerSettings& settings) {
  return settings.skipRunIn ? batch.databaseFile.start : CKVETime();
}

// Seconds from the database's start to its end; 0 when either is unknown.
double SurveyLength(const Kve::Export::CBatch& batch) {
  const CKVETime& start = batch.databaseFile.start;
  const CKVETime& end = batch.databaseFile.end;
  if (!start.IsValid() || !end.IsValid()) return 0;
  const double length = end.TotalSeconds() - start.TotalSeconds();
  // This becomes the reach for a lone run-in time: with a survey of 3600 s, one 600 s before the
  // start may stay and one 4000 s before may not. A length of 0 lets none stay.
  return std::isfinite(length) && length > 0 ? length : 0;
}

}  // namespace

bool ChainLayoutPlan(CRynexExportList& list, std::size_t exportIndex, const Kve::Export::CBatch& batch,
                     const TriggerSettings& settings, LayoutPlan& plan) {
  const CRynexExport& object = *list.GetAt(exportIndex);
  const CQOutput& out = object.layout.header.output;
  if (out.triggerKind != 1 && out.triggerKind != 2) return false;
  plan.exportIndex = static_cast<std::int32_t>(exportIndex);
  plan.runInEnd = RunInEnd(batch, settings);
  plan.loneRunInReach = SurveyLength(batch);
  // Still true: the trigger kind fits, and the plan simply has no streams and counts no triggers.
  if (!list.rawObsMap.Block().IsOpen()) return true;
  if (out.triggerKind == 1) {
    // Fix triggers look at the first code alone; a missing one means every record, and 0 or less
    // means no streams. Streams are appended, so the caller passes a plan that has none yet.
    const std::int32_t firstCode = out.systemUpdates.empty() ? 1 : out.systemUpdates.front();
    if (firstCode > 0)
      for (const sObsWrap* w : list.SelectStreams(-2, 0)) plan.streams.push_back(ChainSpec(w, firstCode));
  } else {
    for (std::size_t j = 0; j < out.systemIds.size(); ++j) AddSystemStreams(list, object, out, j, plan.streams);
  }
  return true;
}

bool PlanTriggers(CRynexExportList& list, const Kve::Export::CBatch& batch, const TriggerSettings& settings,
                  TriggerPlan& plan, CDiaProgress* progress, StopQuestion stop, void* stopContext,
                  std::size_t* count, bool* ordered) {
  Generation g{list, batch, settings, progress, stop, stopContext};
  plan = TriggerPlan();
  for (std::size_t e = 0; e < list.GetCount(); ++e) {
    const CQOutput& out = list.GetAt(e)->layout.header.output;
    // Must match the Step calls below: one per system for kinds 2 and 6, one for other kinds, and
    // two closing steps per layout. A system layout with 3 systems and a time layout make 5 + 3 =
    // 8.
    g.total += (out.triggerKind == 2 || out.triggerKind == 6 ? static_cast<double>(out.systemIds.size()) : 1.0) + 2.0;
  }
  g.Line("\tAnalyzing\t...");
  const BoundDatabase& db = list.Database();
  const auto stopped = [&plan] {
    plan = TriggerPlan();
    return false;
  };
  for (std::size_t e = 0; e < list.GetCount(); ++e) {
    CRynexExport& object = *list.GetAt(e);
    const CQOutput& out = object.layout.header.output;
    const auto E = static_cast<std::int32_t>(e);
    // The reference, which the lambda below captures as well, is used only until the next layout
    // is added.
    LayoutPlan& layout = plan.layouts.emplace_back();
    layout.exportIndex = E;
    layout.runInEnd = RunInEnd(batch, settings);
    layout.loneRunInReach = SurveyLength(batch);
    const auto held = [&layout](std::vector<CKVETime> times) {
      TimeStreamSpec spec;
      // Shared and constant, so that every stream opened from the spec reads the same list without
      // copying it.
      spec.held = std::make_shared<const std::vector<CKVETime>>(std::move(times));
      layout.streams.push_back(std::move(spec));
    };
    std::string source;
    bool named = true;
    const std::int32_t firstCode = out.systemUpdates.empty() ? 1 : out.systemUpdates.front();
    switch (out.triggerKind) {
      case 0: {
        g.Step();
        CKVETime start = batch.databaseFile.start;
        // With the run-in kept, a start at 1000 and 60 run-in seconds begin at 940. With it
        // skipped, aligning can still give one earlier time: start 1003 by 10 gives 1000, which
        // LayoutTimes keeps as the last run-in time if a step follows the start.
        if (!settings.skipRunIn && start.IsValid())
          start = CKVETime::FromTotalSeconds(start.TotalSeconds() - batch.runInSeconds);
        TimeStreamSpec spec;
        spec.kind = TimeStreamSpec::Kind::Step;
        spec.first = start;
        spec.last = batch.databaseFile.end;
        spec.interval = out.updateRate;
        layout.streams.push_back(spec);
        source = "Time";
        break;
      }
      case 1:
        g.Step();
        ChainLayoutPlan(list, e, batch, settings, layout);
        source = "Fix";
        break;
      case 2: {
        // Adds the streams of all systems at once; the loop after it only steps the progress,
        // collects names and reports unknown systems.
        ChainLayoutPlan(list, e, batch, settings, layout);
        for (std::size_t j = 0; j < out.systemIds.size(); ++j) {
          g.Step();
          const std::int32_t x = out.systemIds[j];
          const sSysDef* system = db.systems ? db.systems->FindSystem(x) : nullptr;
          std::string text;
          if (system)
            text = Name(system->szName, sizeof system->szName);
          else if (x == -3)
            text = "PPS";
          else {
            text = "Trigger System Unknown";
            g.Error("Triggering system not defined in database");
          }
          source += (source.empty() ? "" : " - ") + text;
          if (g.Stopped()) return stopped();
        }
        break;
      }
      case 3: case 5: {
        g.Step();
        // Kind 3 counts updates, kind 5 uses the update rate; the last argument of the collecting
        // call tells which. A value of 0 or less skips that call, so it gives no times and no
        // error line.
        const double every = out.triggerKind == 3 ? firstCode : out.updateRate;
        const sNodeDef* node = db.nodes ? db.nodes->FindNode(out.nodeId) : nullptr;
        source = node ? Name(node->szName, sizeof node->szName) : "Trigger Node Unknown";
        // The settings a user corrects, named as the layout file holds them.
        const std::string file = std::filesystem::path(object.layout.header.filePath).filename().string();
        const std::string whose = file.empty() ? std::string("the layout's NodeId1") : "NodeId1 of " + file;
        std::vector<CKVETime> times;
        if (!node) {
          g.Error("Trigger node not defined in database (" + whose + " is " + std::to_string(out.nodeId) + ")");
        } else if (every > 0 && !list.resultsMap.CollectNodeUpdateTimes(E, out.adjustmentId, out.nodeId, every, times,
                                                                        out.triggerKind == 5)) {
          g.Error("Node trigger updates not found (no results of node NodeId1 " + std::to_string(out.nodeId) +
                  " in computation AdjId1 " + std::to_string(out.adjustmentId) + (file.empty() ? "" : " of " + file) +
                  ")");
        }
        held(std::move(times));
        break;
      }
      case 6: {
        std::vector<CKVETime> times;
        if (!PingTriggers(g, object, out, times, source)) return stopped();
        held(std::move(times));
        break;
      }
      default:
        // Events: no times here.
        g.Step();
        // Such a layout stays in the plan without streams and gets no source name.
        named = false;
        break;
    }
    if (named) plan.sourceNames[E] = source;
    g.Step();
    if (g.Stopped()) return stopped();
    g.Step();
    if (g.Stopped()) return stopped();
  }
  if (count) {
    bool inOrder = true;
    if (settings.beforeCount) settings.beforeCount();
    bool countStopped = false;
    *count = plan.Count(list.rawObsMap.Block(), inOrder, settings.counted, [&g] { return g.Stopped(); }, &countStopped);
    if (ordered) *ordered = inOrder;
    // The count has been written by then but covers only the triggers walked before the stop; the
    // false result tells the caller not to use it.
    if (countStopped) return stopped();
  }
  if (progress) progress->SetLowerProgress(g.total, g.total, false);
  if (g.Stopped()) return stopped();
  // Comes after the last stop check, so a stopped run does not switch the view to the batch
  // totals.
  if (progress) {
    progress->SetLowerProgress(1, 0, false);
    progress->SetUpperText("Total");
    progress->SetLowerText("Batch");
    progress->AddLine(std::string(80, '-'));
  }
  return true;
}

bool BuildTriggers(CRynexExportList& list, const Kve::Export::CBatch& batch, const TriggerSettings& settings,
                   CQTriggerList& triggers, CDiaProgress* progress, StopQuestion stop, void* stopContext) {
  TriggerPlan plan;
  // No count is asked for, so the streams are walked just once, by Fill, which empties the list
  // itself when stopped.
  if (!PlanTriggers(list, batch, settings, plan, progress, stop, stopContext)) {
    triggers.RemoveAll();
    return false;
  }
  return plan.Fill(list.rawObsMap.Block(), triggers, [&] {
    return progress && progress->CheckCancel(true) && (!stop || stop(stopContext));
  });
}
