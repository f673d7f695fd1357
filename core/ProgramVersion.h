#pragma once
// The answer of a program to --version: the product and file versions its
// own version information carries (the ones its OGP headers and layout
// files record), in the GNU form.

#include <cstdio>
#include <string>

namespace Kve
{

/// "<program> (<product name>) <product version>\nFile version <file
/// version>\n"; empty when the running program carries no version.
std::string ProgramVersionText(const std::string& program);
/// Writes that text to standard output and returns 0; returns 1 with a
/// word on standard error when the program carries no version.
int PrintProgramVersion(const std::string& program);

} // namespace Kve
