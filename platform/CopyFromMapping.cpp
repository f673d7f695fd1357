#include "platform/CopyFromMapping.h"

#include <atomic>
#include <csetjmp>
#include <pthread.h>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ucontext.h>

#if defined(__x86_64__) && defined(__linux__)
// A copy that faults is resumed at its failure exit by the handler, which
// knows it from the faulting instruction's address: the copy needs no
// sigsetjmp and no guard of its own, and a cell's two rows of 8 bytes are
// two plain loads. Elsewhere the copy sets a jump buffer the handler
// jumps to.
#define KVE_MAPPING_COPY_FIXUP 1
#endif

#if KVE_MAPPING_COPY_FIXUP
extern "C" {
// (destination, source, length > 0, source stride, rows > 0): 1 when every
// row was copied, 0 when the handler resumed it at its failure exit.
bool kve_mapping_copy_rows(void* destination, const void* source, std::size_t length, std::ptrdiff_t stride,
                           std::size_t rows);
// Every instruction of the copy that reads the mapping lies in
// [kve_mapping_copy_rows, kve_mapping_copy_end); kve_mapping_copy_failed
// returns 0.
extern const char kve_mapping_copy_end[];
extern const char kve_mapping_copy_failed[];
}

// System V arguments: rdi destination, rsi source, rdx length, rcx stride,
// r8 rows. Rows of 8 bytes (a cell of 4-byte records) go by one load and
// one store each; others by rep movsb.
asm(R"(
    .text
    .p2align 4
    .globl kve_mapping_copy_rows
    .hidden kve_mapping_copy_rows
    .type kve_mapping_copy_rows, @function
kve_mapping_copy_rows:
    cmpq $8, %rdx
    jne 2f
1:  movq (%rsi), %rax
    movq %rax, (%rdi)
    addq $8, %rdi
    addq %rcx, %rsi
    decq %r8
    jnz 1b
    movl $1, %eax
    ret
2:  movq %rcx, %r9
    movq %rsi, %r10
3:  movq %r10, %rsi
    movq %rdx, %rcx
    rep movsb
    addq %r9, %r10
    decq %r8
    jnz 3b
    movl $1, %eax
    ret
    .globl kve_mapping_copy_end
    .hidden kve_mapping_copy_end
kve_mapping_copy_end:
    .globl kve_mapping_copy_failed
    .hidden kve_mapping_copy_failed
kve_mapping_copy_failed:
    xorl %eax, %eax
    ret
    .size kve_mapping_copy_rows, .-kve_mapping_copy_rows
)");
#endif

namespace Kve::Platform
{
namespace
{

#if !KVE_MAPPING_COPY_FIXUP
struct CopyGuard
{
    sigjmp_buf resume;
};

// Set only around the copy itself, so that a bus error anywhere else is
// not mistaken for one of a copy. Volatile: the compiler must neither drop
// nor move the stores around a copy it sees no reason for them.
// Initial-exec: the library is loaded with the program, and a copy reads
// the guard without a call to find this thread's variables.
[[gnu::tls_model("initial-exec")]] thread_local CopyGuard* volatile t_guard = nullptr;
#endif

struct sigaction g_previous{};
std::atomic<bool> g_installed{false};

void OnBusError(int sig, siginfo_t* info, void* context)
{
    if (Detail::ResumeFaultedMappingCopy(context))
        return;
    if (g_previous.sa_flags & SA_SIGINFO)
    {
        if (g_previous.sa_sigaction)
            g_previous.sa_sigaction(sig, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN)
    {
        g_previous.sa_handler(sig);
        return;
    }
    // Returning runs the faulting instruction again, which now meets the
    // default action: the process ends with SIGBUS as it would have.
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(sig, &dfl, nullptr);
}

void Install()
{
    struct sigaction action{};
    action.sa_sigaction = OnBusError;
    // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked
    // without restoring a signal mask at every copy.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous);
}

// Out of the copy's way: after the first copy one load decides, and the
// copy itself sets up no frame for the installation.
[[gnu::noinline, gnu::cold]] void InstallOnce()
{
    static const bool installed = (Install(), true);
    (void)installed;
    g_installed.store(true, std::memory_order_release);
}

} // namespace

namespace Detail
{
bool ResumeFaultedMappingCopy(void* context)
{
#if KVE_MAPPING_COPY_FIXUP
    if (!context)
        return false;
    greg_t& pc = static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP];
    const auto at = static_cast<std::uintptr_t>(pc);
    if (at < reinterpret_cast<std::uintptr_t>(&kve_mapping_copy_rows) ||
        at >= reinterpret_cast<std::uintptr_t>(kve_mapping_copy_end))
        return false;
    // The return from the handler restores the signal mask the copy ran
    // with, so the next bus error still comes.
    pc = static_cast<greg_t>(reinterpret_cast<std::uintptr_t>(kve_mapping_copy_failed));
    return true;
#else
    (void)context;
    CopyGuard* guard = t_guard;
    if (!guard)
        return false;
    t_guard = nullptr;
    // A handler that did not ask for SA_NODEFER runs with SIGBUS blocked,
    // and the jump restores no mask: the next bus error must still come.
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    ::pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
    siglongjmp(guard->resume, 1);
#endif
}
} // namespace Detail

bool CopyFromMapping(void* destination, const void* source, std::size_t length)
{
    return CopyRowsFromMapping(destination, source, length, 0, 1);
}

bool CopyRowsFromMapping(void* destination, const void* source, std::size_t length, std::ptrdiff_t sourceStride,
                         std::size_t rows)
{
    // Nothing to copy: an empty buffer may have no mapping at all (null),
    // which memcpy must not be given even for no bytes.
    if (length == 0 || rows == 0)
        return true;
    if (!g_installed.load(std::memory_order_acquire)) [[unlikely]]
        InstallOnce();
#if KVE_MAPPING_COPY_FIXUP
    return kve_mapping_copy_rows(destination, source, length, sourceStride, rows);
#else
    CopyGuard guard;
    // Not nested: a copy runs no other code.
    if (sigsetjmp(guard.resume, 0) != 0)
        return false;
    t_guard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    for (std::size_t r = 0; r < rows; ++r)
        std::memcpy(to + r * length, from + static_cast<std::ptrdiff_t>(r) * sourceStride, length);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_guard = nullptr;
    return true;
#endif
}

} // namespace Kve::Platform
