#pragma once
// One block of zeroed pages kept from a grid released to the next grid of
// the same size. A grid held whole is sized for its file on fresh pages and
// its first point writes a few of them; fresh pages cost a mapping and a
// fault for each page written, and the next set-up of the same pair writes
// the same pages again. A released block whose written pages are few is
// zeroed where written (where a swap is in use the rest of it is dropped,
// so it reads zero however it was paged) and kept instead of unmapped; a
// block taken from here reads zero throughout, as fresh pages do.

#include <cstddef>

namespace Kve::geo2::zeroed_block_cache
{

/// A kept block of exactly `bytes`, or nullptr.
void* take(std::size_t bytes);

/// Keeps the mapped block [p, p + bytes) zeroed, in place of the one kept
/// before (unmapped); false (the block untouched) where too many of its
/// pages hold data, for the caller to unmap.
bool keep(void* p, std::size_t bytes);

} // namespace Kve::geo2::zeroed_block_cache
