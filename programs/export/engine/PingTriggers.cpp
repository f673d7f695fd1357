/*
 * Reads the pings of a point-data file and thins lists of pings down to trigger times.
 * ReadPingFile groups the pings by system; the two selection functions share no state with it and
 * work on whatever lists the caller hands them. Selection by distance needs one KP per time,
 * measured beforehand by the caller.
 */
#include "programs/export/engine/PingTriggers.h"

#include <cmath>

#include "pointdata/ywd2/CPing.h"
#include "pointdata/ywd2/PingIterator.h"
#include "pointdata/ywd2/YWDFileCollection.h"

namespace Kve::Export {

bool ReadPingFile(const std::string& path, PingFile& file) {
  file = PingFile();
  auto collection = CYwdMap::OpenCollection(path);
  if (!collection) return false;
  bool ok = false;
  try {
    CKVETime first, last;
    std::int32_t low = -1, high = -1;
    CYwdMap::SummaryParts parts;
    parts.surveyLine = &file.line;
    ok = ReadYwdFileSummary(*collection, first, last, low, high, file.systems, parts);
    if (ok) {
      Kve::YWD2::PingIterator iterator(collection.get(), nullptr);
      Kve::YWD2::CPing ping;
      std::int32_t system = 0, transducer = 0;
      while (iterator.ReadNext(system, transducer, ping)) {
        const auto at = ping.GetReferencePosition2();
        file.pings[system].push_back({ping.GetTime(), at.x, at.y});
      }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  // Reached after a failed read too, and after the iterator on the raw collection pointer has gone
  // out of scope. A false result can leave `file` partly filled.
  collection->Clear();
  return ok;
}

// With n = 3 the pings at indexes 0, 3 and 6 are taken; pings with an invalid time are counted
// too.
std::vector<CKVETime> PingTimesByCount(const std::vector<PingAt>& pings, std::int32_t n) {
  std::vector<CKVETime> times;
  if (n <= 0) return times;
  std::int64_t counter = -1;
  for (const PingAt& p : pings)
    if (++counter % n == 0) times.push_back(p.time);
  return times;
}

// For 0.25 the roundings give 0, 0.3 and 0.25, so the result is 2.
int DistanceDecimals(double interval) {
  for (int d = 0; d <= 2; ++d) {
    const double scale = std::pow(10.0, d);
    if (std::round(interval * scale) / scale == interval) return d;
  }
  return 3;
}

std::vector<CKVETime> PingTimesByDistance(const std::vector<CKVETime>& times, const std::vector<double>& kps,
                                          double interval, bool& decreasing) {
  std::vector<CKVETime> taken;
  decreasing = false;
  if (times.empty() || times.size() != kps.size() || interval == 0.0) return taken;
  if (kps.front() > kps.back()) {
    interval = -interval;
    decreasing = true;
  }
  const double scale = std::pow(10.0, DistanceDecimals(std::fabs(interval)));
  bool started = false;
  double target = 0.0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    if (!times[i].IsValid()) continue;
    if (!started) {
      started = true;
      taken.push_back(times[i]);
      // KP 12.345 with interval 0.5 rounds to 12.3, so the first target is 12.8.
      target = std::round(kps[i] * scale) / scale + interval;
      continue;
    }
    if (interval > 0 ? kps[i] >= target : kps[i] <= target) {
      taken.push_back(times[i]);
      // Steps on from the target, not from the ping's KP, so overshoot does not add up.
      target += interval;
    }
  }
  return taken;
}

}  // namespace Kve::Export
