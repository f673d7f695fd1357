#pragma once

namespace Kve::Platform
{

/// Asks the processor to fetch the cache line at `address` for a read to
/// come. Never faults and reads nothing, so any address may be given.
///
/// Written as an instruction the compiler must keep: GCC takes a function
/// whose only effect is __builtin_prefetch for one without effects and
/// drops the calls to it, so a prefetch written in a helper silently
/// disappeared from the code that called the helper.
[[gnu::always_inline]] inline void PrefetchForRead(const void* address)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(address);
    asm volatile("" : : "r"(address));
#endif
}

} // namespace Kve::Platform
