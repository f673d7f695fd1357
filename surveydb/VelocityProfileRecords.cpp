/*
 * Converts a sound velocity profile to and from the fixed-size records of a header list. Loading
 * wraps the list in two sub-lists, one per record kind, and hands them to BuildVelocityProfile,
 * which fills the profile from the first profile record and the points carrying its id. Saving
 * removes the old records, sorts, works out which optional columns hold data and writes the
 * profile record followed by its points. The columns are doubles in memory but floats in the
 * records, so a saved and reloaded value is rounded to float.
 */
#include "surveydb/VelocityProfileRecords.h"

#include <array>
#include <cmath>
#include <cstring>

#include "core/CKVETime.h"
#include "core/DmsValue.h"
#include "core/LittleEndian.h"
#include "surveydb/CHdrList.h"

namespace {

using Kve::GetLE;
using Kve::PutLE;
using Kve::Svp::CVelocityProfile;
using Kve::Svp::CVelocityProfileItem;

constexpr float kSecondsCarry = 59.999996f;

DmsValue ReadDms(const std::uint8_t* p) {
  DmsValue v;
  v.degrees = GetLE<std::int32_t>(p, 0);
  v.minutes = GetLE<std::int32_t>(p, 4);
  v.seconds = GetLE<float>(p, 8);
  v.hemisphere = static_cast<char>(p[12]);
  return v;
}

void WriteDms(std::uint8_t* p, double degrees, bool latitude) {
  DmsValue v;
  DegreesToDms(degrees, latitude, v, kSecondsCarry);
  PutLE(p, 0, v.degrees);
  PutLE(p, 4, v.minutes);
  PutLE(p, 8, v.seconds);
  p[12] = static_cast<std::uint8_t>(v.hemisphere);
}

double Column(const CVelocityProfileItem& item, int column) {
  const double values[] = {item.depth,        item.velocity,     item.temperature, item.salinity,
                           item.conductivity, item.density,      item.pressure};
  // Columns count from 1, so 1 is the depth and 7 the pressure; 0 or 8 would read outside the
  // array.
  return values[column - 1];
}

// Both low bits must be set: flags 1 or 2 fail, 3 and 7 pass.
bool Stored(const CVelocityProfileItem& item) { return (item.flags & 3) == 3; }

// Columns 3 to 7 are present when any stored item holds a value there: a
// mean of 0 would drop signed data whose values cancel out.
std::array<bool, 8> PresentColumns(const CVelocityProfile& profile) {
  std::array<bool, 8> present{};
  for (const auto& item : profile.Samples())
    for (int c = 3; c <= 7; ++c)
      if (Column(item, c) != 0.0) present[c] = true;
  return present;
}

std::array<std::uint8_t, kProfileRecordSize> ProfileRecord(const CVelocityProfile& profile,
                                                           const std::array<bool, 8>& present) {
  std::array<std::uint8_t, kProfileRecordSize> r{};
  std::uint8_t* p = r.data();
  PutLE(p, 0, profile.profileId);
  const CKVETime t = CKVETime::FromUnixSeconds(profile.GetTime());
  int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0;
  double seconds = 0;
  t.ToDateTime(year, month, day, weekday, hour, minute, seconds);
  const std::int32_t fields[] = {year, month, day, hour, minute};
  for (int i = 0; i < 5; ++i) PutLE(p, 4 + 4 * i, fields[i]);
  PutLE(p, 24, std::floor(seconds));  // milliseconds are dropped, not rounded
  WriteDms(p + 32, profile.latitude, true);
  WriteDms(p + 48, profile.longitude, false);
  PutLE(p, 64, profile.integer1);
  PutLE(p, 68, profile.integer2);
  for (int c = 3; c <= 7; ++c) PutLE<std::int32_t>(p, 72 + 4 * (c - 3), present[c] ? 0 : -1);
  PutLE(p, 92, static_cast<float>(profile.real1));
  PutLE(p, 96, static_cast<float>(profile.real2));
  // At most 27 of the 28 bytes are filled; the last keeps the zero that ends the name when it is
  // read back.
  std::memcpy(p + 100, profile.name.data(), std::min<std::size_t>(profile.name.size(), 27));
  return r;
}

}  // namespace

bool LoadVelocityProfile(CVelocityProfile& profile, const CHdrList& header, bool sort) {
  // Cleared up front, so the caller gets an empty profile even when no profile record is found.
  profile.Clear();
  CHdrSubList profiles(kProfileRecordId, header, kProfileRecordSize);
  CHdrSubList points(kProfilePointRecordId, header, kProfilePointRecordSize);
  return BuildVelocityProfile(profile, profiles, points, sort);
}

bool BuildVelocityProfile(CVelocityProfile& profile, const CHdrSubList& profiles,
                          const CHdrSubList& points, bool sort) {
  // Leaves before Clear, so a direct caller keeps its old profile when this returns false.
  if (profiles.GetCount() == 0) return false;
  const std::uint8_t* p = profiles.GetItem(0);
  // 13:14:15 gives 13 * 3600 + 14 * 60 + 15 = 47655.
  const double secondsOfDay = GetLE<std::int32_t>(p, 16) * 3600.0 +
                              GetLE<std::int32_t>(p, 20) * 60.0 + GetLE<double>(p, 24);
  CKVETime t;
  t.SetDate(GetLE<std::int32_t>(p, 4), GetLE<std::int32_t>(p, 8), GetLE<std::int32_t>(p, 12),
            secondsOfDay);
  profile.Clear();
  profile.profileId = GetLE<std::int32_t>(p, 0);
  const char* name = reinterpret_cast<const char*>(p + 100);
  // Stops at the first zero or after 36 bytes, so a name without a zero can't run past the record.
  profile.name.assign(name, strnlen(name, kProfileRecordSize - 100));
  // In doubles: a damaged date may give any day number.
  profile.SetTime(t.IsValid() ? (static_cast<double>(t.Day()) - CKVETime::MjdUnixEpoch) * 86400.0 + t.Seconds()
                              : 0.0);
  profile.latitude = DmsToDegrees(ReadDms(p + 32));
  profile.longitude = DmsToDegrees(ReadDms(p + 48));
  profile.extra1 = profile.extra2 = 0.0;
  profile.real1 = GetLE<float>(p, 92);
  profile.real2 = GetLE<float>(p, 96);
  profile.integer1 = GetLE<std::int32_t>(p, 64);
  profile.integer2 = GetLE<std::int32_t>(p, 68);
  for (std::size_t i = 0; i < points.GetCount(); ++i) {
    const std::uint8_t* q = points.GetItem(i);
    if (GetLE<std::int32_t>(q, 0) != profile.profileId) continue;
    CVelocityProfileItem item;
    item.flags = 3;
    double* columns[] = {&item.depth,        &item.velocity, &item.temperature, &item.salinity,
                         &item.conductivity, &item.density,  &item.pressure};
    for (int c = 0; c < 7; ++c) *columns[c] = GetLE<float>(q, 4 + 4 * c);
    profile.Samples().push_back(item);
  }
  if (sort) profile.SortByColumn(Kve::Svp::Depth);
  return true;
}

void SaveVelocityProfile(CHdrList& header, CVelocityProfile& profile) {
  // Asks for number 1 again after each removal until the call returns false, so that no old record
  // is left to mix with the new ones.
  while (header.RemoveRecord(kProfileRecordId, 1)) {
  }
  while (header.RemoveRecord(kProfilePointRecordId, 1)) {
  }
  // Sorts the caller's own profile, not a copy, so saving may change its sample order.
  profile.SortByColumn(Kve::Svp::Depth);
  const auto present = PresentColumns(profile);
  const auto record = ProfileRecord(profile, present);
  header.AddRecord(kProfileRecordId, kProfileRecordSize, record.data(), -1);
  std::array<std::uint8_t, kProfilePointRecordSize> previous{};
  for (const auto& item : profile.Samples()) {
    if (!Stored(item)) continue;
    std::array<std::uint8_t, kProfilePointRecordSize> point{};
    PutLE(point.data(), 0, profile.profileId);
    for (int c = 1; c <= 7; ++c)
      if (c <= 2 || present[c]) PutLE(point.data(), 4 * c, static_cast<float>(Column(item, c)));
    // Compares only with the last point written, after rounding to float, so sorted repeats
    // collapse: depths 5, 5, 7 with equal other columns give two records, while a differing
    // velocity at the second 5 keeps all three.
    if (point == previous) continue;
    header.AddRecord(kProfilePointRecordId, kProfilePointRecordSize, point.data(), -1);
    previous = point;
  }
}
