#pragma once
// Small text helpers of the wizard pages: printf into a std::string with
// fixed formats, and the time and size texts the tables show.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "core/CKVETime.h"

namespace Kve::Wizard {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The file part of a path written with either separator.
std::string FilePart(const std::string& path);
std::string FolderPart(const std::string& path);
// Locale short date and locale time without seconds.
std::string ShortDate(const CKVETime& time);
std::string TimeNoSeconds(const CKVETime& time);
// The span between two UTC times in a notation of `FormatTimeSpan`.
std::string SpanText(const CKVETime& start, const CKVETime& end, int style);
std::string SpanText(double seconds, int style);
// The compact size ("1.5 MB").
std::string CompactSize(std::uint64_t bytes);

}  // namespace Kve::Wizard
