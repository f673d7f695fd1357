/*
 * Lifts the soft descriptor limit with setrlimit, doing nothing when it already equals the hard
 * limit or cannot be read.
 */
#include "platform/OpenFileLimit.h"

#include <sys/resource.h>

#include <fstream>

namespace Kve::Platform
{

void RaiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max)
        return;
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (raised.rlim_cur == RLIM_INFINITY)
    {
        // The kernel refuses more than its nr_open.
        rlim_t most = 0;
        std::ifstream("/proc/sys/fs/nr_open") >> most;
        // Zero means no number could be read.
        if (most == 0)
            return;
        raised.rlim_cur = most;
    }
    ::setrlimit(RLIMIT_NOFILE, &raised);
}

} // namespace Kve::Platform
