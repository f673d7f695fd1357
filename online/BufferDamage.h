#pragma once
// Damaged shared memory, wherever a live program meets it: the buffer layer
// throws when a block table lies about what is mapped, and another process
// may write anything there. Every such damage is reported once per program
// and message, whether the read that met it gave up quietly (the items
// that need it show no data) or a whole cycle was given up.
#include <exception>
#include <string>

class CIpcBlockBuffer;

namespace Kve::Online
{

/// Whether `error` is the buffer layer's report of a damaged block table.
bool IsBufferDamage(const std::exception& error);

/// Writes "<program>: <what>; <consequence>" to the log and to stderr,
/// where the controller collects its programs' diagnostics, the first time
/// `what` is met in this process; false (nothing written) after that.
bool ReportOnce(const std::string& what, const char* consequence);

/// For reads that give up quietly on a failed read: a damaged block table
/// is reported once; any other failure stays unreported.
void ReportIfDamaged(const std::exception& error);

/// Before a read by code that gives up quietly on any failure: a damaged
/// block table of the locked `buffer` is reported once.
void ReportIfDamaged(CIpcBlockBuffer& buffer);

} // namespace Kve::Online
