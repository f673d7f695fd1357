#pragma once
// Where the survey database code reports failures: the program log, and a
// message box for errors and notes, as the results file reports its own.
#include <string>

enum class SurveyLogLevel { Info = 0, Warning = 1, Error = 2 };

// Writes one entry to the program log; `report` 0 keeps quiet.
void SurveyLog(int report, SurveyLogLevel level, const std::string& text);
