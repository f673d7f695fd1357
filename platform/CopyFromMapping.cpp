#include "platform/CopyFromMapping.h"

#include <atomic>
#include <csetjmp>
#include <pthread.h>
#include <csignal>
#include <cstring>

namespace Kve::Platform
{
namespace
{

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

struct sigaction g_previous{};

void OnBusError(int sig, siginfo_t* info, void* context)
{
    Detail::ResumeFaultedMappingCopy();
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

} // namespace

namespace Detail
{
void ResumeFaultedMappingCopy()
{
    CopyGuard* guard = t_guard;
    if (!guard)
        return;
    t_guard = nullptr;
    // A handler that did not ask for SA_NODEFER runs with SIGBUS blocked,
    // and the jump restores no mask: the next bus error must still come.
    sigset_t bus;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    ::pthread_sigmask(SIG_UNBLOCK, &bus, nullptr);
    siglongjmp(guard->resume, 1);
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
    // A local static: after the first copy one load decides, where
    // call_once sets this thread's once-callable at every call.
    static const bool installed = (Install(), true);
    (void)installed;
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
}

} // namespace Kve::Platform
