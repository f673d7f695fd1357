#pragma once
// Catches the signals of a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// on an alternate stack, so a stack overflow is caught too. The faulting
// thread records what it can without allocating and then waits while a
// thread started at installation writes the reports with a fresh stack and
// the full library at hand. Afterwards the default action of the signal
// ends the process: it exits with the signal, not with success, and the
// system writes a core file where its limits allow.

#include <cstddef>
#include <cstdint>

namespace Kve::Platform
{

struct CrashContext
{
    int signal = 0;
    int code = 0;             ///< si_code
    std::uintptr_t faultAddress = 0;
    std::uintptr_t pc = 0;
    std::uintptr_t sp = 0;
    std::uintptr_t bp = 0;
    std::uint64_t registers[23] = {}; ///< the machine's general registers (x86-64 gregs order)
    int registerCount = 0;
    std::uint16_t cs = 0, ss = 0;
    std::uint64_t flags = 0;
    void* frames[64] = {};    ///< return addresses, innermost first
    int frameCount = 0;
    int threadId = 0;
};

/// Called on the writer thread with the faulting thread's context.
using CrashCallback = void (*)(const CrashContext& context);

/// Installs the handlers (once per process; later calls replace the
/// callback). Returns false when the writer thread cannot be started.
bool InstallCrashSignalHandler(CrashCallback callback);

/// Copies `size` bytes at `address` of this process into `out`; false when
/// any of them cannot be read (no fault is raised).
bool ReadOwnMemory(std::uintptr_t address, void* out, std::size_t size);

} // namespace Kve::Platform
