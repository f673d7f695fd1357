#include "platform/CopyFromMapping.h"

#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

namespace Kve::Platform
{

namespace
{

// Volatile: the handler reads it, which the compiler does not see.
thread_local sigjmp_buf* volatile t_copying = nullptr;
struct sigaction g_previous = {};

void OnBusError(int signal, siginfo_t* info, void* context)
{
    if (t_copying)
        siglongjmp(*t_copying, 1);
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // Nobody else's: the fault it was, with the default action.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void InstallOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action = {};
        action.sa_sigaction = &OnBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

} // namespace

bool CopyFromMapping(void* destination, const void* source, std::size_t length)
{
    InstallOnce();
    sigjmp_buf jump;
    if (sigsetjmp(jump, 1) != 0) {
        t_copying = nullptr;
        return false;
    }
    t_copying = &jump;
    std::memcpy(destination, source, length);
    t_copying = nullptr;
    return true;
}

} // namespace Kve::Platform
