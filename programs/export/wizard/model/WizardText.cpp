#include "programs/export/wizard/model/WizardText.h"

#include <cstdio>
#include <vector>

#include "core/TimeTexts.h"
#include "core/ValueTexts.h"
#include "platform/LocaleInfo.h"

namespace Kve::Wizard {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(std::size_t(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text.assign(buffer.data(), std::size_t(length));
  }
  va_end(args);
  return text;
}

std::string FilePart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ShortDate(const CKVETime& time) { return FormatLocaleDate(time, Kve::DateShortDate); }

std::string TimeNoSeconds(const CKVETime& time) { return FormatLocaleTime(time, Kve::TimeNoSeconds); }

std::string SpanText(const CKVETime& start, const CKVETime& end, int style) {
  return FormatTimeSpan(SystemTimeFromKveTime(start), SystemTimeFromKveTime(end), style);
}

std::string SpanText(double seconds, int style) {
  // A fixed origin away from any day change keeps whole days whole.
  const CKVETime start = CKVETime::FromDateTime(2000, 1, 1, 0, 0, 0.0);
  return SpanText(start, CKVETime::FromTotalSeconds(start.TotalSeconds() + seconds), style);
}

std::string CompactSize(std::uint64_t bytes) { return FormatByteCount(double(bytes)); }

}  // namespace Kve::Wizard
