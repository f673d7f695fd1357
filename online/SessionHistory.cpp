/*
 * Keeps the history of survey lines: for each line key a line description and its runs, beside
 * overall statistics and colours. Store and Load mirror each other field by field, and each record
 * starts with its own version, so any change of order or size must be made in both. Load resets
 * the record first and passes a nested failure up as false. Changes to a line's runs go through
 * CHistory, which refreshes the line's flags from them, and the totals rely on those flags.
 */
#include "online/SessionHistory.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "cad/model/Color.h"
#include "cad/model/Palettes.h"
#include "core/CArchive.h"
#include "core/CKVETime.h"
#include "core/MessageNotifier.h"
#include "core/TimeTexts.h"
#include "geometry/CSurveyLine.h"
#include "geometry/PlaneGeometry.h"
#include "online/EventArchive.h"

namespace SessionHistory {

using Kve::Event::ReadCheckedCount;
using Kve::Event::ReadDouble;
using Kve::Event::ReadInt32;
using Kve::Event::ReadText;

namespace {

// One flag for all record classes: the first mismatch clears it, and later ones stay silent until
// ResetVersionMismatchReport sets it again.
std::atomic<bool> s_reportPending{true};

// The version every record starts with; false (after the message) when it is not 0.
bool VersionIsZero(CArchive& ar, const char* className) {
  const std::int32_t version = ReadInt32(ar);
  if (version == 0) return true;
  ReportVersionMismatch(className, 0, version);
  return false;
}

CKVETime TimeOf(const SYSTEMTIME& t) { return CKVETime::FromTimeRecord(TimeRecordFromSystemTime(t)); }

// Compares all eight fields, the weekday included, so two times that differ only in wDayOfWeek are
// unequal.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

// Duration and distance of a run; false when a time is invalid.
bool RunFigures(const CMetaData& run, double& duration, double& distance) {
  // Zeroed before the validity test, so callers may ignore the result and still get 0 for a run
  // with an invalid time.
  duration = distance = 0;
  const CKVETime start = TimeOf(run.Start.Time), end = TimeOf(run.End.Time);
  if (!start.IsValid() || !end.IsValid()) return false;
  duration = CKVETime::Difference(end, start);
  // A start with either coordinate at 0 counts as having no position, and the distance stays 0.
  if (run.Start.Coordinate1 != 0 && run.Start.Coordinate2 != 0)
    distance = SegmentLength(run.Start.Coordinate1, run.Start.Coordinate2, run.End.Coordinate1,
                             run.End.Coordinate2, 0);
  return true;
}

}  // namespace

bool ReportVersionMismatch(const std::string& className, std::int32_t expected, std::int32_t found) {
  // The exchange reads and clears the flag in one step, so of several threads failing together
  // only one shows the message and gets true.
  if (!s_reportPending.exchange(false)) return false;
  char text[512];
  std::snprintf(text, sizeof text,
                "Version mismatch between Controller and this application\nPlease send screencapture of this "
                "message to support@kve-survey.example\nClass CSessionHistory::%s expects v%d, but v%d was "
                "serialized",
                className.c_str(), expected, found);
  Kve::ShowMessage(text, "", Kve::kMbIconError);
  return true;
}

void ResetVersionMismatchReport() { s_reportPending = true; }

void CRecord::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    Store(ar);
  else
    Load(ar);
}

// Takes 88 bytes: 4 for the version, 16 for the time, 4 for Number and 8 doubles of 8.
// CLineHistory::Load counts on this size. The two closing zeros fill places that hold no member.
void CLineEvent::Store(CArchive& ar) const {
  ar << std::int32_t{0};
  ar.Write(&Time, sizeof Time);
  ar << Number << Coordinate1 << Coordinate2 << Value3 << Value4 << Value5 << Value6 << 0.0 << 0.0;
}

bool CLineEvent::Load(CArchive& ar) {
  *this = CLineEvent();
  if (!VersionIsZero(ar, "CLineEvent")) return false;
  ar.ReadExactly(&Time, sizeof Time);
  Number = ReadInt32(ar);
  for (double* v : {&Coordinate1, &Coordinate2, &Value3, &Value4, &Value5, &Value6}) *v = ReadDouble(ar);
  // Reads past the two closing zeros. Without this the next record would take its version from the
  // middle of this one.
  ReadDouble(ar);
  ReadDouble(ar);
  return true;
}

bool CLineEvent::operator==(const CLineEvent& o) const {
  return SameTime(Time, o.Time) && Number == o.Number && Coordinate1 == o.Coordinate1 &&
         Coordinate2 == o.Coordinate2 && Value3 == o.Value3 && Value4 == o.Value4 && Value5 == o.Value5 &&
         Value6 == o.Value6;
}

// The texts go out without a count, so their number is part of the format.
void CMetaData::Store(CArchive& ar) const {
  ar << std::int32_t{0} << Number1 << Kind << Number2;
  Start.Store(ar);
  End.Store(ar);
  for (const auto& t : Texts) ar.WriteString(t);
}

bool CMetaData::Load(CArchive& ar) {
  *this = CMetaData();
  if (!VersionIsZero(ar, "CMetaData")) return false;
  Number1 = ReadInt32(ar);
  Kind = ReadInt32(ar);
  Number2 = ReadInt32(ar);
  if (!Start.Load(ar) || !End.Load(ar)) return false;
  for (auto& t : Texts) t = ReadText(ar);
  return true;
}

bool CMetaData::operator==(const CMetaData& o) const {
  return Number1 == o.Number1 && Kind == o.Kind && Number2 == o.Number2 && Start == o.Start && End == o.End &&
         Texts == o.Texts;
}

// An invalid time or a zero duration gives speed 0. Otherwise a distance of 1200 over a duration
// of 600 gives 2.
void CMetaData::GetDurationDistanceSpeed(double& duration, double& distance, double& speed) const {
  speed = 0;
  RunFigures(*this, duration, distance);
  if (distance != 0 && duration > 0) speed = distance / duration;
}

void CLine::Store(CArchive& ar) const {
  ar << std::int32_t{0} << Number;
  ar.WriteString(Name);
  ar.WriteString(SecondName);
  ar << Attribute << LineKind << Colour << Flags;
}

bool CLine::Load(CArchive& ar) {
  *this = CLine();
  if (!VersionIsZero(ar, "CLine")) return false;
  Number = ReadInt32(ar);
  Name = ReadText(ar);
  SecondName = ReadText(ar);
  Attribute = ReadInt32(ar);
  LineKind = ReadInt32(ar);
  Colour = ReadInt32(ar);
  Flags = ReadInt32(ar);
  return true;
}

bool CLine::operator==(const CLine& o) const {
  return Number == o.Number && Name == o.Name && SecondName == o.SecondName && Attribute == o.Attribute &&
         LineKind == o.LineKind && Colour == o.Colour && Flags == o.Flags;
}

// Number and Flags stay at their defaults, as a survey line supplies neither; UpdateFlags later
// derives Flags from the runs. A null line leaves a default record.
void CLine::FromSurveyLine(const CSurveyLine* line) {
  *this = CLine();
  if (!line) return;
  Name = line->LineName();
  SecondName = line->FileName();
  Attribute = line->LineNumber();
  LineKind = line->GetKind();
  Colour = line->UserValue();
  if (line->IsBfzFile()) {
    // For these files the value is a packed colour with red in the lowest byte, and Colour becomes
    // a palette index instead. 0xFF0000FF gives red 1, green 0, blue 0 and alpha 1 before the
    // nearest entry is looked up.
    const auto rgba = static_cast<std::uint32_t>(line->UserValue());
    Kve::color c;
    c.red = static_cast<float>(rgba & 0xFF) / 255.0f;
    c.green = static_cast<float>(rgba >> 8 & 0xFF) / 255.0f;
    c.blue = static_cast<float>(rgba >> 16 & 0xFF) / 255.0f;
    c.alpha = static_cast<float>(rgba >> 24 & 0xFF) / 255.0f;
    Colour = static_cast<std::int32_t>(Kve::nearest_ega_index(c));
  }
}

// Line number 12, file "a.lin" and name "L1" give "12 a.lin L1". Colour and kind are left out, so
// changing them keeps the line's history, while a renamed line or file starts a new one.
std::string CLine::GetKey() const {
  return std::to_string(Attribute) + " " + SecondName + " " + Name;
}

void CLineHistory::Store(CArchive& ar) const {
  ar << std::int32_t{0};
  Line.Store(ar);
  ar << static_cast<std::int32_t>(Runs.size());
  for (const auto& r : Runs) r.Store(ar);
}

bool CLineHistory::Load(CArchive& ar) {
  *this = CLineHistory();
  if (!VersionIsZero(ar, "CLineHistory")) return false;
  if (!Line.Load(ar)) return false;
  // The smallest run: version and 3 ints, two events of 88 bytes, six empty texts.
  const std::uint32_t count = ReadCheckedCount(ar, 4 + 12 + 2 * 88 + 6);
  // The 198 bytes passed as the least size of a run must follow any change to what CMetaData or
  // CLineEvent store.
  Runs.resize(count);
  for (auto& r : Runs)
    if (!r.Load(ar)) return false;
  return true;
}

// Bit 1 stands for surveyed, 2 for replayed and 4 for re-planned: a surveyed and a replayed run
// give 3. Must run after every change to Runs, because GetSurveyedTotals tests bit 4 and not the
// runs themselves.
void CLineHistory::UpdateFlags() {
  Line.Flags = 0;
  for (const auto& r : Runs) {
    if (r.Kind == Surveyed) Line.Flags |= 1;
    if (r.Kind == Replayed || r.Kind == Replayed2) Line.Flags |= 2;
    if (r.Kind == RePlanned) Line.Flags |= 4;
  }
}

// Searches from the newest run back, as new runs are appended. A re-planned run met first ends the
// search, since surveys before it no longer count. On false the caller's run is untouched.
bool CLineHistory::FindLastSurveyed(CMetaData& run) const {
  for (auto it = Runs.rbegin(); it != Runs.rend(); ++it) {
    if (it->Kind == RePlanned) return false;
    if (it->Kind == Surveyed) {
      run = *it;
      return true;
    }
  }
  return false;
}

void CLineHistory::GetSurveyedTotals(double& duration, double& distance, double& speed) const {
  duration = distance = speed = 0;
  // A re-planned line has to be surveyed anew, so its earlier runs add nothing and all three
  // totals stay 0.
  if (Line.Flags & 4) return;
  for (const auto& r : Runs) {
    if (r.Kind != Surveyed) continue;
    double d = 0, s = 0;
    RunFigures(r, d, s);
    duration += d;
    distance += s;
  }
  // Divides the totals and does not average the runs' speeds: 100 in 100 and 300 in 50 give 400 /
  // 150, about 2.67, not 3.5.
  if (duration > 0) speed = distance / duration;
}

void CLineHistory::RemoveAt(std::size_t index, std::size_t count) {
  // Subtracting avoids the overflow that index + count could have, and the first test keeps the
  // subtraction from wrapping. With 3 runs, index 2 and count 2 throw, as 2 > 1. Flags are not
  // refreshed here; the caller does that.
  if (index > Runs.size() || count > Runs.size() - index)
    throw std::invalid_argument("CLineHistory: run index out of range");
  Runs.erase(Runs.begin() + static_cast<std::ptrdiff_t>(index),
             Runs.begin() + static_cast<std::ptrdiff_t>(index + count));
}

void CStats::Store(CArchive& ar) const {
  ar << std::int32_t{0};
  for (const auto& row : Rows)
    for (double v : row) ar << v;
  ar << MeasuredSpeed << SetSpeed << Selector;
}

bool CStats::Load(CArchive& ar) {
  *this = CStats();
  if (!VersionIsZero(ar, "CStats")) return false;
  for (auto& row : Rows)
    for (double& v : row) v = ReadDouble(ar);
  MeasuredSpeed = ReadDouble(ar);
  SetSpeed = ReadDouble(ar);
  Selector = ReadInt32(ar);
  return true;
}

bool CStats::operator==(const CStats& o) const {
  return Rows == o.Rows && MeasuredSpeed == o.MeasuredSpeed && SetSpeed == o.SetSpeed && Selector == o.Selector;
}

// Row 1 holds distances and row 2 the matching times, with the total in column 0, the done part in
// 1 and the rest in 2. With Rows[1][0] = 1000, Rows[1][2] = 400, elapsed 300 and distance 600, the
// measured speed is 2, the times become 500 and 200, and row 2 gets 60 and 40 percent.
void CStats::Update(double elapsedTime, double distance) {
  Rows[2][1] = elapsedTime;
  MeasuredSpeed = elapsedTime > 0 ? distance / elapsedTime : 0;
  // Selector 0 takes the measured speed, any other value the set one.
  const double speed = Selector == 0 ? MeasuredSpeed : SetSpeed;
  if (speed > 0) {
    Rows[2][0] = Rows[1][0] / speed;
    Rows[2][2] = Rows[1][2] / speed;
  } else {
    Rows[2][0] = Rows[2][2] = 0;
  }
  // Comes last because the percentages of row 2 need the times just estimated. A row whose first
  // column is 0 gets 0 percent instead of a division by zero.
  for (auto& row : Rows) {
    if (row[0] > 0) {
      row[3] = row[1] / row[0] * 100;
      row[4] = row[2] / row[0] * 100;
    } else {
      row[3] = row[4] = 0;
    }
  }
}

std::string CStats::FormatEstimatedTime(int index) const {
  if (index < 0 || index > 4 || Rows[2][static_cast<std::size_t>(index)] == 0) return {};
  // Both ends of the span come from one clock reading, so their difference is exactly the
  // estimate.
  const CKVETime now = CKVETime::FromSystemClockUtc();
  const CKVETime later = now + Rows[2][static_cast<std::size_t>(index)];
  return FormatTimeSpan(SystemTimeFromKveTime(now), SystemTimeFromKveTime(later), 3);
}

void CColors::Store(CArchive& ar) const {
  ar << std::int32_t{0};
  for (auto v : Values) ar << v;
}

bool CColors::Load(CArchive& ar) {
  *this = CColors();
  if (!VersionIsZero(ar, "CColors")) return false;
  for (auto& v : Values) v = ReadInt32(ar);
  return true;
}

// Lines are stored with their keys, and Load files them under the stored key without building it
// again.
void CHistory::Store(CArchive& ar) const {
  ar << std::int32_t{0} << ChangeFlags;
  Stats.Store(ar);
  Colors.Store(ar);
  ar << static_cast<std::int32_t>(Lines.size());
  for (const auto& [key, history] : Lines) {
    ar.WriteString(key);
    history.Store(ar);
  }
}

bool CHistory::Load(CArchive& ar) {
  RemoveAll();
  if (!VersionIsZero(ar, "CHistory")) return false;
  ChangeFlags = ReadInt32(ar);
  if (!Stats.Load(ar) || !Colors.Load(ar)) return false;
  // The smallest entry: an empty key and a line history without runs.
  const std::uint32_t count = ReadCheckedCount(ar, 1 + 34);
  // The 34 bytes of an empty line history are 4 for its version, 26 for a CLine with two empty
  // texts and 4 for the run count. A key that occurs twice keeps the later entry.
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string key = ReadText(ar);
    CLineHistory history;
    if (!history.Load(ar)) return false;
    Lines[key] = std::move(history);
  }
  return true;
}

// Hands out a copy, so changes to it reach the history only when written back, as RemoveEntry
// does.
bool CHistory::GetLineHistory(const CSurveyLine* line, CLineHistory& out) const {
  if (!line) return false;
  CLine l;
  l.FromSurveyLine(line);
  const auto it = Lines.find(l.GetKey());
  if (it == Lines.end()) return false;
  out = it->second;
  return true;
}

void CHistory::AddLineEvent(const CSurveyLine* line, const CMetaData& run) {
  CLine l;
  l.FromSurveyLine(line);
  CLineHistory& history = Lines[l.GetKey()];
  // A closing re-planned mark only says that the line awaits a new run, so the new run replaces
  // it. Adding a second mark therefore leaves just one.
  if (!history.Runs.empty() && history.Runs.back().Kind == RePlanned) history.Runs.pop_back();
  // Takes over the line's present colour and kind but also clears Flags, so UpdateFlags has to
  // follow once the run is in.
  history.Line = l;
  history.Runs.push_back(run);
  history.UpdateFlags();
  MarkChanged();
}

bool CHistory::RemoveEntry(const CSurveyLine* line, int index) {
  CLineHistory history;
  if (!GetLineHistory(line, history) || index < 0 || static_cast<std::size_t>(index) >= history.Runs.size())
    return false;
  history.RemoveAt(static_cast<std::size_t>(index));
  history.UpdateFlags();
  const std::string key = history.GetKey();
  // A line that lost its last run is dropped whole, so no entry without runs is left behind.
  if (history.Runs.empty())
    Lines.erase(key);
  else
    Lines[key] = history;
  MarkChanged();
  return true;
}

void CHistory::RemoveAll() {
  Lines.clear();
  ChangeFlags = 0;
  Stats = CStats();
  Colors = CColors();
}

// ChangeFlags counts too: two histories with the same lines but different flags are unequal.
bool CHistory::operator==(const CHistory& o) const {
  return ChangeFlags == o.ChangeFlags && Stats == o.Stats && Colors == o.Colors && Lines == o.Lines;
}

std::string GetMetaDataTypeName(std::int32_t kind) {
  switch (kind) {
    case Planned: return "Planned";
    case Surveyed: return "Surveyed";
    case Replayed:
    case Replayed2: return "Replayed";
    case RePlanned: return "Re-Planned";
    default: return {};
  }
}

std::int32_t GetMetaDataTextColour(std::int32_t kind) {
  // A range test, so it depends on the numeric order of the kinds from Surveyed to Replayed2.
  return kind >= Surveyed && kind <= Replayed2 ? 0 : -1;
}

std::int32_t GetMetaDataBackColour(std::int32_t kind) {
  // Packs red into the lowest byte, the order FromSurveyLine unpacks: 250, 242, 242 gives
  // 0xF2F2FA.
  auto rgb = [](int r, int g, int b) { return static_cast<std::int32_t>(r | g << 8 | b << 16); };
  if (kind == Surveyed) return rgb(250, 242, 242);
  if (kind == Replayed || kind == Replayed2) return rgb(242, 250, 242);
  return -1;
}

}  // namespace SessionHistory
