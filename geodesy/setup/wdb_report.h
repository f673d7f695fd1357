#pragma once
// The report lines of the survey database geodesy (reader and writer):
// prefix and text as one line in the program log; errors and warnings as
// warnings, notices of dropped items as information.

#include <string>

namespace Kve::geo2::db
{

void report(const std::string& prefix, const std::string& text);
void notice(const std::string& prefix, const std::string& text);

} // namespace Kve::geo2::db
