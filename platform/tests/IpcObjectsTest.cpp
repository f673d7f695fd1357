#include "platform/IpcName.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSemaphore.h"
#include "platform/SharedMemory.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <set>

using namespace Kve::Platform;
using KveTest::Child;

namespace
{

// Removes every object a test made, also when the test fails.
class IpcTest : public ::testing::Test
{
protected:
    std::string Name(const std::string& stem)
    {
        const std::string name = KveTest::UniqueIpcName(stem);
        m_names.push_back(name);
        return name;
    }
    void TearDown() override
    {
        for (const auto& n : m_names)
            RemoveIpcObjectsWithPrefix(n);
    }

private:
    std::vector<std::string> m_names;
};

} // namespace

TEST(IpcName, MapsEveryNameToOneLegalDistinctName)
{
    const std::string longA(400, 'A');
    const std::string longB = longA + "B";
    const std::vector<std::string> names = {
        "ANCHOR_RES_BUFFER_MUX1", "Global\\Console_Global_Settings", "a/b", "a%2Fb", "a b", longA, longB, "",
    };
    std::set<std::string> seen;
    for (const auto& n : names)
    {
        const std::string p = PosixIpcName(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(p.rfind("/kve.", 0), 0u);
        EXPECT_EQ(p.find('/', 1), std::string::npos);
        EXPECT_LE(p.size(), 255u);
        EXPECT_EQ(PosixIpcName(n), p);
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), names.size());
    EXPECT_NE(PosixIpcName("ANCHOR_RES_BUFFER_MUX1").find("ANCHOR_RES_BUFFER_MUX1"), std::string::npos);
}

// Two controllers side by side: the same fixed name in two name spaces are
// two objects, and removing one space's objects leaves the other's.
TEST(IpcName, NameSpacesKeepFixedNamesApart)
{
    const char* before = std::getenv("KVE_IPC_NAMESPACE");
    const std::string saved = before ? before : "";
    const std::string space = "ns" + std::to_string(::getpid());
    ::unsetenv("KVE_IPC_NAMESPACE");
    const std::string plain = PosixIpcName("CTRL_SESSION_BUFFER");
    ::setenv("KVE_IPC_NAMESPACE", space.c_str(), 1);
    const std::string spaced = PosixIpcName("CTRL_SESSION_BUFFER");
    EXPECT_NE(spaced, plain);
    EXPECT_NE(spaced.find("." + space + ".CTRL_SESSION_BUFFER"), std::string::npos);
    ::setenv("KVE_IPC_NAMESPACE", "a/b", 1);
    EXPECT_EQ(PosixIpcName("X").find('/', 1), std::string::npos);

    ::setenv("KVE_IPC_NAMESPACE", space.c_str(), 1);
    const auto inSpace = SharedMemory::CreateOrOpen("KVE_NS_TEST", 64);
    ::unsetenv("KVE_IPC_NAMESPACE");
    const auto outside = SharedMemory::CreateOrOpen("KVE_NS_TEST", 64);
    EXPECT_TRUE(inSpace->Created());
    EXPECT_TRUE(outside->Created());
    ::setenv("KVE_IPC_NAMESPACE", space.c_str(), 1);
    EXPECT_EQ(Kve::Platform::RemoveIpcObjectsWithPrefix(""), 1);
    ::unsetenv("KVE_IPC_NAMESPACE");
    EXPECT_TRUE(Kve::Platform::RemoveIpcObject("KVE_NS_TEST"));
    if (before)
        ::setenv("KVE_IPC_NAMESPACE", saved.c_str(), 1);
}

// Named objects outlive their process here unless removed: at a normal
// exit, or on an end that skips it once the process has asked for them.
TEST_F(IpcTest, ObjectsMarkedForExitAreRemovedWhenTheirProcessEnds)
{
    const std::string parents = Name("parents");
    const auto exists = [](const std::string& name)
    { return ::access(("/dev/shm" + PosixIpcName(name)).c_str(), F_OK) == 0; };
    NamedEvent parentEvent(parents);
    RemoveIpcObjectAtExit(parents); // this test process's own: not the child's to remove
    for (const bool normalExit : {true, false})
    {
        SCOPED_TRACE(normalExit ? "a normal exit" : "an end without the exit's clean-up");
        const std::string exact = Name(normalExit ? "exit" : "quick_exit");
        const std::string group = Name(normalExit ? "group" : "quick_group");
        Child child([&] {
            NamedEvent a(exact), b(exact + "_longer"), c(group + "_1"), d(group + "_2");
            RemoveIpcObjectAtExit(exact);
            RemoveIpcObjectAtExit(group + "_", true);
            if (normalExit)
                std::exit(0); // as the end of main
            RemoveExitIpcObjectsNow();
            std::_Exit(0);
            return 0;
        });
        ASSERT_EQ(child.Wait(), 0);
        EXPECT_FALSE(exists(exact));
        EXPECT_TRUE(exists(exact + "_longer")); // an exact name is no prefix
        EXPECT_FALSE(exists(group + "_1"));
        EXPECT_FALSE(exists(group + "_2"));
        EXPECT_TRUE(exists(parents));
        RemoveIpcObject(exact + "_longer");
    }
}

// Asking whether a name exists makes nothing; a mutex answers as a segment
// does, and a removed name is gone.
TEST_F(IpcTest, ExistenceIsAskedWithoutMakingTheObject)
{
    const std::string segment = Name("asked"), mutex = Name("askedMutex");
    EXPECT_FALSE(IpcObjectExists(segment));
    EXPECT_FALSE(std::filesystem::exists("/dev/shm" + PosixIpcName(segment)));
    auto made = SharedMemory::CreateOrOpen(segment, 8);
    const NamedMutex lock(mutex);
    EXPECT_TRUE(IpcObjectExists(segment));
    EXPECT_TRUE(IpcObjectExists(mutex));
    EXPECT_TRUE(RemoveIpcObject(segment));
    EXPECT_FALSE(IpcObjectExists(segment));
}

TEST_F(IpcTest, SegmentIsFilledOnceAndOpenedWithItsOwnSize)
{
    const std::string name = Name("seg");
    const char initial[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    auto first = SharedMemory::CreateOrOpen(name, 8, initial);
    EXPECT_TRUE(first->Created());

    // A later, larger request maps the existing segment unchanged.
    const char other[16] = {};
    auto second = SharedMemory::CreateOrOpen(name, 16, other);
    EXPECT_FALSE(second->Created());
    EXPECT_EQ(second->Size(), 8u);
    EXPECT_EQ(std::memcmp(second->Data(), initial, 8), 0);

    // Without initial contents a new segment is zero.
    auto zero = SharedMemory::CreateOrOpen(Name("zero"), 32);
    EXPECT_EQ(std::memcmp(zero->Data(), other, 16), 0);

    // Another process sees what this one writes.
    static_cast<char*>(first->Data())[0] = 42;
    Child child([&] {
        auto seg = SharedMemory::CreateOrOpen(name, 8);
        return static_cast<char*>(seg->Data())[0] == 42 ? 0 : 1;
    });
    EXPECT_EQ(child.Wait(), 0);
}

TEST_F(IpcTest, NameOfAnotherKindIsRefused)
{
    const std::string name = Name("kind");
    NamedMutex mutex(name);
    EXPECT_THROW(SharedMemory::CreateOrOpen(name, 8), std::runtime_error);
}

TEST_F(IpcTest, MutexTimesOutAndIsRecoveredFromDeadOwner)
{
    const std::string name = Name("mux");
    NamedEvent locked(Name("locked"));
    Child owner([&] {
        NamedMutex m(name);
        m.Lock(-1);
        locked.Set();
        ::pause();
        return 0;
    });
    ASSERT_TRUE(locked.Wait(10000));
    NamedMutex mutex(name);
    EXPECT_EQ(mutex.Lock(50), WaitResult::TimedOut);

    owner.Kill();
    EXPECT_EQ(mutex.Lock(5000), WaitResult::Abandoned);
    mutex.Unlock();
    EXPECT_EQ(mutex.Lock(0), WaitResult::Acquired);
    mutex.Unlock();
}

TEST_F(IpcTest, SemaphoreHeldByDeadProcessIsTakenBack)
{
    const std::string name = Name("sem");
    NamedEvent taken(Name("taken"));
    NamedSemaphore sem(name, 1, 1);
    Child holder([&] {
        NamedSemaphore s(name, 1, 1);
        if (!s.Wait(-1, true))
            return 1;
        taken.Set();
        ::pause();
        return 0;
    });
    ASSERT_TRUE(taken.Wait(10000));
    EXPECT_FALSE(sem.Wait(30, true));
    holder.Kill();
    EXPECT_TRUE(sem.Wait(5000, true));
    EXPECT_TRUE(sem.Post());
    EXPECT_FALSE(sem.Post()); // at its maximum
    EXPECT_EQ(sem.Count(), 1);
}

TEST_F(IpcTest, SemaphoreHeldUntrackedIsNotTakenBack)
{
    const std::string name = Name("sem2");
    NamedSemaphore sem(name, 1, 1);
    Child holder([&] {
        NamedSemaphore s(name, 1, 1);
        return s.Wait(-1, false) ? 0 : 1;
    });
    ASSERT_EQ(holder.Wait(), 0);
    int blockedCalls = 0;
    EXPECT_FALSE(sem.Wait(60, true, [&] { ++blockedCalls; }));
    EXPECT_GT(blockedCalls, 0);
}

TEST_F(IpcTest, ManualEventReleasesEveryWaiterAndStaysSet)
{
    const std::string name = Name("ev");
    NamedEvent ev(name, true, false);
    EXPECT_FALSE(ev.Wait(20));
    Child a([&] { return NamedEvent(name).Wait(10000) ? 0 : 1; });
    Child b([&] { return NamedEvent(name).Wait(10000) ? 0 : 1; });
    ev.Set();
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_TRUE(ev.IsSet());
    ev.Reset();
    EXPECT_FALSE(ev.Wait(0));
}

TEST_F(IpcTest, AutoResetEventReleasesOneWait)
{
    NamedEvent ev(Name("auto"), false, true);
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_FALSE(ev.Wait(10));
}

namespace
{

// A creator that dies (kill -9) while it fills its segment, which it never
// marks ready.
void CreatorDiesUnfinished(const std::string& name)
{
    int filling[2];
    ASSERT_EQ(::pipe(filling), 0);
    Child creator([&] {
        SharedMemory::CreateOrOpen(name, 64, nullptr, IpcKind::Segment, [&](void*) {
            (void)!::write(filling[1], "f", 1);
            ::pause();
        });
        return 0;
    });
    char c = 0;
    ASSERT_EQ(::read(filling[0], &c, 1), 1);
    creator.Kill();
    ::close(filling[0]);
    ::close(filling[1]);
}

} // namespace

// An unfinished segment stopped every later program ("never finished by
// its creator") until it was removed by hand. Its creator's death is known
// for certain (the kernel dropped its lock): the next program makes it anew.
TEST_F(IpcTest, AnUnfinishedSegmentOfADeadCreatorIsMadeAnew)
{
    const std::string name = Name("dead");
    CreatorDiesUnfinished(name);
    if (HasFatalFailure())
        return;
    const char initial[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    const auto started = std::chrono::steady_clock::now();
    const auto segment = SharedMemory::CreateOrOpen(name, 8, initial);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_TRUE(segment->Created());
    EXPECT_EQ(std::memcmp(segment->Data(), initial, 8), 0);
}

// Two programs that find the dead creator's segment at once end with one
// segment: one makes it, the other opens what the first made.
TEST_F(IpcTest, TwoTakersOfAnUnfinishedSegmentEndWithOne)
{
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE(round);
        const std::string name = Name("taken" + std::to_string(round));
        CreatorDiesUnfinished(name);
        if (HasFatalFailure())
            return;
        int seen[2];
        ASSERT_EQ(::pipe(seen), 0);
        NamedEvent go(Name("go" + std::to_string(round)), true, false);
        const auto taker = [&] {
            go.Wait(10000);
            const std::int32_t self = ::getpid();
            const auto segment = SharedMemory::CreateOrOpen(name, 4, &self);
            std::int32_t found[2] = {segment->Created() ? 1 : 0, 0};
            std::memcpy(&found[1], segment->Data(), 4);
            (void)!::write(seen[1], found, sizeof found);
            return 0;
        };
        Child a(taker), b(taker);
        go.Set();
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
        std::int32_t first[2] = {}, second[2] = {};
        ASSERT_EQ(::read(seen[0], first, sizeof first), static_cast<ssize_t>(sizeof first));
        ASSERT_EQ(::read(seen[0], second, sizeof second), static_cast<ssize_t>(sizeof second));
        ::close(seen[0]);
        ::close(seen[1]);
        EXPECT_EQ(first[0] + second[0], 1) << "exactly one taker makes the segment";
        EXPECT_EQ(first[1], second[1]) << "both use the same segment";
    }
}

// A program killed -9 skips every clean-up: its segments stay named, and
// later programs took them over for good. A segment only killed programs
// held is told from one a live program holds (the kernel dropped the dead
// ones' locks): only the first is removed.
TEST_F(IpcTest, ASegmentOnlyKilledProgramsHeldIsRemovedAndOneInUseKept)
{
    struct Case
    {
        const char* holder;
        bool killed;
    };
    for (const Case& c : {Case{"killed", true}, Case{"alive", false}})
    {
        SCOPED_TRACE(std::string("its holder ") + c.holder);
        const std::string name = Name(std::string("held_") + c.holder);
        int opened[2];
        ASSERT_EQ(::pipe(opened), 0);
        Child holder([&] {
            NamedEvent event(name);
            (void)!::write(opened[1], "o", 1);
            ::pause();
            return 0;
        });
        char o = 0;
        ASSERT_EQ(::read(opened[0], &o, 1), 1);
        ::close(opened[0]);
        ::close(opened[1]);
        if (c.killed)
            holder.Kill();
        EXPECT_EQ(SharedMemory::RemoveIfUnheld(name), c.killed);
        EXPECT_EQ(::access(("/dev/shm" + PosixIpcName(name)).c_str(), F_OK) == 0, !c.killed);
    }
}

// The name goes with its last holder, as a named object of the original
// platform went with its last handle; an earlier holder leaves it.
TEST_F(IpcTest, TheLastHolderTakesTheNameAlong)
{
    const std::string name = Name("last");
    const auto named = [&] { return ::access(("/dev/shm" + PosixIpcName(name)).c_str(), F_OK) == 0; };
    auto first = SharedMemory::CreateOrOpen(name, 8);
    auto second = SharedMemory::CreateOrOpen(name, 8);
    EXPECT_FALSE(first->RemoveNameIfLastHolder());
    EXPECT_TRUE(named());
    second.reset();
    EXPECT_TRUE(first->RemoveNameIfLastHolder());
    EXPECT_FALSE(named());
}

// A full /dev/shm (a tmpfs of a few pages in a mount name space of the
// test's own): the space is reserved at creation, so the creator hears of
// it as such instead of dying of SIGBUS at its first write, and no
// unfinished segment is left.
TEST_F(IpcTest, AFullSharedMemoryFolderIsToldAtCreation)
{
    const std::string name = Name("full");
    Child inside([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=64k") != 0)
            return 77;
        try
        {
            SharedMemory::CreateOrOpen(name, 1 << 20);
        }
        catch (const SharedMemoryFull& e)
        {
            const bool told = std::string(e.what()).rfind("no room for shared memory: ", 0) == 0;
            std::error_code ec;
            const bool empty = std::filesystem::is_empty("/dev/shm", ec);
            return told && empty ? 0 : 2;
        }
        return 1;
    });
    const int rc = inside.Wait();
    if (rc == 77)
        GTEST_SKIP() << "no private mount name space (needs root)";
    EXPECT_EQ(rc, 0);
}
