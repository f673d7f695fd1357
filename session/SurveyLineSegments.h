#pragma once
// Survey lines to and from the segment arrays of CAD-engine polylines
// (KPs in kilometres there, metres in the line).

#include "session/PolylineSegment.h"

#include <cstdint>
#include <vector>

class CSurveyLine;
struct SectionRecord;

/// Fills segment j from section j for j below both counts; the first value
/// of each segment stays. True when `count` is above 0.
bool WriteLineToSegments(const CSurveyLine& line, sPolylineSegment* segments, std::int32_t count);
/// Rebuilds the line from the segments (kind 2 for more than one, else 1;
/// record -1, colour 14; zero-length segments dropped). True when `count` is
/// above 0 and every segment became a section.
bool ReadLineFromSegments(const sPolylineSegment* segments, std::int32_t count, CSurveyLine& line);
/// The section record of a segment: KPs times 1000.
SectionRecord SectionFromSegment(const sPolylineSegment& segment);
