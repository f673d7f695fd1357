#pragma once
// The priority classes of the original platform on Linux's nice values.
// A driver runs its process at high priority so that it answers its
// controller and tests its update interval in time on a busy machine.
//
// A nice value belongs to a thread here, not to the process: raising the
// process sets every thread it has, and the threads it starts afterwards
// inherit the value from their creator. Lowering a nice value needs the
// right to (CAP_SYS_NICE or RLIMIT_NICE); without it the process keeps the
// priority it has, and says why.
#include <string>

namespace Kve::Platform
{

/// The nice value of the high priority class.
constexpr int kHighPriorityNice = -10;

/// Raises the process to the high priority class for its lifetime and
/// returns it to the priority it had before (which never needs a right).
class HighPriorityClass
{
public:
    HighPriorityClass();
    ~HighPriorityClass();
    HighPriorityClass(const HighPriorityClass&) = delete;
    HighPriorityClass& operator=(const HighPriorityClass&) = delete;

    /// True when every thread of the process was raised.
    bool Raised() const { return m_raised; }
    /// Why the process was not raised; empty when it was.
    const std::string& Refusal() const { return m_refusal; }

private:
    int m_before;
    bool m_raised = false;
    std::string m_refusal;
};

/// The nice value of thread `tid` of this process (0: the calling thread).
int ThreadNice(int tid = 0);

} // namespace Kve::Platform
