#include "surveydb/SurveyLog.h"

#include <cstdio>

void SurveyLog(int report, SurveyLogLevel level, const std::string& text) {
  if (report <= 0) return;
  static const char* const kWords[] = {"Info", "Warning", "Error"};
  std::fprintf(stderr, "%s: %s\n", kWords[static_cast<int>(level)], text.c_str());
}
