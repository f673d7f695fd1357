#pragma once
// A survey line rebuilt from the parameters a line record stores, for the
// records that name neither a line database file nor a line of the survey
// session.
#include "geometry/CSurveyLine.h"

struct sLineInfo;

// The record's parameters, in order: start easting, northing and height,
// end easting, northing and height, start and end KP, radius and the two
// section attributes (values 1 to 11); integer 3 is the line type (0 a
// point, 1 a single line; a route keeps only the start and end the record
// holds). False, with `line` untouched, when the record holds no geometry.
bool BuildLineFromRecord(const sLineInfo& record, CSurveyLine& line);
