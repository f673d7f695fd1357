#include "platform/HighPriorityClass.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace Kve::Platform
{
namespace
{

// Sets `nice` on every thread of the process; the first refusal's errno,
// or 0. A thread that ends during the walk is no refusal.
int SetEveryThread(int nice)
{
    int refusal = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
    {
        const int tid = std::atoi(task.path().filename().c_str());
        if (tid > 0 && ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0 && errno != ESRCH &&
            refusal == 0)
            refusal = errno;
    }
    if (error && ::setpriority(PRIO_PROCESS, 0, nice) != 0)
        refusal = errno; // no /proc: the calling thread at least
    return refusal;
}

} // namespace

int ThreadNice(int tid)
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0 ? nice : 0;
}

HighPriorityClass::HighPriorityClass() : m_before(ThreadNice())
{
    if (m_before <= kHighPriorityNice)
    {
        m_raised = true; // already at least as high; left as it is
        return;
    }
    const int refusal = SetEveryThread(kHighPriorityNice);
    m_raised = refusal == 0;
    if (!m_raised)
    {
        m_refusal = std::strerror(refusal);
        SetEveryThread(m_before); // none raised rather than some
    }
}

HighPriorityClass::~HighPriorityClass()
{
    if (m_raised && m_before > kHighPriorityNice)
        SetEveryThread(m_before);
}

} // namespace Kve::Platform
