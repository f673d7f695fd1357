#pragma once
// Ping triggers: the pings of a processed point-data file taken by count
// (the first and then every n-th) or by distance along the survey line.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/CKVETime.h"
#include "geometry/CSurveyLine.h"
#include "layout/CYwdMap.h"

namespace Kve::Export {

struct PingAt {
  CKVETime time;
  double x = 0.0, y = 0.0;
};

// What the ping trigger reads of a point-data file.
struct PingFile {
  CSurveyLine line;
  std::vector<CYwdMap::NodeEntry> systems;  // in the file's order
  std::map<std::int32_t, std::vector<PingAt>> pings;  // by system id, file order
};

// False when the file cannot be opened or read.
bool ReadPingFile(const std::string& path, PingFile& file);

// The first ping and then every n-th (n > 0).
std::vector<CKVETime> PingTimesByCount(const std::vector<PingAt>& pings, std::int32_t n);

// Decimals (0, 1 or 2; else 3) at which the interval is exact.
int DistanceDecimals(double interval);

// Pings with a valid time whose KP reaches the next target, the targets
// `interval` apart from the first valid ping's KP rounded; a line walked
// against its KP direction counts down (`decreasing` set).
std::vector<CKVETime> PingTimesByDistance(const std::vector<CKVETime>& times, const std::vector<double>& kps,
                                          double interval, bool& decreasing);

}  // namespace Kve::Export
