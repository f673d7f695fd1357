// A process raised to the high priority class has every thread raised, and
// the threads it starts afterwards too; afterwards every thread is back at
// the priority the process had. Without the right to raise it nothing
// changes and the refusal says why. Run in a child, so the test process
// keeps its own priority whatever fails.
#include <gtest/gtest.h>

#include "platform/HighPriorityClass.h"
#include "platform/tests/ChildProcess.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace
{

using Kve::Platform::HighPriorityClass;
using Kve::Platform::kHighPriorityNice;
using Kve::Platform::ThreadNice;

int ThisThread() { return static_cast<int>(::syscall(SYS_gettid)); }

} // namespace

TEST(HighPriorityClass, RaisesEveryThreadAndReturnsThemAfterwards)
{
    KveTest::Child child([] {
        // Below the high class, so that both the raise and the return show.
        if (::setpriority(PRIO_PROCESS, 0, 2) != 0) return 10;
        std::atomic<int> earlier{0};
        std::atomic<bool> done{false};
        std::thread before([&] {
            earlier = ThisThread();
            while (!done) std::this_thread::yield();
        });
        while (earlier == 0) std::this_thread::yield();
        int raisedTo = 0, laterAt = 0;
        bool raised = false;
        {
            const HighPriorityClass high;
            raised = high.Raised();
            if (!raised && high.Refusal().empty()) return 11;
            raisedTo = ThreadNice(earlier);
            std::thread later([&] { laterAt = ThreadNice(); });
            later.join();
            if (ThreadNice() != raisedTo) return 12;
        }
        const int expected = raised ? kHighPriorityNice : 2;
        const int returned = ThreadNice(earlier);
        done = true;
        before.join();
        if (raisedTo != expected || laterAt != expected) return 13;
        if (returned != 2 || ThreadNice() != 2) return 14;
        // Root may always raise: there the raise must have happened.
        if (::geteuid() == 0 && !raised) return 15;
        return 0;
    });
    EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 0)
        << "10 could not start below the class, 11 a refusal without a reason, 12 the calling thread not raised, "
           "13 another thread not raised, 14 not returned, 15 not raised with every right";
}
