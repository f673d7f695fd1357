#pragma once
// The advisory lock (flock) that a program writing a file holds for as long
// as the file is open: export outputs, survey databases and results files
// opened exclusively. Readers take none and keep reading; a second writer
// is refused and told who holds the file.
//
// Beside it, the save lock keeps a reader from seeing a file half-changed:
// a writer holds it exclusively for the few steps that change the file, a
// reader holds it shared while it reads what those steps change. It is an
// open-file-description lock on one byte far beyond any file's end, so it
// meets neither the writer lock nor any data: readers beside an exclusive
// holder go on reading, they only wait out its saves.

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

/// Waits for the save lock of the open file `fd`, exclusive (`writing`, the
/// file open for writing) or shared; false with the system's reason in
/// `error` when the lock cannot be taken at all, or when waits were ended
/// (errno EINTR). A wait of more than a few seconds says once on standard
/// error which file is locked and by whom. Closing the file drops it.
bool HoldSaveLock(int fd, bool writing, std::string* error = nullptr);

/// Ends every wait for a save lock in this process, now and from now on:
/// what a stop signal's handler calls (it is safe there). It is the
/// program's stop request (platform/ProgramStop.h), which its long reads
/// obey too.
void EndSaveLockWaits();

/// Whether EndSaveLockWaits was called.
bool SaveLockWaitsEnded();

/// Gives the save lock of `fd` back.
void ReleaseSaveLock(int fd);

} // namespace Kve::Platform
