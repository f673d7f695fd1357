#pragma once
// What a console program of the suite needs of the machine before its work:
// room for many open files, and a clear word where the shared-memory folder
// has no room for the controller's segments.

namespace Kve::Platform
{

/// Runs `run(argc, argv)` with the open-file limit raised first; a full
/// shared-memory folder ends it with "PROGRAM: <reason>" on standard error
/// and status 1, as a missing controller does. Returns `run`'s status.
int RunWithResources(const char* program, int (*run)(int, char**), int argc, char** argv);

} // namespace Kve::Platform
