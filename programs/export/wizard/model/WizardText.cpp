#include "programs/export/wizard/model/WizardText.h"

#include <cmath>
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

// The difference of the UTC times, whole seconds: a survey across a
// clock change lasts as long as it lasted, not its local clock's span.
std::string SpanText(const CKVETime& start, const CKVETime& end, int style) {
  // Each end in whole seconds of its millisecond-rounded time, as the
  // tables show the times themselves.
  const auto whole = [](const CKVETime& t) { return std::floor(t.ToUnixSeconds() + 0.0005); };
  return SpanText(whole(end) - whole(start), style);
}

std::string SpanText(double seconds, int style) { return FormatTimeSpanSeconds(seconds, style); }

std::string CompactSize(std::uint64_t bytes) { return FormatByteCount(double(bytes)); }

}  // namespace Kve::Wizard
