#include "surveydb/SurveyLog.h"

#include "core/Klog.h"

void SurveyLog(int report, SurveyLogLevel level, const std::string& text) {
  if (report <= 0) return;
  // Failures and notes also show in a message box (while the log shows
  // boxes at all); the warnings are the answers to questions the user was
  // just asked, so they only go to the log.
  constexpr std::int32_t kMessageBox = 1;
  const std::int32_t flags = level == SurveyLogLevel::Warning ? 0 : kMessageBox;
  const int severity = level == SurveyLogLevel::Error ? Klog::Error
                       : level == SurveyLogLevel::Warning ? Klog::Warning
                                                          : Klog::Info;
  Klog::WriteLine(flags, severity, text);
}
