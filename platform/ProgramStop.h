#pragma once
// A program asked to stop (SIGINT, SIGTERM): the signal's handler calls
// RequestStop, and every long read or wait asks StopRequested and ends
// early, so that the program ends within a second with its cancelled
// status. The request holds from then on, for the whole process.

namespace Kve::Platform
{

/// Marks the process as asked to stop; safe in a signal handler.
void RequestStop();

/// Whether RequestStop was called.
bool StopRequested();

} // namespace Kve::Platform
