#include "programs/export/engine/LineRecordLine.h"

#include <algorithm>

#include "surveydb/LineInfo.h"
#include "surveysession/SessionRecords.h"

bool BuildLineFromRecord(const sLineInfo& record, CSurveyLine& line) {
  double v[11];
  std::copy(std::begin(record.dValues1to4), std::end(record.dValues1to4), v);
  std::copy(std::begin(record.dValues5to8), std::end(record.dValues5to8), v + 4);
  std::copy(std::begin(record.dValues9to11), std::end(record.dValues9to11), v + 8);
  // A record that was never given a position builds no line (an all-zero
  // point would put the line at the grid origin).
  if (std::all_of(std::begin(v), std::end(v), [](double x) { return x == 0.0; })) return false;
  const bool point = record.nIntegers3to5[0] == CSurveyLine::KindPoint;
  CSurveyLine built(Kve::FieldText(record.szPath), Kve::FieldText(record.szName),
                    point ? CSurveyLine::KindPoint : CSurveyLine::KindSingle, record.nInteger1, 0);
  if (point)
    built.SetPoint(v[0], v[1], v[2], v[9], v[10], v[8]);
  else
    built.SetSingleSection(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
  if (record.nFlag != 0) built.SetFlags(built.Flags() | CSurveyLine::FlagReversed);
  line = built;
  return true;
}
