#pragma once
// Copies out of a file mapped into memory without dying when the file
// shrinks under the mapping: the pages past the file's new end raise
// SIGBUS, which the copy catches and reports as a failed read.

#include <cstddef>

namespace Kve::Platform
{

/// Copies `length` bytes from `source`, which lies in a file mapping, to
/// `destination`; false when the mapped file no longer holds them (SIGBUS),
/// leaving `destination` undefined. The first call installs the SIGBUS
/// handler; a bus error outside such a copy goes to the handler that was
/// there before.
bool CopyFromMapping(void* destination, const void* source, std::size_t length);

} // namespace Kve::Platform
