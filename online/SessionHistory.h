#pragma once
// The controller's history of the survey lines of a running session: for
// every line its runs (planned, surveyed, replayed, re-planned) with start
// and end, plus statistics and colours. Class-library archive forms, every
// record starting with int32 version 0:
//   CLineEvent   SYSTEMTIME (16) | int32 number | 6 doubles | 2 reserved doubles (written 0)
//   CMetaData    int32 number 1 | int32 kind | int32 number 2 | CLineEvent start | CLineEvent end |
//                6 texts
//   CLine        int32 number | text name | text second name | int32 attribute | int32 line kind |
//                int32 colour | int32 flags
//   CLineHistory CLine | int32 count | count x CMetaData
//   CStats       15 doubles | 2 doubles (speeds) | int32 selector
//   CColors      4 int32
//   CHistory     int32 change flags | CStats | CColors | int32 count | count x (text key, CLineHistory)
// A record of another version keeps its defaults, shows the version
// message once per process, and ends the load of every record around it.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/CObject.h"
#include "platform/SystemTime.h"

class CSurveyLine;

namespace SessionHistory {

enum RunKind : std::int32_t { Planned = 0, Surveyed = 1, Replayed = 2, Replayed2 = 3, RePlanned = 4 };

// Loading: false when this record or one inside it refused its version.
class CRecord : public CObject {
 public:
  void Serialize(CArchive& ar) override;
  virtual void Store(CArchive& ar) const = 0;
  virtual bool Load(CArchive& ar) = 0;
};

class CLineEvent : public CRecord {
 public:
  void Store(CArchive& ar) const override;
  bool Load(CArchive& ar) override;
  bool operator==(const CLineEvent& o) const;

  SYSTEMTIME Time{};
  std::int32_t Number = 0;
  double Coordinate1 = 0;
  double Coordinate2 = 0;
  double Value3 = 0, Value4 = 0, Value5 = 0, Value6 = 0;
};

class CMetaData : public CRecord {
 public:
  void Store(CArchive& ar) const override;
  bool Load(CArchive& ar) override;
  void GetDurationDistanceSpeed(double& duration, double& distance, double& speed) const;
  bool operator==(const CMetaData& o) const;

  std::int32_t Number1 = 0;
  std::int32_t Kind = 0;
  std::int32_t Number2 = 0;
  CLineEvent Start;
  CLineEvent End;
  std::array<std::string, 6> Texts;
};

class CLine : public CRecord {
 public:
  void Store(CArchive& ar) const override;
  bool Load(CArchive& ar) override;
  // Name = the line name, second name = its file name, attribute = its line
  // number, colour = its user value (an RGBA colour of a Bfz line becomes
  // the nearest EGA index).
  void FromSurveyLine(const CSurveyLine* line);
  // "%d %s %s" of attribute, second name and name.
  std::string GetKey() const;
  bool operator==(const CLine& o) const;

  std::int32_t Number = 0;
  std::string Name;
  std::string SecondName;
  std::int32_t Attribute = 0;
  std::int32_t LineKind = 0;
  std::int32_t Colour = 0;
  std::int32_t Flags = 0;
};

class CLineHistory : public CRecord {
 public:
  void Store(CArchive& ar) const override;
  bool Load(CArchive& ar) override;
  void UpdateFlags();
  bool FindLastSurveyed(CMetaData& run) const;
  void GetSurveyedTotals(double& duration, double& distance, double& speed) const;
  std::string GetKey() const { return Line.GetKey(); }
  // std::invalid_argument when index or count lie outside the runs.
  void RemoveAt(std::size_t index, std::size_t count = 1);
  bool operator==(const CLineHistory& o) const { return Line == o.Line && Runs == o.Runs; }

  CLine Line;
  std::vector<CMetaData> Runs;
};

class CStats : public CRecord {
 public:
  void Store(CArchive& ar) const override;
  bool Load(CArchive& ar) override;
  void Update(double elapsedTime, double distance);
  // Empty when the row-3 value is 0; else the span from now to now + value.
  std::string FormatEstimatedTime(int index) const;
  bool operator==(const CStats& o) const;

  std::array<std::array<double, 5>, 3> Rows{};
  double MeasuredSpeed = 0;
  double SetSpeed = 0;
  std::int32_t Selector = 0;
};

class CColors : public CRecord {
 public:
  void Store(CArchive& ar) const override;
  bool Load(CArchive& ar) override;
  bool operator==(const CColors& o) const { return Values == o.Values; }
  std::array<std::int32_t, 4> Values{-1, 20, -1, -1};
};

class CHistory : public CRecord {
 public:
  void Store(CArchive& ar) const override;
  bool Load(CArchive& ar) override;
  bool GetLineHistory(const CSurveyLine* line, CLineHistory& out) const;
  void AddLineEvent(const CSurveyLine* line, const CMetaData& run);
  bool RemoveEntry(const CSurveyLine* line, int index);
  void RemoveAll();
  bool operator==(const CHistory& o) const;

  std::int32_t ChangeFlags = 0;
  CStats Stats;
  CColors Colors;
  std::map<std::string, CLineHistory> Lines;

 private:
  void MarkChanged() { ChangeFlags = (ChangeFlags & ~3) | 1; }
};

std::string GetMetaDataTypeName(std::int32_t kind);
// Colours as 0x00BBGGRR; -1 stands for the system's window-text or window colour.
std::int32_t GetMetaDataTextColour(std::int32_t kind);
std::int32_t GetMetaDataBackColour(std::int32_t kind);

// Shows the version message once per process; true when it was shown.
bool ReportVersionMismatch(const std::string& className, std::int32_t expected, std::int32_t found);
// For tests: the next mismatch shows its message again.
void ResetVersionMismatchReport();

}  // namespace SessionHistory
