#pragma once
// The advisory lock (flock) that a program writing a file holds for as long
// as the file is open: export outputs, survey databases and results files
// opened exclusively. Readers take none and keep reading; a second writer
// is refused and told who holds the file.

#include <string>

namespace Kve::Platform
{

/// Takes the exclusive writer lock on the open file `fd` without waiting.
/// Empty when taken; else who holds it ("process 123 (tarnik)"), or the
/// system's reason when the lock cannot be taken at all. Closing the file
/// drops the lock.
std::string TakeWriterLock(int fd);

/// Who holds a writer lock on the open file `fd`: "process <pid> (<name>)",
/// or "another program" when the system does not say.
std::string WriterLockHolder(int fd);

} // namespace Kve::Platform
