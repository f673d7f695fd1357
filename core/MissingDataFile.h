#pragma once
// A data file a program needs (one it finds in its program folder or in the
// settings folders) that is nowhere: said on standard error once per file,
// naming the file and every place looked, so that a run does not go on
// quietly without it; the program's exit status then says so too.

#include <string>
#include <vector>

namespace Kve
{

/// "<program>: the data file <file> is missing (looked in <place>, <place>)".
std::string MissingDataFileText(const std::string& file, const std::vector<std::string>& places);
/// Writes that text to standard error the first time `file` is reported.
void ReportMissingDataFile(const std::string& file, const std::vector<std::string>& places);
/// True once any data file was reported missing in this process.
bool AnyDataFileMissing();

} // namespace Kve
