#pragma once
// The output file name of a layout, built again only when something it is
// built from can have changed: the fields of the name time that the
// pattern's time codes show (its date, hour or minute), the names and the
// counters. Building costs a strftime per time code and a path join, where
// the records of a run mostly share one file.
#include <array>
#include <cstdint>
#include <string>

#include "core/CKVETime.h"

class CQOutput;

// What a name is built from besides the time (borrowed for the call).
struct OutputNameInputs {
  const std::string& projectName;
  const std::string& databasePath;  // its file title names the file
  const std::string& mainLine;
  const std::string& layoutPath;    // its file title names the file
  const std::string& source;
  const std::string& jobNumber;
  std::int32_t sequence;
  std::int32_t counter;
  // A number the caller changes whenever one of the texts above can have
  // changed since its last call with that number: while it stays, the
  // texts are not compared again at every record. 0 compares them always.
  std::uint64_t textsStamp = 0;
};

class OutputNameCache {
 public:
  // What `out.BuildFileName` gives for the time and the inputs (and, as
  // it does, the output's path set to a name that is not empty).
  const std::string& Build(CQOutput& out, const CKVETime& time, const OutputNameInputs& in);

  // How finely a pattern's time codes follow the time: a pattern whose
  // codes are not all known to stay the same within a minute is built for
  // every time.
  enum class Period { Fixed, Day, Hour, Minute, Every };
  static Period PatternPeriod(const std::string& pattern);

 private:
  using TimeKey = std::array<int, 6>;
  TimeKey KeyOf(const CKVETime& time, Period period);
  bool Holds(const CQOutput& out, const TimeKey& key, const OutputNameInputs& in);

  bool m_built = false;
  std::string m_pattern, m_folder;
  Period m_period = Period::Every;
  TimeKey m_time{};
  // The inputs of the name held, as a copy of what the call lent.
  struct HeldInputs {
    std::string projectName, databasePath, mainLine, layoutPath, source, jobNumber;
    std::int32_t sequence = 0, counter = 0;
  };
  HeldInputs m_inputs;
  std::uint64_t m_textsStamp = 0;  // the stamp the held texts were last found under
  std::string m_path;
  // The key of the last day seen (see KeyOf).
  bool m_dayKeyValid = false;
  std::int32_t m_dayKeyDay = 0;
  TimeKey m_dayKey{};
};
