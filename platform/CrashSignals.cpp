/*
 * Catches fatal signals and has a callback report them from a separate thread. The faulting thread
 * fills g_context, raises g_request and waits for g_done; the writer thread, started at
 * installation, runs the callback between the two. The signal is then raised again with its
 * default action, so the process still ends by it. The flags go from 0 to 1 once and are never
 * reset.
 */
#include "platform/CrashSignals.h"

#include "platform/CopyFromMapping.h"
#include "platform/Futex.h"

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace Kve::Platform
{
namespace
{

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kAltStackSize = 256 * 1024;
// The writer may be stuck (a lock held by the faulting thread): do not wait
// for ever before letting the process end.
constexpr auto kWriterLimit = std::chrono::seconds(30);

std::atomic<CrashCallback> g_callback{nullptr};
std::atomic<std::uint32_t> g_request{0};
std::atomic<std::uint32_t> g_done{0};
std::atomic<int> g_busy{0};
// Not atomic: the release store to g_request publishes it, and the writer reads it only after
// seeing that store.
CrashContext g_context;

void WriterLoop()
{
    // A wait can end by timeout or without a request, so the flag is tested again each time.
    while (g_request.load(std::memory_order_acquire) == 0)
        Detail::FutexWait(g_request, 0, std::chrono::hours(1));
    if (CrashCallback cb = g_callback.load())
        cb(g_context);
    g_done.store(1, std::memory_order_release);
    Detail::FutexWakeAll(g_done);
}

void Capture(int sig, siginfo_t* info, void* uc)
{
    g_context.signal = sig;
    g_context.code = info ? info->si_code : 0;
    g_context.faultAddress = info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
    g_context.threadId = static_cast<int>(::syscall(SYS_gettid));
#if defined(__x86_64__)
    if (uc)
    {
        const auto* ctx = static_cast<const ucontext_t*>(uc);
        const greg_t* r = ctx->uc_mcontext.gregs;
        for (int i = 0; i < NGREG && i < 23; ++i)
            g_context.registers[i] = static_cast<std::uint64_t>(r[i]);
        g_context.registerCount = NGREG;
        g_context.pc = static_cast<std::uintptr_t>(r[REG_RIP]);
        g_context.sp = static_cast<std::uintptr_t>(r[REG_RSP]);
        g_context.bp = static_cast<std::uintptr_t>(r[REG_RBP]);
        g_context.flags = static_cast<std::uint64_t>(r[REG_EFL]);
        const auto csgsfs = static_cast<std::uint64_t>(r[REG_CSGSFS]);
        // The register packs four 16-bit selectors, cs lowest and ss highest: 0x002B000000000033
        // gives cs 0x33 and ss 0x2B.
        g_context.cs = static_cast<std::uint16_t>(csgsfs & 0xFFFF);
        g_context.ss = static_cast<std::uint16_t>((csgsfs >> 48) & 0xFFFF);
    }
#else
    (void)uc;
#endif
    g_context.frameCount = ::backtrace(g_context.frames, 64);
}

void OnCrash(int sig, siginfo_t* info, void* uc)
{
    // A cut-short mapping met by a guarded copy is no crash.
    if (sig == SIGBUS && Detail::ResumeFaultedMappingCopy(uc))
        return;
    // The first fault keeps this flag for good. A fault inside the callback also stops here, and
    // the first thread then goes on once kWriterLimit has passed.
    if (g_busy.exchange(1) != 0)
    {
        // Another thread is being handled; that handling ends the process.
        for (;;)
            ::pause();
    }
    Capture(sig, info, uc);
    g_request.store(1, std::memory_order_release);
    Detail::FutexWakeAll(g_request);
    const auto end = std::chrono::steady_clock::now() + kWriterLimit;
    while (g_done.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < end)
        Detail::FutexWait(g_done, 0, std::chrono::milliseconds(100));
    // The default action ends the process with this signal (and a core file).
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(sig, &dfl, nullptr);
    // The signal is blocked while its own handler runs; without unblocking it, the raise would
    // only leave it pending.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

} // namespace

bool InstallCrashSignalHandler(CrashCallback callback)
{
    // Stored before the installed check, so a later call replaces the callback without setting up
    // anything again.
    g_callback.store(callback);
    static bool installed = false;
    if (installed)
        return true;

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void* warm[2];
    ::backtrace(warm, 2);

    // A stack of its own lets the handler run even when this thread's normal stack has overflowed.
    static char* altStack = new char[kAltStackSize];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = kAltStackSize;
    ::sigaltstack(&ss, nullptr);

    try
    {
        // Started before the handlers are set: if it fails, the signals keep their earlier
        // actions, and the call can be repeated because installed is still false.
        std::thread(WriterLoop).detach();
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "crash handler: no writer thread: %s\n", e.what());
        return false;
    }
    struct sigaction sa{};
    sa.sa_sigaction = OnCrash;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
    installed = true;
    return true;
}

bool ReadOwnMemory(std::uintptr_t address, void* out, std::size_t size)
{
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    // The kernel does the copy, so an unmapped address gives an error instead of a signal. A
    // partial read also counts as failure, though out may then hold some bytes.
    return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

} // namespace Kve::Platform
