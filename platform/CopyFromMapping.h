#pragma once
// Reading from a file mapping whose file another process may cut short: a
// page beyond the file's end raises SIGBUS on the read that touches it,
// whatever size the mapping was made with, and no check made before the
// read can rule that out. The copy here survives it.

#include <cstddef>

namespace Kve::Platform
{

/// Copies `length` bytes from `source`, which lies in a file mapping, to
/// `destination`; false when part of the source lay beyond the mapped
/// file's end (what was copied before that point is in `destination`).
/// Safe to call from any thread; the first call installs the process's
/// SIGBUS handler, which hands any other bus error on as before.
bool CopyFromMapping(void* destination, const void* source, std::size_t length);

/// As CopyFromMapping, for `rows` runs of `length` bytes each, the first at
/// `source` and each next one `sourceStride` bytes on (negative: before),
/// to consecutive runs at `destination`: a block of a grid file's rows in
/// one guarded copy.
bool CopyRowsFromMapping(void* destination, const void* source, std::size_t length, std::ptrdiff_t sourceStride,
                         std::size_t rows);

namespace Detail
{
/// For another SIGBUS handler of this layer, given the handler's context:
/// when the faulting thread is in a CopyFromMapping, makes the copy return
/// false, either by a jump that does not return or by returning true, when
/// the handler must return at once to resume it; false otherwise.
bool ResumeFaultedMappingCopy(void* context);
} // namespace Detail

} // namespace Kve::Platform
