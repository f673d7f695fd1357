#include "programs/export/wizard/model/WizardText.h"

#include <cstdio>
#include <vector>

#include "core/TimeTexts.h"
#include "core/FileNameOf.h"
#include "core/StringUtilities.h"
#include "core/ValueTexts.h"
#include "platform/LocaleInfo.h"

namespace Kve::Wizard {

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vformat_string(format, args);
  va_end(args);
  return text;
}

std::string FilePart(const std::string& path) { return std::string(Kve::FileNameOf(path)); }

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
