#include "programs/export/engine/OutputNameCache.h"

#include <cstring>
#include <filesystem>
#include <tuple>

#include "core/AnsiText.h"
#include "core/TimeTexts.h"
#include "layout/CQOutput.h"

namespace {

// A file's title as the disk names it (UTF-8, as the output name is built).
std::string FileTitle(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The inputs of a name, lent or held, field by field (the numbers first:
// they are the cheapest to compare).
template <class Inputs>
auto Fields(Inputs& in) {
  return std::tie(in.sequence, in.counter, in.source, in.databasePath, in.mainLine, in.layoutPath, in.projectName,
                  in.jobNumber);
}

}  // namespace

OutputNameCache::Period OutputNameCache::PatternPeriod(const std::string& pattern) {
  // The codes of the time formatting (strftime) by the finest field they
  // show; any other code ("%%" makes the codes after it, "%S", "%T" and the
  // like show seconds, modifiers and unknown codes) is built every time.
  constexpr const char* kDay = "aAbBhCdDeFgGjmuUVwWyYxnt";
  constexpr const char* kHour = "HIklpP";
  constexpr const char* kMinute = "MR";
  Period period = Period::Fixed;
  for (std::size_t at = pattern.find('%'); at != std::string::npos; at = pattern.find('%', at + 2)) {
    if (at + 1 >= pattern.size()) break;  // a "%" at the end is kept as text
    const char code = pattern[at + 1];
    Period p = Period::Every;
    if (std::strchr(kDay, code)) p = Period::Day;
    else if (std::strchr(kHour, code)) p = Period::Hour;
    else if (std::strchr(kMinute, code)) p = Period::Minute;
    if (p > period) period = p;
  }
  return period;
}

OutputNameCache::TimeKey OutputNameCache::KeyOf(const CKVETime& time, Period period) {
  if (period == Period::Fixed) return {};
  if (!time.IsValid()) return {1};
  // A date follows the day number alone before the day's last second
  // (whose milliseconds can round into the next day): a day's records
  // share the fields of its first.
  constexpr double kBeforeLastSecond = CKVETime::SecondsPerDay - 1.0;
  const bool dayOnly = period == Period::Day && time.Seconds() < kBeforeLastSecond;
  if (dayOnly && m_dayKeyValid && time.Day() == m_dayKeyDay) return m_dayKey;
  // The fields the name's time codes are formatted from.
  const SYSTEMTIME t = SystemTimeFromKveTime(time);
  TimeKey key{2, t.wYear, t.wMonth, t.wDay, 0, 0};
  if (period >= Period::Hour) key[4] = t.wHour;
  if (period >= Period::Minute) key[5] = t.wMinute;
  if (dayOnly) {
    m_dayKeyValid = true;
    m_dayKeyDay = time.Day();
    m_dayKey = key;
  }
  return key;
}

bool OutputNameCache::Holds(const CQOutput& out, const TimeKey& key, const OutputNameInputs& in) {
  if (!m_built || m_period == Period::Every || key != m_time || in.sequence != m_inputs.sequence ||
      in.counter != m_inputs.counter || out.folder != m_folder)
    return false;
  if (in.textsStamp != 0 && in.textsStamp == m_textsStamp) return true;
  if (Fields(in) != Fields(m_inputs)) return false;
  m_textsStamp = in.textsStamp;
  return true;
}

const std::string& OutputNameCache::Build(CQOutput& out, const CKVETime& time, const OutputNameInputs& in) {
  const bool samePattern = m_built && out.fileNamePattern == m_pattern;
  const Period period = samePattern ? m_period : PatternPeriod(out.fileNamePattern);
  const TimeKey key = KeyOf(time, period);
  if (samePattern && Holds(out, key, in)) {
    if (!m_path.empty() && out.outputPath != m_path) out.outputPath = m_path;
    return m_path;
  }
  // (the line, the source and the job number are 8-bit texts of the
  // database and the project; the other names are the disk's)
  m_path = out.BuildFileName(time, in.projectName, FileTitle(in.databasePath), Kve::AnsiToUtf8(in.mainLine),
                             FileTitle(in.layoutPath), Kve::AnsiToUtf8(in.source), in.sequence, in.counter,
                             Kve::AnsiToUtf8(in.jobNumber));
  m_built = true;
  m_pattern = out.fileNamePattern;
  m_folder = out.folder;
  m_period = period;
  m_time = key;
  Fields(m_inputs) = Fields(in);
  m_textsStamp = in.textsStamp;
  return m_path;
}
